#include "os/sdl/SdlDisplay.h"

#include "os/sdl/DrawableSize.h"
#include "support/Needs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

using os::DisplayResult;
using os::Surface;

namespace {

constexpr int kW = 64, kH = 48;
// The test's own frame sizes: its window's and a full-screen one.
const os::FrameSizes kFrames = {{{kW, kH}, {320, 240}}, {kW, kH}};

// One window and display per pixel format, made on first use and kept for
// the whole run: destroying a renderer unloads the platform's graphics
// libraries, whose own allocations the leak checker would then report.
os::SdlDisplay* SharedDisplay(const os::PixelFormat& format, SDL_Window** window) {
    static SDL_Window* windows[2] = {};
    static os::SdlDisplay* displays[2] = {};
    const int i = format.greenMask == 0x07E0 ? 0 : 1;
    if (!displays[i]) {
        if (!windows[i]) windows[i] = SDL_CreateWindow("display test", 0, 0, kW, kH, SDL_WINDOW_HIDDEN);
        if (!windows[i]) return nullptr;
        displays[i] = os::SdlDisplay::Create(windows[i], kFrames, false, format).release();
    }
    *window = windows[i];
    return displays[i];
}

// SDL video under the offscreen driver; skipped when the driver or a
// renderer cannot be had here.
class SdlDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        // The software renderer reads back exactly what was presented.
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) SKIP_MISSING() << "no SDL video: " << SDL_GetError();
    }
    void TearDown() override { ReleaseSurfaces(); }

    // The shared display of this format and its window; false when no
    // renderer can be had.
    bool UseDisplay(const os::PixelFormat& format) {
        display = SharedDisplay(format, &window);
        return display != nullptr;
    }
    // Window mode with a frame-sized primary and a soft buffer painted
    // with pixel(x, y), as the program's window mode has them.
    void OpenWindowMode(const std::function<uint16_t(int x, int y)>& pixel) {
        ASSERT_EQ(display->SetCooperativeLevel(os::CooperativeLevel::Normal), DisplayResult::Ok);
        ASSERT_EQ(display->CreateWindowPrimary(kW, kH, &primary), DisplayResult::Ok);
        ASSERT_EQ(display->CreateSoftBuffer(kW, kH, &soft), DisplayResult::Ok);
        os::SurfaceDesc desc{};
        ASSERT_EQ(display->Lock(soft, &desc), DisplayResult::Ok);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                reinterpret_cast<uint16_t*>(desc.pixels + size_t(y) * desc.pitch)[x] = pixel(x, y);
        ASSERT_EQ(display->Unlock(soft), DisplayResult::Ok);
    }
    // Presents the soft buffer and reads the window's w x h pixels back.
    void PresentAndRead(int w, int h, Uint32 readFormat, std::vector<uint16_t>* read) {
        ASSERT_EQ(display->Blt(primary, 0, 0, soft, nullptr), DisplayResult::Ok);
        read->assign(size_t(w) * h, 0);
        ASSERT_EQ(SDL_RenderReadPixels(display->Renderer(), nullptr, readFormat, read->data(), w * 2), 0)
                << SDL_GetError();
    }
    void ReleaseSurfaces() {
        if (!display) return;
        display->Release(soft);
        display->Release(primary);
        soft = primary = nullptr;
    }

    SDL_Window* window = nullptr;
    os::SdlDisplay* display = nullptr;
    Surface* primary = nullptr;
    Surface* soft = nullptr;
};

} // namespace

TEST_F(SdlDisplayTest, WindowModePresentsThePatternOneToOne) {
    for (const os::PixelFormat& format : {os::PixelFormat565(), os::PixelFormat555()}) {
        if (!UseDisplay(format)) SKIP_MISSING() << "no renderer: " << SDL_GetError();
        const os::DesktopInfo desktop = display->Desktop();
        EXPECT_EQ(desktop.bitsPerPixel, 16u);
        EXPECT_LE(desktop.workArea.right - desktop.workArea.left, desktop.width);

        const bool is565 = format.greenMask == 0x07E0;
        // Every channel value appears: 0..31 in red/blue, 0..63 in green.
        const auto pixel = [is565](int x, int y) {
            const uint32_t r = (x + y) & 31, g = (x * 3 + y) & 63, b = (y * 5 + x) & 31;
            return is565 ? uint16_t(r << 11 | g << 5 | b) : uint16_t(r << 10 | (g >> 1) << 5 | b);
        };
        ASSERT_NO_FATAL_FAILURE(OpenWindowMode(pixel));
        std::vector<uint16_t> pattern;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) pattern.push_back(pixel(x, y));

        std::vector<uint16_t> read;
        ASSERT_NO_FATAL_FAILURE(PresentAndRead(kW, kH, is565 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB555, &read));
        EXPECT_EQ(read, pattern) << (is565 ? "5-6-5" : "5-5-5");
        ReleaseSurfaces();
    }
}

// A window whose drawing area is not the frame's size (resized by the user,
// a full screen that was not granted) shows the frame scaled with its
// aspect kept, centred between black bars.
TEST_F(SdlDisplayTest, AFrameFillsAWindowOfAnotherSizeWithItsAspectKept) {
    if (!UseDisplay(os::PixelFormat565())) SKIP_MISSING() << "no renderer: " << SDL_GetError();
    // Left half red, right half blue, so a shift or a flip shows.
    ASSERT_NO_FATAL_FAILURE(OpenWindowMode([](int x, int) { return uint16_t(x < kW / 2 ? 0xF800 : 0x001F); }));
    struct Case {
        int w, h;
        os::DisplayRect picture;
    };
    const Case cases[] = {
            {kW * 2, kH, {kW / 2, 0, kW / 2 + kW, kH}}, // bars left and right
            {kW, kH * 2, {0, kH / 2, kW, kH / 2 + kH}}, // bars above and below
            {kW * 2, kH * 2, {0, 0, kW * 2, kH * 2}},   // scaled two times
    };
    for (const Case& c : cases) {
        SDL_SetWindowSize(window, c.w, c.h);
        std::vector<uint16_t> read;
        ASSERT_NO_FATAL_FAILURE(PresentAndRead(c.w, c.h, SDL_PIXELFORMAT_RGB565, &read));
        int wrong = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const os::DisplayRect& p = c.picture;
                const bool inside = x >= p.left && x < p.right && y >= p.top && y < p.bottom;
                const uint16_t want = !inside ? 0 : x < (p.left + p.right) / 2 ? 0xF800 : 0x001F;
                wrong += read[size_t(y) * c.w + x] != want;
            }
        EXPECT_EQ(wrong, 0) << c.w << "x" << c.h;
    }
    SDL_SetWindowSize(window, kW, kH);
}

// A frame shown smaller than itself loses no stroke: one-pixel white lines,
// at each place within four columns (one of which a drop loses), each
// leave their mark. Shown at twice its size again, each pixel is a sharp
// 2x2 block.
TEST_F(SdlDisplayTest, AFrameShownSmallerIsFilteredAndAtAWholeMultipleSharp) {
    if (!UseDisplay(os::PixelFormat565())) SKIP_MISSING() << "no renderer: " << SDL_GetError();
    const auto stroke = [](int x) { return x % 4 == x / 8 % 4; };
    ASSERT_NO_FATAL_FAILURE(OpenWindowMode([&](int x, int) { return uint16_t(stroke(x) ? 0xFFFF : 0); }));
    const auto red = [](uint16_t p) { return p >> 11; };
    struct Case {
        int w, h;
        bool sharp;
    };
    for (const Case& c : {Case{kW * 3 / 4, kH * 3 / 4, false}, Case{kW * 2, kH * 2, true}}) {
        SDL_SetWindowSize(window, c.w, c.h);
        std::vector<uint16_t> read;
        ASSERT_NO_FATAL_FAILURE(PresentAndRead(c.w, c.h, SDL_PIXELFORMAT_RGB565, &read));
        const uint16_t* row = &read[size_t(c.h / 2) * c.w];
        for (int x = 0; x < kW; ++x) {
            // The window's columns the frame's column x falls on.
            const int from = x * c.w / kW, to = std::max(from + 1, ((x + 1) * c.w + kW - 1) / kW);
            int brightest = 0, darkest = 31;
            for (int d = from; d < to; ++d) {
                brightest = std::max(brightest, red(row[d]));
                darkest = std::min(darkest, red(row[d]));
            }
            if (c.sharp) {
                EXPECT_EQ(stroke(x) ? darkest : brightest, stroke(x) ? 31 : 0) << "column " << x << " at " << c.w;
            } else if (stroke(x)) {
                EXPECT_GE(brightest, 12) << "the stroke at column " << x << " is lost at " << c.w;
            }
        }
    }
    SDL_SetWindowSize(window, kW, kH);
}

TEST_F(SdlDisplayTest, FullScreenCoversTheDesktopAndWindowModeLeavesIt) {
    if (!UseDisplay(os::PixelFormat565())) SKIP_MISSING() << "no renderer: " << SDL_GetError();
    ASSERT_EQ(display->SetCooperativeLevel(os::CooperativeLevel::Exclusive), DisplayResult::Ok);
    ASSERT_EQ(display->SetDisplayMode(320, 240, 16), DisplayResult::Ok);
    EXPECT_TRUE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    ASSERT_EQ(display->CreateFlipChain(2, &primary), DisplayResult::Ok);
    ASSERT_EQ(display->Flip(primary), DisplayResult::Ok);
    // The frame fills the desktop-sized window with its own aspect, centred.
    const os::WindowSize drawable = os::RealDrawableSize(window);
    const os::DisplayRect a = display->Placement().area;
    const int32_t w = a.right - a.left, h = a.bottom - a.top;
    EXPECT_TRUE(w == drawable.width || h == drawable.height) << w << "x" << h;
    EXPECT_LE(std::abs(w * 240 - h * 320), 320) << w << "x" << h;
    EXPECT_LE(std::abs(a.left - (drawable.width - a.right)), 1);
    EXPECT_LE(std::abs(a.top - (drawable.height - a.bottom)), 1);
    ReleaseSurfaces();
    ASSERT_EQ(display->SetCooperativeLevel(os::CooperativeLevel::Normal), DisplayResult::Ok);
    EXPECT_FALSE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP);
}
