#include <gtest/gtest.h>

#include "os/EventTranslator.h"
#include "os/headless/HeadlessMouse.h"
#include "os/headless/HeadlessWindow.h"
#include "os/headless/ScriptedEventSource.h"
#include "platform/Game.h"
#include "platform/MainWindow.h"
#include "widgets/GamePointerHost.h"

TEST(GamePointerHost, SpeaksForTheGameAndTheMainWindow) {
    os::headless::HeadlessWindow window;
    os::headless::ScriptedEventSource source;
    os::EventTranslator translator{source};
    os::headless::HeadlessMouse mouse;
    os::WindowSpec spec;
    spec.x = 100;
    spec.y = 50;
    ASSERT_TRUE(window.Create(spec));
    UsePlatformWindow(&window, &translator);
    gGame.mouseDevice = &mouse;
    gGame.windowed = 1;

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

    // One pixel right of the client area, at height 20 of it.
    window.ShowCursor(false);
    host.ReleaseCursorAt(741, 70);
    int x = 0, y = 0;
    ASSERT_TRUE(window.GetCursorPos(x, y));
    EXPECT_EQ(x, 641);
    EXPECT_EQ(y, 20);
    EXPECT_EQ(window.CursorCounter(), -1); // hidden for the warp and shown again: the counter is as it was

    gGame.windowed = 0;
    gGame.mouseDevice = nullptr;
    gGame.mouseAcquired = 1;
    UsePlatformWindow(nullptr, nullptr);
}
