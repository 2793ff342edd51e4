// The level's frame on the demo level: the 3-D view stays in its port, a
// dialog stands over the freeze frame, the freeze frame copy keeps to its
// clip, and a surface that does not lock draws nothing.
#include "support/LevelFixture.h"

#include "gfx2d/GraphicServer.h"
#include "os/BufferDisplay.h"
#include "platform/DirtyRectSet.h"

namespace {

// Written to pixels before a draw; a pixel that still holds this value was not drawn.
constexpr uint16_t kCanary = 0xA5C3;

// Every pixel of the drawing surface, through a lock.
template <typename F>
void ForEachPixel(F&& f) {
    // The lock is held for the whole visit. Rows are stepped by pitch in bytes, which may exceed
    // width times 2, and each pixel is read as 16 bits.
    SurfaceDesc d;
    ASSERT_TRUE(gGame.LockDrawSurface(&d));
    for (int32_t y = 0; y < d.height; ++y) {
        uint16_t* row = reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(d.pixels) + ptrdiff_t(y) * d.pitch);
        for (int32_t x = 0; x < d.width; ++x) f(x, y, row[x]);
    }
    gGame.UnlockDrawSurface();
}

// With the borders, the corner and info pictures and the pointer hidden, only the 3-D view can
// change pixels.
void HideLayers(LevelScreen& level) {
    for (TiledPictureWidget& band : level.borders) band.Hide();
    level.cornerPicture->Hide();
    level.infoPicture.Hide();
    level.pointerWidget.Hide();
}

// The port is half-open: a pixel at viewX + viewWidth is already outside it.
bool InPort(const LevelScreen& l, int32_t x, int32_t y) {
    const RenderViewport& v = l.viewport;
    return x >= v.viewX && x < v.viewX + v.viewWidth && y >= v.viewY && y < v.viewY + v.viewHeight;
}

// Size 3 lays out a port at x 48 that is 544 wide. No pixel outside the port may change, and more
// than 90% of 544 x 408 (221,952) inside it must.
TEST_F(LevelTest, TheViewIsDrawnInsideItsPortOnly) {
    RunScript([&](ScriptedLevel& level) {
        paced.frameMs = 0;
        level.RunTurn();
        level.rendererSize = 3;
        level.LayoutView();
        ASSERT_EQ(level.viewport.viewX, 48);
        ASSERT_EQ(level.viewport.viewWidth, 544);
        HideLayers(level);
        ForEachPixel([](int32_t, int32_t, uint16_t& p) { p = kCanary; });
        ASSERT_EQ(level.RenderFrame(), 1);
        int64_t outside = 0, inside = 0;
        ForEachPixel([&](int32_t x, int32_t y, uint16_t& p) {
            if (p == kCanary) return;
            if (InPort(level, x, y))
                ++inside;
            else
                ++outside;
        });
        EXPECT_EQ(outside, 0);
        EXPECT_GT(inside, int64_t(544) * 408 * 9 / 10);
    });
}

// Entering modal with a dialog holding the pointer captures a freeze frame as wide as the port.
// MarkAll then forces the whole screen to redraw over it.
TEST_F(LevelTest, ADialogStandsOverTheFreezeFrame) {
    RunScript([&](ScriptedLevel& level) {
        paced.frameMs = 0;
        level.RunTurn();
        level.rendererSize = 2;
        level.LayoutView();
        level.pointerMode = 1;
        level.EnterModal();
        ASSERT_NE(level.freezeFrame, nullptr);
        EXPECT_EQ(level.freezeFrame->width, level.viewport.viewWidth);
        // A dialog's frame picture in the middle of the screen.
        auto* frame = new PictureWidget(3);
        frame->MoveToScreen(100, 100);
        level.dialogWidgets.Append(frame);
        Size frameSize{};
        frame->GetSize(&frameSize);
        gDirtyRects.MarkAll();
        ASSERT_EQ(level.Redraw(), 1);
        const Surface* frozen = level.freezeFrame;
        int64_t sameAsFrozen = 0, differ = 0, dialogPixels = 0;
        ForEachPixel([&](int32_t x, int32_t y, uint16_t& p) {
            if (!InPort(level, x, y)) return;
            const bool underDialog = x >= 100 && x < 100 + frameSize.width && y >= 100 && y < 100 + frameSize.height;
            // The freeze frame is indexed from the port's origin at 2 bytes per pixel. Within the
            // port, pixels under the dialog picture mostly differ from it, and the rest must match
            // it exactly.
            const uint16_t f = *reinterpret_cast<const uint16_t*>(
                    frozen->pixels + (y - level.viewport.viewY) * frozen->pitch + (x - level.viewport.viewX) * 2);
            if (underDialog)
                dialogPixels += p != f;
            else if (x > 150 || y > 50)
                (p == f ? sameAsFrozen : differ) += 1; // clear of the corner picture
        });
        EXPECT_EQ(differ, 0);
        EXPECT_GT(sameAsFrozen, 100000);
        EXPECT_GT(dialogPixels, int64_t(frameSize.width) * frameSize.height / 2);
        // The dialog is removed before leaving modal, and leaving releases the freeze frame.
        level.dialogWidgets.Clear();
        level.LeaveModal();
        level.pointerMode = 0;
        EXPECT_EQ(level.freezeFrame, nullptr);
    });
}

TEST_F(LevelTest, TheFreezeFrameCopyKeepsToTheClipAndThePort) {
    RunScript([&](ScriptedLevel& level) {
        paced.frameMs = 0;
        level.rendererSize = 3; // port at (48, 36), 544 x 408
        level.LayoutView();
        level.CaptureFreezeFrame();
        ASSERT_NE(level.freezeFrame, nullptr);
        std::vector<uint16_t> pixels(640 * 480, kCanary);
        // A 640 x 480 target whose pitch of 1280 is 640 pixels of 2 bytes.
        Surface target{reinterpret_cast<uint8_t*>(pixels.data()), 640, 480, 16, 1280, Rect{0, 0, 0, 0}, 0};
        struct Case {
            Rect clip;
            int64_t written;
        } cases[] = {
                {{0, 0, 40, 480}, 0},                   // inside the left band
                {{40, 100, 60, 110}, (60 - 48) * 10},   // straddles the left edge
                {{0, 0, 640, 480}, int64_t(544) * 408}, // the whole screen
                {{600, 470, 700, 500}, 0},              // beyond the port
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.clip.left);
            std::fill(pixels.begin(), pixels.end(), kCanary);
            target.clip = c.clip;
            EXPECT_EQ(level.DrawFreezeFrame(&target), 1);
            int64_t written = 0;
            for (int32_t y = 0; y < 480; ++y)
                for (int32_t x = 0; x < 640; ++x) {
                    if (pixels[size_t(y * 640 + x)] == kCanary) continue;
                    EXPECT_TRUE(InPort(level, x, y));
                    EXPECT_TRUE(x >= c.clip.left && x < c.clip.right && y >= c.clip.top && y < c.clip.bottom);
                    ++written;
                }
            // The freeze frame may hold the canary value itself; a few at most.
            EXPECT_NEAR(double(written), double(c.written), double(c.written) / 100 + 1);
        }
        level.ReleaseFreezeFrame();
        // Once released, the freeze frame draws nothing and returns 0.
        EXPECT_EQ(level.DrawFreezeFrame(&target), 0);
    });
}

TEST_F(LevelTest, ASurfaceThatDoesNotLockDrawsAndPostsNothing) {
    RunScript([&](ScriptedLevel& level) {
        paced.frameMs = 0;
        level.RunTurn();
        gMessageQueue.Clear();
        const uint32_t presented = paced.PresentedCount();
        // Lock failures are forced. Redraw and RenderFrame both return 0, no frame is presented
        // and no message is queued.
        paced.FailNext(os::DisplayOp::Lock, 100, os::DisplayResult::Failed);
        EXPECT_EQ(level.Redraw(), 0);
        EXPECT_EQ(level.RenderFrame(), 0);
        paced.FailNext(os::DisplayOp::Lock, 0, os::DisplayResult::Ok);
        EXPECT_EQ(paced.PresentedCount(), presented);
        Message m;
        EXPECT_EQ(gMessageQueue.Peek(&m), 0);
    });
}

} // namespace
