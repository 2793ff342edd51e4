// The backends' contracts: each points at the backend's own parts, and
// where there is no OpenGL the context calls make no context and say why.
#include "os/Backend.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "os/headless/HeadlessBackend.h"
#include "os/sdl/SdlBackend.h"
#include "support/Needs.h"

namespace {

TEST(Backend, TheHeadlessContractPointsAtItsPartsAndRunsSilent) {
    const auto backend = os::CreateHeadlessBackend();
    const os::Backend& c = backend->Contract();
    EXPECT_EQ(c.window, &backend->window);
    EXPECT_EQ(c.translator, &backend->translator);
    EXPECT_EQ(c.mouse, &backend->mouse);
    EXPECT_EQ(c.display, &backend->display);
    EXPECT_EQ(c.audio, nullptr);
    EXPECT_EQ(c.makeDisplay, nullptr);
}

TEST(Backend, TheSdlContractPointsAtItsPartsAndMakesNoDisplayWithoutAWindow) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (!os::StartSdlVideo()) SKIP_MISSING() << "no SDL video";
    const auto backend = os::CreateSdlBackend();
    const os::Backend& c = backend->Contract();
    EXPECT_EQ(c.window, &backend->window);
    EXPECT_EQ(c.translator, &backend->translator);
    EXPECT_EQ(c.mouse, &backend->mouse);
    EXPECT_EQ(c.audio, &backend->audio);
    EXPECT_EQ(c.display, nullptr);
    ASSERT_NE(c.makeDisplay, nullptr);
    EXPECT_EQ(c.makeDisplay(nullptr), nullptr);
    EXPECT_EQ(c.makeDisplay(&backend->window), nullptr); // not made yet
}

// The idle backend stands in before one is installed: a mouse, nothing else.
TEST(Backend, TheIdleOneHasAMouseAndNothingElse) {
    const os::Backend& idle = os::IdleBackend();
    EXPECT_NE(idle.mouse, nullptr);
    EXPECT_EQ(idle.window, nullptr);
    EXPECT_EQ(idle.translator, nullptr);
    EXPECT_EQ(idle.audio, nullptr);
    EXPECT_EQ(idle.display, nullptr);
    EXPECT_EQ(idle.makeDisplay, nullptr);
}

TEST(Backend, WithoutOpenGlNoContextIsMadeAndTheCallsSayWhy) {
    const auto backend = os::CreateHeadlessBackend();
    ASSERT_TRUE(backend->window.Create({}));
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
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (!os::StartSdlVideo()) SKIP_MISSING() << "no SDL video";
    // Kept for the run: a window torn down unloads libraries whose own
    // allocations the leak checker would report.
    static os::SdlWindow* plain = new os::SdlWindow;
    if (!plain->IsOpen()) {
        ASSERT_TRUE(plain->Create({})) << plain->LastError();
    }
    const os::GlContextCalls gl = os::SdlGlContextCalls();
    EXPECT_EQ(gl.create(*plain), nullptr);
    EXPECT_STRNE(gl.error(), "");
    EXPECT_FALSE(gl.makeCurrent(*plain, nullptr));
    EXPECT_FALSE(gl.isCurrent(nullptr));
    EXPECT_EQ(gl.drawableSize(nullptr).width, 0);
}

} // namespace
