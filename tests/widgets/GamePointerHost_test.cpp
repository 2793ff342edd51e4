#include <gtest/gtest.h>

#include "os/headless/HeadlessBackend.h"
#include "platform/FrameSizes.h"
#include "platform/Game.h"
#include "platform/InstalledBackend.h"
#include "support/GameFrame.h"
#include "widgets/GamePointerHost.h"

TEST(GamePointerHost, SpeaksForTheGameAndTheMainWindow) {
    const auto backend = os::CreateHeadlessBackend(ProgramFrameSizes());
    os::headless::HeadlessWindow& window = backend->window;
    os::headless::HeadlessMouse& mouse = backend->mouse;
    os::WindowSpec spec = FirstFrameWindowSpec();
    spec.x = 100;
    spec.y = 50;
    ASSERT_TRUE(window.Create(spec));
    InstallBackend(backend->Contract());
    gGame.mouseDevice = &mouse;
    gGame.windowed = 1;
    // The pointer works in frame pixels: the client area is as large as the frame.
    SetGameFrame();

    GamePointerHost host;
    EXPECT_TRUE(host.IsWindowed());
    const Rect client = host.ClientRect();
    EXPECT_EQ(client.left, 100);
    EXPECT_EQ(client.top, 50);
    EXPECT_EQ(client.right, 740);
    EXPECT_EQ(client.bottom, 530);

    host.SetMouseAcquired(1);
    EXPECT_TRUE(mouse.IsAcquired());
    host.SetMouseAcquired(0);
    EXPECT_FALSE(mouse.IsAcquired());
    EXPECT_EQ(gGame.mouseAcquired, 0u);

    // One pixel right of the frame, at height 20 of it: in the window where
    // the frame shows, whatever size the window really has.
    struct Case {
        os::WindowSize drawable;
        int x, y;
    };
    const Case cases[] = {
            {{640, 480}, 641, 20},   // the frame fills the window
            {{1280, 480}, 961, 20},  // bars left and right
            {{1280, 960}, 1282, 40}, // scaled two times
    };
    window.ShowCursor(false);
    for (const Case& c : cases) {
        window.drawable = c.drawable;
        host.ReleaseCursorAt(741, 70);
        int x = 0, y = 0;
        ASSERT_TRUE(window.GetCursorPos(x, y));
        EXPECT_EQ(x, c.x) << c.drawable.width << "x" << c.drawable.height;
        EXPECT_EQ(y, c.y) << c.drawable.width << "x" << c.drawable.height;
    }
    EXPECT_EQ(window.CursorCounter(), -1); // hidden for the warp and shown again: the counter is as it was

    gGame.windowed = 0;
    gGame.mouseDevice = nullptr;
    gGame.mouseAcquired = 1;
    RemoveBackend();
}
