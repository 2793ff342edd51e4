#include "os/EventTranslator.h"
#include "os/headless/HeadlessWindow.h"
#include "os/sdl/SdlEventSource.h"
#include "os/sdl/SdlWindow.h"
#include "support/Needs.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

using namespace os;

namespace {

WindowSpec Spec() {
    WindowSpec spec;
    spec.width = 640;
    spec.height = 480;
    return spec;
}

TEST(Window, CursorCounterFollowsShowCursorSemantics) {
    headless::HeadlessWindow window;
    ASSERT_TRUE(window.Create(Spec()));
    EXPECT_EQ(window.ShowCursor(false), -1);
    EXPECT_FALSE(window.cursorShown);
    EXPECT_EQ(window.ShowCursor(false), -2);
    EXPECT_EQ(window.ShowCursor(true), -1);
    EXPECT_FALSE(window.cursorShown); // still hidden: the hides outnumber the shows
    EXPECT_EQ(window.ShowCursor(true), 0);
    EXPECT_TRUE(window.cursorShown);
}

TEST(Window, RefusedWarpLeavesThePointerWhereItWas) {
    headless::HeadlessWindow window;
    ASSERT_TRUE(window.Create(Spec()));
    window.PlaceCursor(10, 20);
    window.refuseWarp = true;
    EXPECT_FALSE(window.SetCursorPos(100, 100));
    int x = 0, y = 0;
    ASSERT_TRUE(window.GetCursorPos(x, y));
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
}

TEST(Window, FailedRecreationKeepsTheWindow) {
    headless::HeadlessWindow window;
    WindowSpec spec;
    spec.width = 800;
    spec.height = 600;
    ASSERT_TRUE(window.Create(spec));
    window.failCreate = true;
    spec.opengl = true;
    EXPECT_FALSE(window.Create(spec));
    EXPECT_FALSE(window.LastError().empty());
    EXPECT_TRUE(window.IsOpen());
    EXPECT_FALSE(window.IsOpenGL());
    EXPECT_EQ(window.ClientRect().right - window.ClientRect().left, 800);
}

// A real window under the offscreen video driver.
TEST(Window, SdlWindowCreatesRecreatesAndTogglesWithoutADestroy) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) SKIP_MISSING() << "no SDL video: " << SDL_GetError();
    // The GL library stays loaded to the end of the process, as in the
    // program: the driver loses a block each time it is unloaded.
    const bool haveGl = SDL_GL_LoadLibrary(nullptr) == 0;
    {
        SdlWindow window; // video is already up, so the window leaves it up
        WindowSpec spec;
        spec.title = "ZOR";
        spec.width = 640;
        spec.height = 480;
        if (!window.Create(spec)) SKIP_MISSING() << window.LastError();
        const WindowRect client = window.ClientRect();
        EXPECT_EQ(client.right - client.left, 640);
        EXPECT_EQ(client.bottom - client.top, 480);
        const uint32_t firstId = window.Id();
        EXPECT_NE(firstId, 0u);

        SdlEventSource source;
        EventTranslator translator(source);
        translator.SetWindowId(firstId);

        // Re-create (with OpenGL when the driver has it): a new window, and no
        // close for the engine.
        spec.opengl = haveGl;
        ASSERT_TRUE(window.Create(spec)) << window.LastError();
        translator.SetWindowId(window.Id());
        EXPECT_TRUE(window.IsOpen());
        EXPECT_EQ(window.IsOpenGL(), spec.opengl);

        EXPECT_TRUE(window.SetClientSize(800, 600));
        EXPECT_TRUE(window.SetFullscreenDesktop(true));
        EXPECT_TRUE(window.SetFullscreenDesktop(false));
        EXPECT_FALSE(window.IsFullscreenDesktop());
        EXPECT_EQ(window.ShowCursor(false), -1);
        EXPECT_EQ(window.ShowCursor(true), 0);

        WindowMessage msg;
        while (translator.Take(msg)) EXPECT_NE(msg.id, Msg::Close);
        EXPECT_FALSE(translator.HasPendingClose());
    }
}

} // namespace
