// The backends' contracts: each works the backend's own parts, and where
// there is no OpenGL the context calls make no context and say why.
#include "os/Backend.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "os/headless/HeadlessBackend.h"
#include "os/headless/SyntheticEvents.h"
#include "os/sdl/SdlBackend.h"
#include "support/Needs.h"
#include "support/SavedGlobal.h"

namespace {

// The test's own frame sizes and first frame.
const os::FrameSizes kFrames = {{{320, 240}, {640, 480}}, {640, 480}};

os::WindowSpec Spec() {
    os::WindowSpec spec;
    spec.width = 640;
    spec.height = 480;
    return spec;
}

// What each contract's parts do: the idle one's mouse delivers nothing;
// the headless one opens the backend's window, hands out the events of its
// scripted source, the items its mouse is given and its display's desktop,
// and runs silent; the SDL one hands out the events of SDL's queue, keeps
// no display but makes one over an open window only.
TEST(Backend, EachContractWorksTheBackendsOwnParts) {
    const os::Backend& idle = os::IdleBackend();
    os::MouseItem item;
    ASSERT_NE(idle.mouse, nullptr);
    EXPECT_EQ(idle.mouse->GetItem(item), os::MouseRead::NotAcquired);

    const auto headless = os::CreateHeadlessBackend(kFrames);
    const os::Backend& h = headless->Contract();
    ASSERT_TRUE(h.window->Create(Spec()));
    EXPECT_TRUE(headless->window.IsOpen());
    headless->events.PushKeyPress(SDL_SCANCODE_A);
    os::WindowMessage message;
    ASSERT_TRUE(h.translator->Take(message));
    EXPECT_EQ(message.id, os::Msg::KeyDown);
    ASSERT_TRUE(h.mouse->Acquire());
    headless->mouse.Script(os::MouseObject::Y, 5);
    ASSERT_EQ(h.mouse->GetItem(item), os::MouseRead::Ok);
    EXPECT_EQ(item.object, os::MouseObject::Y);
    EXPECT_EQ(item.data, 5);
    headless->display.SetDesktop({800, 600, 16, {0, 0, 800, 560}, 60});
    EXPECT_EQ(h.display->Desktop().width, 800);
    EXPECT_EQ(h.audio, nullptr);
    EXPECT_EQ(h.makeDisplay, nullptr);

    SavedEnv driver("SDL_VIDEODRIVER");
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (!os::StartSdlVideo()) SKIP_MISSING() << "no SDL video";
    const auto sdl = os::CreateSdlBackend();
    const os::Backend& s = sdl->Contract();
    SDL_Event key = os::headless::KeyEvent(SDL_SCANCODE_B, true);
    ASSERT_EQ(SDL_PushEvent(&key), 1) << SDL_GetError();
    // Whatever else SDL queued comes first.
    bool seen = false;
    while (!seen && s.translator->Take(message)) seen = message.id == os::Msg::KeyDown;
    EXPECT_TRUE(seen);
    EXPECT_NE(s.audio, nullptr);
    EXPECT_EQ(s.display, nullptr);
    ASSERT_NE(s.makeDisplay, nullptr);
    EXPECT_EQ(s.makeDisplay(nullptr, kFrames), nullptr);
    EXPECT_FALSE(s.window->IsOpen());
    EXPECT_EQ(s.makeDisplay(s.window, kFrames), nullptr);
}

TEST(Backend, WithoutOpenGlNoContextIsMadeAndTheCallsSayWhy) {
    const auto backend = os::CreateHeadlessBackend(kFrames);
    ASSERT_TRUE(backend->window.Create(Spec()));
    for (const os::GlContextCalls& gl : {backend->Contract().gl, os::IdleBackend().gl}) {
        EXPECT_EQ(gl.create(backend->window), nullptr);
        EXPECT_EQ(std::string(gl.error()), "the headless backend has no OpenGL");
        EXPECT_FALSE(gl.makeCurrent(backend->window, nullptr));
        EXPECT_FALSE(gl.isCurrent(nullptr));
        EXPECT_EQ(gl.procAddress("glGetString"), nullptr);
        EXPECT_EQ(gl.drawableSize(nullptr).width, 0);
        // The rest are harmless without a context.
        gl.releaseCurrent();
        gl.swap(backend->window);
        gl.forgetDrawableSize(nullptr);
        gl.destroy(nullptr);
    }
}

// An SDL window made without OpenGL gets no context; the error says why.
TEST(Backend, AnSdlWindowWithoutOpenGlGetsNoContext) {
    SavedEnv driver("SDL_VIDEODRIVER");
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (!os::StartSdlVideo()) SKIP_MISSING() << "no SDL video";
    // Kept for the run: a window torn down unloads libraries whose own
    // allocations the leak checker would report.
    static os::SdlWindow* plain = new os::SdlWindow;
    if (!plain->IsOpen()) {
        ASSERT_TRUE(plain->Create(Spec())) << plain->LastError();
    }
    const os::GlContextCalls gl = os::SdlGlContextCalls();
    EXPECT_EQ(gl.create(*plain), nullptr);
    EXPECT_STRNE(gl.error(), "");
    EXPECT_FALSE(gl.makeCurrent(*plain, nullptr));
    EXPECT_FALSE(gl.isCurrent(nullptr));
    EXPECT_EQ(gl.drawableSize(nullptr).width, 0);
}

} // namespace
