#include "os/sdl/SdlDisplay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using os::DisplayResult;
using os::Surface;

namespace {

// SDL video under the offscreen driver with a small window; skipped when
// the driver or a renderer cannot be had here.
class SdlDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no SDL video: " << SDL_GetError();
        window_ = SDL_CreateWindow("display test", 0, 0, kW, kH, SDL_WINDOW_HIDDEN);
        if (!window_) GTEST_SKIP() << "no window: " << SDL_GetError();
    }
    void TearDown() override {
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    static constexpr int kW = 64, kH = 48;
    SDL_Window* window_ = nullptr;
};

} // namespace

TEST_F(SdlDisplayTest, WindowModePresentsThePatternOneToOne) {
    for (const os::PixelFormat& format : {os::PixelFormat565(), os::PixelFormat555()}) {
        auto display = os::SdlDisplay::Create(window_, false, format);
        if (!display) GTEST_SKIP() << "no renderer: " << SDL_GetError();
        const os::DesktopInfo desktop = display->Desktop();
        EXPECT_EQ(desktop.bitsPerPixel, 16u);
        EXPECT_LE(desktop.workArea.right - desktop.workArea.left, desktop.width);

        ASSERT_EQ(display->SetCooperativeLevel(os::CooperativeLevel::Normal), DisplayResult::Ok);
        Surface* primary = nullptr;
        Surface* soft = nullptr;
        ASSERT_EQ(display->CreateWindowPrimary(kW, kH, &primary), DisplayResult::Ok);
        ASSERT_EQ(display->CreateSoftBuffer(kW, kH, &soft), DisplayResult::Ok);
        os::SurfaceDesc desc{};
        ASSERT_EQ(display->Lock(soft, &desc), DisplayResult::Ok);
        std::vector<uint16_t> pattern;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                // Every channel value appears: 0..31 in red/blue, 0..63 in green.
                const uint32_t r = (x + y) & 31, g = (x * 3 + y) & 63, b = (y * 5 + x) & 31;
                const uint16_t p = format.greenMask == 0x07E0 ? uint16_t(r << 11 | g << 5 | b)
                                                              : uint16_t(r << 10 | (g >> 1) << 5 | b);
                reinterpret_cast<uint16_t*>(desc.pixels + size_t(y) * desc.pitch)[x] = p;
                pattern.push_back(p);
            }
        ASSERT_EQ(display->Unlock(soft), DisplayResult::Ok);
        ASSERT_EQ(display->Blt(primary, 0, 0, soft, nullptr), DisplayResult::Ok);

        std::vector<uint16_t> read(size_t(kW) * kH);
        const Uint32 readFormat = format.greenMask == 0x07E0 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB555;
        ASSERT_EQ(SDL_RenderReadPixels(display->Renderer(), nullptr, readFormat, read.data(), kW * 2), 0)
            << SDL_GetError();
        EXPECT_EQ(read, pattern) << (format.greenMask == 0x07E0 ? "5-6-5" : "5-5-5");
    }
}

TEST_F(SdlDisplayTest, FullScreenCoversTheDesktopAndWindowModeLeavesIt) {
    auto display = os::SdlDisplay::Create(window_, false);
    if (!display) GTEST_SKIP() << "no renderer: " << SDL_GetError();
    ASSERT_EQ(display->SetCooperativeLevel(os::CooperativeLevel::Exclusive), DisplayResult::Ok);
    ASSERT_EQ(display->SetDisplayMode(320, 240, 16), DisplayResult::Ok);
    EXPECT_TRUE(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    Surface* primary = nullptr;
    ASSERT_EQ(display->CreateFlipChain(2, &primary), DisplayResult::Ok);
    ASSERT_EQ(display->Flip(primary), DisplayResult::Ok);
    int w = 0, h = 0;
    SDL_RenderGetLogicalSize(display->Renderer(), &w, &h);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
    display->Release(primary);
    ASSERT_EQ(display->SetCooperativeLevel(os::CooperativeLevel::Normal), DisplayResult::Ok);
    EXPECT_FALSE(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP);
}
