/*
 * Tests a headless display that keeps its surfaces in memory, records every presented frame with a
 * number and a clock time, and can be told to make its next calls to an operation return a chosen
 * result. The helpers fill and read surfaces through Lock and Unlock, stepping rows by the pitch.
 * They also build a 320×240 full-screen flip chain in the order the display requires: the
 * exclusive level, then the mode, then the chain. The tests cover buffer rotation on flip,
 * pitch-aware and overlapping blits, injected and lost results, restores, frame capture, mode
 * lists and calls refused in the wrong state.
 */
#include "os/headless/HeadlessDisplay.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "os/Clock.h"

using os::DisplayOp;
using os::DisplayResult;
using os::HeadlessDisplay;
using os::Surface;
using os::SurfaceDesc;

namespace {

// The test's own frame sizes, in the order a program gives them, and its
// first frame.
const os::FrameSizes kFrames = {
        {{320, 240}, {512, 384}, {640, 480}, {800, 600}, {1024, 768}, {1152, 864}, {1280, 1024}, {1600, 1200}},
        {640, 480}};

// Only the frame sizes are set; desktop, pixel format and raw mode lists keep the config's
// defaults.
os::HeadlessDisplayConfig Config() {
    os::HeadlessDisplayConfig config;
    config.frames = kFrames;
    return config;
}

// Fills a surface through its lock with one value, row by row via the pitch.
void Paint(os::Display& d, Surface* s, uint16_t value) {
    SurfaceDesc desc{};
    // A failed ASSERT in a void helper returns from the helper only, and the calling test
    // continues.
    ASSERT_EQ(d.Lock(s, &desc), DisplayResult::Ok);
    for (int32_t y = 0; y < desc.height; ++y) {
        // Rows start pitch bytes apart, and the pitch can exceed width × 2, so each row is
        // addressed from its own start.
        uint16_t* row = reinterpret_cast<uint16_t*>(desc.pixels + size_t(y) * desc.pitch);
        for (int32_t x = 0; x < desc.width; ++x) row[x] = value;
    }
    ASSERT_EQ(d.Unlock(s), DisplayResult::Ok);
}

// The surface's pixels, rows packed.
std::vector<uint16_t> Pixels(os::Display& d, Surface* s) {
    std::vector<uint16_t> out;
    SurfaceDesc desc{};
    // A failed lock gives an empty vector, which AllEqual treats as no match.
    if (d.Lock(s, &desc) != DisplayResult::Ok) return out;
    for (int32_t y = 0; y < desc.height; ++y) {
        const uint16_t* row = reinterpret_cast<const uint16_t*>(desc.pixels + size_t(y) * desc.pitch);
        out.insert(out.end(), row, row + desc.width);
    }
    d.Unlock(s);
    return out;
}

bool AllEqual(const std::vector<uint16_t>& v, uint16_t value) {
    for (uint16_t p : v)
        if (p != value) return false;
    // An empty vector counts as unequal, so a read that got nothing never passes as the expected
    // picture.
    return !v.empty();
}

// A full-screen flip chain of 320 × 240.
Surface* FullScreenChain(HeadlessDisplay& d, int backBuffers) {
    // ASSERT macros need a void function, so this helper uses EXPECT and its callers check the
    // pointer it returns.
    EXPECT_EQ(d.SetCooperativeLevel(os::CooperativeLevel::Exclusive), DisplayResult::Ok);
    EXPECT_EQ(d.SetDisplayMode(320, 240, 16), DisplayResult::Ok);
    Surface* primary = nullptr;
    EXPECT_EQ(d.CreateFlipChain(backBuffers, &primary), DisplayResult::Ok);
    return primary;
}

} // namespace

TEST(HeadlessDisplay, FlipRotatesDistinctBuffersThatKeepTheirPictures) {
    // One or two back buffers, giving chains of two or three buffers.
    for (int backBuffers : {1, 2}) {
        SCOPED_TRACE(backBuffers);
        HeadlessDisplay d(Config());
        Surface* primary = FullScreenChain(d, backBuffers);
        ASSERT_NE(primary, nullptr);
        Surface* back = d.BackBuffer(primary);
        ASSERT_NE(back, nullptr);
        EXPECT_NE(back, primary);
        const int buffers = backBuffers + 1;
        // Paint each buffer in turn through the back buffer and show it.
        for (int i = 0; i < 3 * buffers; ++i) {
            Paint(d, back, uint16_t(100 + i));
            ASSERT_EQ(d.Flip(primary), DisplayResult::Ok);
            ASSERT_EQ(d.Frames().back().pixels.size(), 320u * 240u);
            EXPECT_TRUE(AllEqual(d.Frames().back().pixels, uint16_t(100 + i))) << "frame " << i;
            EXPECT_TRUE(AllEqual(Pixels(d, primary), uint16_t(100 + i)));
            // The new back buffer is the one shown buffers - 1 flips ago.
            if (i + 1 >= buffers) {
                EXPECT_TRUE(AllEqual(Pixels(d, back), uint16_t(100 + i + 1 - buffers)));
            }
        }
    }
}

TEST(HeadlessDisplay, PitchIsWiderThanTheRowAndBlitsHonourIt) {
    HeadlessDisplay d(Config());
    ASSERT_EQ(d.SetCooperativeLevel(os::CooperativeLevel::Normal), DisplayResult::Ok);
    Surface* primary = nullptr;
    Surface* soft = nullptr;
    // An odd width of 33 gives rows of 66 bytes, and the test expects the pitch to be wider than
    // that.
    ASSERT_EQ(d.CreateWindowPrimary(33, 7, &primary), DisplayResult::Ok);
    ASSERT_EQ(d.CreateSoftBuffer(33, 7, &soft), DisplayResult::Ok);
    SurfaceDesc desc{};
    ASSERT_EQ(d.Lock(soft, &desc), DisplayResult::Ok);
    EXPECT_EQ(desc.width, 33);
    EXPECT_EQ(desc.height, 7);
    EXPECT_GT(desc.pitch, 33 * 2);
    EXPECT_EQ(desc.format.bitCount, 16u);
    for (int32_t y = 0; y < 7; ++y)
        for (int32_t x = 0; x < 33; ++x)
            reinterpret_cast<uint16_t*>(desc.pixels + size_t(y) * desc.pitch)[x] = uint16_t(y * 100 + x);
    ASSERT_EQ(d.Unlock(soft), DisplayResult::Ok);
    ASSERT_EQ(d.Blt(primary, 0, 0, soft, nullptr), DisplayResult::Ok);
    // In window mode, a blit onto the primary presents it, so exactly one frame is captured.
    ASSERT_EQ(d.Frames().size(), 1u);
    const os::CapturedFrame& f = d.Frames().back();
    ASSERT_EQ(f.width, 33);
    for (int32_t y = 0; y < 7; ++y)
        for (int32_t x = 0; x < 33; ++x) ASSERT_EQ(f.pixels[size_t(y * 33 + x)], uint16_t(y * 100 + x));
    // A part of the soft buffer lands where asked; the rest stays.
    const os::DisplayRect part{30, 5, 33, 7};
    // The rect is left, top, right, bottom, so it covers a 3×2 block. p[0] takes (30,5) = 530;
    // p[34], row 1 column 1 of a 33-wide picture, takes (31,6) = 631; p[3] lies beyond the block's
    // three columns and keeps 3.
    ASSERT_EQ(d.Blt(primary, 0, 0, soft, &part), DisplayResult::Ok);
    const std::vector<uint16_t> p = Pixels(d, primary);
    EXPECT_EQ(p[0], 530);
    EXPECT_EQ(p[34], 631);
    EXPECT_EQ(p[3], 3);
}

TEST(HeadlessDisplay, InjectedResults) {
    HeadlessDisplay d(Config());
    Surface* primary = FullScreenChain(d, 2);
    Surface* back = d.BackBuffer(primary);
    SurfaceDesc desc{};

    // FailNext makes the next count calls of the operation return the given result; after that,
    // calls behave normally again.
    d.FailNext(DisplayOp::Lock, 2, DisplayResult::WasStillDrawing);
    EXPECT_EQ(d.Lock(back, &desc), DisplayResult::WasStillDrawing);
    EXPECT_EQ(d.Lock(back, &desc), DisplayResult::WasStillDrawing);
    EXPECT_EQ(d.Lock(back, &desc), DisplayResult::Ok);
    EXPECT_EQ(d.Unlock(back), DisplayResult::Ok);

    d.FailNext(DisplayOp::Flip, 1, DisplayResult::WasStillDrawing);
    EXPECT_EQ(d.Flip(primary), DisplayResult::WasStillDrawing);
    // Nothing had been presented before this point, because locks never present.
    EXPECT_EQ(d.PresentedCount(), 0u) << "a refused flip shows nothing";
    EXPECT_EQ(d.Flip(primary), DisplayResult::Ok);

    // A lost surface stays lost, for every call, until it is restored.
    d.FailNext(DisplayOp::Flip, 1, DisplayResult::SurfaceLost);
    EXPECT_EQ(d.Flip(primary), DisplayResult::SurfaceLost);
    EXPECT_EQ(d.Flip(primary), DisplayResult::SurfaceLost);
    // The lost state covers the whole chain and every call, Lock on the back buffer included, not
    // only the failed Flip.
    EXPECT_EQ(d.Lock(back, &desc), DisplayResult::SurfaceLost);
    d.FailNext(DisplayOp::Restore, 1, DisplayResult::Failed);
    EXPECT_EQ(d.Restore(primary), DisplayResult::Failed);
    // A failed restore leaves the chain lost.
    EXPECT_EQ(d.Lock(back, &desc), DisplayResult::SurfaceLost);
    EXPECT_EQ(d.Restore(primary), DisplayResult::Ok);
    EXPECT_EQ(d.Lock(back, &desc), DisplayResult::Ok);
    EXPECT_EQ(d.Unlock(back), DisplayResult::Ok);

    // Creation: out of memory for three buffers, then two succeed.
    d.Release(primary);
    d.FailNext(DisplayOp::CreateSurface, 1, DisplayResult::OutOfMemory);
    EXPECT_EQ(d.CreateFlipChain(2, &primary), DisplayResult::OutOfMemory);
    // A failed chain creation hands back no primary.
    EXPECT_EQ(primary, nullptr);
    EXPECT_EQ(d.CreateFlipChain(1, &primary), DisplayResult::Ok);
    d.Release(primary);
    d.FailNext(DisplayOp::CreateSurface, 2, DisplayResult::OutOfVideoMemory);
    // The failed chain used up only one of the two injected failures, so the next creation, a soft
    // buffer, fails as well.
    EXPECT_EQ(d.CreateFlipChain(2, &primary), DisplayResult::OutOfVideoMemory);
    Surface* soft = nullptr;
    EXPECT_EQ(d.CreateSoftBuffer(320, 240, &soft), DisplayResult::OutOfVideoMemory);
    EXPECT_EQ(d.CreateSoftBuffer(320, 240, &soft), DisplayResult::Ok);

    struct Case {
        DisplayOp op;
        // A captureless lambda converts to this function pointer, which lets the table hold the
        // calls.
        DisplayResult (*call)(HeadlessDisplay&);
    };
    const Case others[] = {
            {DisplayOp::SetCooperativeLevel,
             [](HeadlessDisplay& h) { return h.SetCooperativeLevel(os::CooperativeLevel::Exclusive); }},
            {DisplayOp::SetDisplayMode, [](HeadlessDisplay& h) { return h.SetDisplayMode(640, 480, 16); }},
            {DisplayOp::EnumDisplayModes,
             [](HeadlessDisplay& h) {
                 std::vector<os::VideoMode> m;
                 return h.EnumDisplayModes(&m);
             }},
    };
    for (const Case& c : others) {
        d.FailNext(c.op, 1, DisplayResult::Failed);
        // The operation's number in the message shows which case failed.
        EXPECT_EQ(c.call(d), DisplayResult::Failed) << int(c.op);
        EXPECT_EQ(c.call(d), DisplayResult::Ok) << int(c.op);
    }
}

TEST(HeadlessDisplay, RestoredBuffersHoldGarbageNotTheirPicture) {
    HeadlessDisplay d(Config());
    Surface* primary = FullScreenChain(d, 2);
    Surface* back = d.BackBuffer(primary);
    ASSERT_EQ(d.SetCooperativeLevel(os::CooperativeLevel::Exclusive), DisplayResult::Ok);
    Surface* soft = nullptr;
    ASSERT_EQ(d.CreateSoftBuffer(320, 240, &soft), DisplayResult::Ok);
    Paint(d, soft, 0x1234);
    // Three flips carry 0x1234 through all three buffers of the chain, so any kept picture would
    // show everywhere.
    for (int i = 0; i < 3; ++i) {
        Paint(d, back, 0x1234);
        ASSERT_EQ(d.Flip(primary), DisplayResult::Ok);
    }
    // Restoring a surface that is not lost keeps its picture.
    ASSERT_EQ(d.Restore(soft), DisplayResult::Ok);
    EXPECT_TRUE(AllEqual(Pixels(d, soft), 0x1234));

    d.LoseAllSurfaces();
    SurfaceDesc desc{};
    // Once every surface is lost, both locking the soft buffer and blitting from it are refused.
    EXPECT_EQ(d.Lock(soft, &desc), DisplayResult::SurfaceLost);
    EXPECT_EQ(d.Blt(back, 0, 0, soft, nullptr), DisplayResult::SurfaceLost);
    ASSERT_EQ(d.Restore(primary), DisplayResult::Ok);
    ASSERT_EQ(d.Restore(soft), DisplayResult::Ok);
    const std::vector<uint16_t> front = Pixels(d, primary), backPixels = Pixels(d, back), softPixels = Pixels(d, soft);
    size_t kept = 0;
    for (size_t i = 0; i < front.size(); ++i) kept += front[i] == 0x1234;
    // Fewer than 768 of the 76 800 front pixels may still hold the old value.
    EXPECT_LT(kept, front.size() / 100);
    EXPECT_NE(front, backPixels);
    EXPECT_NE(front, softPixels);
    // The second back buffer is restored too, with a pattern of its own.
    ASSERT_EQ(d.Flip(primary), DisplayResult::Ok);
    // After a flip, the new front is the former back buffer, and the new back is the third buffer,
    // whose pattern must differ from both.
    EXPECT_EQ(Pixels(d, primary), backPixels);
    const std::vector<uint16_t> second = Pixels(d, back);
    EXPECT_NE(second, front);
    EXPECT_NE(second, backPixels);
    EXPECT_FALSE(AllEqual(second, 0x1234));
}

TEST(HeadlessDisplay, CapturesEveryPresentedFrameWithNumberAndTime) {
    // The fake clock starts at 5000 and advances 16 before each flip, so the fourth frame is
    // stamped 5064.
    os::Clock::UseFake(5000);
    HeadlessDisplay d(Config());
    Surface* primary = FullScreenChain(d, 1);
    Surface* back = d.BackBuffer(primary);
    for (int i = 0; i < 4; ++i) {
        Paint(d, back, uint16_t(i));
        os::Clock::Advance(16);
        ASSERT_EQ(d.Flip(primary), DisplayResult::Ok);
    }
    ASSERT_EQ(d.Frames().size(), 4u);
    for (uint32_t i = 0; i < 4; ++i) {
        // Frame numbers start at 1 and count every presentation.
        EXPECT_EQ(d.Frames()[i].number, i + 1);
        EXPECT_EQ(d.Frames()[i].time, 5000u + 16 * (i + 1));
        EXPECT_TRUE(AllEqual(d.Frames()[i].pixels, uint16_t(i)));
    }
    // Blits into a back buffer or a soft buffer show nothing; onto the front they do.
    Surface* soft = nullptr;
    ASSERT_EQ(d.CreateSoftBuffer(320, 240, &soft), DisplayResult::Ok);
    Paint(d, soft, 77);
    ASSERT_EQ(d.Blt(back, 0, 0, soft, nullptr), DisplayResult::Ok);
    // A blit into the back buffer presents nothing; the count rises only for the blit onto the
    // front.
    EXPECT_EQ(d.PresentedCount(), 4u);
    ASSERT_EQ(d.Blt(primary, 0, 0, soft, nullptr), DisplayResult::Ok);
    EXPECT_EQ(d.PresentedCount(), 5u);
    EXPECT_TRUE(AllEqual(d.Frames().back().pixels, 77));

    // With a limit of 2, only the newest two captures are kept, but numbering goes on: after the
    // sixth presentation, frames 5 and 6 remain.
    d.SetCaptureLimit(2);
    ASSERT_EQ(d.Flip(primary), DisplayResult::Ok);
    ASSERT_EQ(d.Frames().size(), 2u);
    EXPECT_EQ(d.Frames().front().number, 5u);
    EXPECT_EQ(d.Frames().back().number, 6u);
    // The real clock is put back for the tests that follow.
    os::Clock::UseReal();
}

TEST(HeadlessDisplay, ModeListsFollowTheDesktop) {
    struct Case {
        int32_t width, height;
        // How many of kFrames' sizes the desktop offers, counted from the first. For example,
        // 800×599 is one row short of 800×600, so only the three sizes up to 640×480 are offered.
        size_t sizes;
    };
    // A screen smaller than the first frame (640x480) still offers it, and
    // the sizes below it, scaled down into the screen.
    const Case cases[] = {{1920, 1200, 8}, {1280, 1024, 7}, {1024, 768, 5}, {800, 599, 3},
                          {480, 640, 3},   {320, 240, 3},   {639, 479, 3},  {1024, 479, 3}};
    for (const Case& c : cases) {
        for (const os::PixelFormat& format : {os::PixelFormat565(), os::PixelFormat555()}) {
            os::HeadlessDisplayConfig config = Config();
            // The desktop runs at 16 bits and 75, and the settings report that frequency.
            config.desktop = {c.width, c.height, 16, {0, 0, c.width, c.height - 40}, 75};
            config.format = format;
            HeadlessDisplay d(config);
            std::vector<os::VideoMode> modes;
            ASSERT_EQ(d.EnumDisplayModes(&modes), DisplayResult::Ok);
            ASSERT_EQ(modes.size(), c.sizes) << c.width << "x" << c.height;
            for (size_t i = 0; i < modes.size(); ++i) {
                EXPECT_EQ(modes[i].width, kFrames.accepted[i].width);
                EXPECT_EQ(modes[i].height, kFrames.accepted[i].height);
                // The mode list reports 16 bits for both pixel formats.
                EXPECT_EQ(modes[i].bitsPerPixel, 16u);
            }
            os::DisplaySetting s{};
            // Settings report depth 15 for the format whose green mask is 0x03E0, and 16 for the
            // other.
            const uint32_t depth = format.greenMask == 0x03E0 ? 15 : 16;
            for (uint32_t i = 0; i < c.sizes; ++i) {
                ASSERT_TRUE(d.EnumDisplaySettings(i, &s));
                EXPECT_EQ(s.width, kFrames.accepted[i].width);
                EXPECT_EQ(s.bitsPerPixel, depth);
                EXPECT_EQ(s.frequency, 75u);
            }
            // The index one past the last offered size is refused.
            EXPECT_FALSE(d.EnumDisplaySettings(uint32_t(c.sizes), &s));
        }
    }
    // Configured raw lists pass through unfiltered.
    os::HeadlessDisplayConfig config = Config();
    // A 32-bit mode and a size that is not one of kFrames are still returned as given, and two
    // settings of the same size differ only in frequency.
    config.modes = std::vector<os::VideoMode>{{640, 480, 32}, {700, 500, 16}};
    config.settings = std::vector<os::DisplaySetting>{{640, 480, 16, 0, 60}, {640, 480, 16, 0, 75}};
    HeadlessDisplay d(config);
    std::vector<os::VideoMode> modes;
    ASSERT_EQ(d.EnumDisplayModes(&modes), DisplayResult::Ok);
    EXPECT_EQ(modes.size(), 2u);
    os::DisplaySetting s{};
    EXPECT_TRUE(d.EnumDisplaySettings(1, &s));
    EXPECT_EQ(s.frequency, 75u);
    EXPECT_FALSE(d.EnumDisplaySettings(2, &s));
}

TEST(HeadlessDisplay, CallsInTheWrongStateAreRefused) {
    HeadlessDisplay d(Config());
    Surface* primary = nullptr;
    EXPECT_EQ(d.CreateFlipChain(2, &primary), DisplayResult::Failed) << "needs the exclusive level";
    ASSERT_EQ(d.SetCooperativeLevel(os::CooperativeLevel::Exclusive), DisplayResult::Ok);
    EXPECT_EQ(d.CreateFlipChain(2, &primary), DisplayResult::Failed) << "needs a display mode";
    // 700×500 is not one of the accepted frame sizes, and 32 bits is refused even at 640×480.
    EXPECT_EQ(d.SetDisplayMode(700, 500, 16), DisplayResult::Failed);
    EXPECT_EQ(d.SetDisplayMode(640, 480, 32), DisplayResult::Failed);
    ASSERT_EQ(d.SetDisplayMode(640, 480, 16), DisplayResult::Ok);
    EXPECT_TRUE(d.IsFullScreen());
    // Three back buffers are refused, while one and two are accepted elsewhere.
    EXPECT_EQ(d.CreateFlipChain(3, &primary), DisplayResult::Failed);
    ASSERT_EQ(d.CreateFlipChain(2, &primary), DisplayResult::Ok);
    Surface* second = nullptr;
    EXPECT_EQ(d.CreateFlipChain(1, &second), DisplayResult::Failed) << "one primary at a time";
    EXPECT_EQ(d.CreateWindowPrimary(64, 64, &second), DisplayResult::Failed);

    Surface* back = d.BackBuffer(primary);
    // Only a primary has a back buffer.
    EXPECT_EQ(d.BackBuffer(back), nullptr);
    SurfaceDesc desc{};
    EXPECT_EQ(d.Unlock(back), DisplayResult::Failed) << "not locked";
    ASSERT_EQ(d.Lock(back, &desc), DisplayResult::Ok);
    EXPECT_EQ(desc.width, 640);
    EXPECT_EQ(d.Lock(back, &desc), DisplayResult::Failed) << "already locked";
    // Flipping is refused while any buffer of the chain is locked.
    EXPECT_EQ(d.Flip(primary), DisplayResult::Failed) << "a buffer of the chain is locked";
    EXPECT_EQ(d.Flip(back), DisplayResult::Failed);
    ASSERT_EQ(d.Unlock(back), DisplayResult::Ok);

    Surface* soft = nullptr;
    ASSERT_EQ(d.CreateSoftBuffer(640, 480, &soft), DisplayResult::Ok);
    const os::DisplayRect tooWide{0, 0, 641, 480}, inverted{5, 0, 4, 10};
    EXPECT_EQ(d.Blt(back, 0, 0, soft, &tooWide), DisplayResult::Failed);
    EXPECT_EQ(d.Blt(back, 0, 0, soft, &inverted), DisplayResult::Failed);
    // Any nonzero x offset for a full 640-wide source, such as 1 or −1, puts part of the copy
    // outside the 640-wide back buffer.
    EXPECT_EQ(d.Blt(back, 1, 0, soft, nullptr), DisplayResult::Failed);
    EXPECT_EQ(d.Blt(back, -1, 0, soft, nullptr), DisplayResult::Failed);
    // The primary is accepted as a blit source.
    EXPECT_EQ(d.Blt(back, 0, 0, primary, nullptr), DisplayResult::Ok);
    EXPECT_EQ(d.Flip(soft), DisplayResult::Failed);

    // Released surfaces are refused, the back buffer with its primary; a
    // back buffer is never released on its own.
    d.Release(back);
    // Releasing the back buffer on its own has no effect, so it still locks.
    EXPECT_EQ(d.Lock(back, &desc), DisplayResult::Ok);
    EXPECT_EQ(d.Unlock(back), DisplayResult::Ok);
    d.Release(primary);
    EXPECT_EQ(d.Lock(back, &desc), DisplayResult::Failed);
    EXPECT_EQ(d.Flip(primary), DisplayResult::Failed);
    // Window mode: back to the desktop.
    ASSERT_EQ(d.SetCooperativeLevel(os::CooperativeLevel::Normal), DisplayResult::Ok);
    EXPECT_FALSE(d.IsFullScreen());
    // At the normal level, a window primary is allowed again; it has no back buffer and cannot
    // flip.
    EXPECT_EQ(d.CreateWindowPrimary(640, 480, &primary), DisplayResult::Ok);
    EXPECT_EQ(d.BackBuffer(primary), nullptr);
    EXPECT_EQ(d.Flip(primary), DisplayResult::Failed);
}

TEST(HeadlessDisplay, BlitWithinOneBufferDoesNotSmear) {
    struct Case {
        os::DisplayRect src;
        int32_t x, y;
    };
    // Each case is a 6×6 block moved within one 10×10 buffer: down and right, up and left, right
    // only, and left only.
    const Case cases[] = {{{0, 0, 6, 6}, 2, 3}, {{2, 3, 8, 9}, 0, 0}, {{0, 0, 6, 6}, 3, 0}, {{3, 0, 9, 6}, 0, 0}};
    for (const Case& c : cases) {
        HeadlessDisplay d(Config());
        Surface* soft = nullptr;
        ASSERT_EQ(d.CreateSoftBuffer(10, 10, &soft), DisplayResult::Ok);
        SurfaceDesc desc{};
        ASSERT_EQ(d.Lock(soft, &desc), DisplayResult::Ok);
        for (int32_t y = 0; y < 10; ++y)
            for (int32_t x = 0; x < 10; ++x)
                reinterpret_cast<uint16_t*>(desc.pixels + size_t(y) * desc.pitch)[x] = uint16_t(y * 10 + x);
        d.Unlock(soft);
        // Source and destination overlap, so the result must equal a copy of the source taken
        // before any pixel is written.
        ASSERT_EQ(d.Blt(soft, c.x, c.y, soft, &c.src), DisplayResult::Ok);
        const std::vector<uint16_t> p = Pixels(d, soft);
        for (int32_t y = 0; y < 6; ++y)
            for (int32_t x = 0; x < 6; ++x)
                ASSERT_EQ(p[size_t((c.y + y) * 10 + c.x + x)], uint16_t((c.src.top + y) * 10 + c.src.left + x))
                        << c.x << "," << c.y << " at " << x << "," << y;
    }
}
