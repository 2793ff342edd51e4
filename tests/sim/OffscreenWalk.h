// Helpers of the level walks on SDL's offscreen video: keys pushed as SDL
// events, turns for a stretch of time (on the fake clock, each turn a frame
// of fixed length), and the presented frame kept as a picture when asked for.
#pragma once
#include "support/LevelFixture.h"

#include <SDL2/SDL.h>

#include <string>

#include "os/sdl/SdlBackend.h"
#include "platform/InstalledBackend.h"
#include "render_gl/RendererGL.h"
#include "support/Pictures.h"

// SDL's offscreen video for the walks; false (the test skips) without it.
// As in the program, video stays up and the GL library loaded to the end of
// the process (the driver loses memory when it is unloaded).
inline bool StartOffscreenVideo() { return os::StartSdlVideo(); }

// The clock of a walk: the fixture's fake clock, moved on a frame per turn,
// or the real clock for a walk that measures the real program.
enum class WalkClock { Fake, Real };

// What one turn of a walk on the fake clock takes.
constexpr uint32_t kWalkFrameMs = 10;

// The program's own SDL window, events, display and OpenGL contexts in
// place of the fixture's headless ones for one test (the fixture's mouse
// and audio device stay); the fixture's backend comes back when it goes.
class SdlProgramWindow {
public:
    explicit SdlProgramWindow(WalkClock clock) : fixture_(InstalledBackend()) {
        os::Backend program = sdl_->Contract();
        program.mouse = fixture_.mouse;
        program.audio = fixture_.audio;
        InstallBackend(program);
        if (clock == WalkClock::Real) os::Clock::UseReal();
    }
    ~SdlProgramWindow() {
        // The OpenGL renderer keeps the window it was attached to: it lets
        // go while the window still stands, so no later test finds it.
        gRendererGL.ReleaseContext();
        InstallBackend(fixture_);
    }
    SdlProgramWindow(const SdlProgramWindow&) = delete;
    SdlProgramWindow& operator=(const SdlProgramWindow&) = delete;

private:
    const os::Backend fixture_;
    const std::unique_ptr<os::SdlBackend> sdl_ = os::CreateSdlBackend();
};

inline void PushKey(SDL_Scancode key, bool down, uint16_t mod = KMOD_NONE) {
    SDL_Event e = os::headless::KeyEvent(key, down, mod);
    SDL_PushEvent(&e);
}

inline void StrokeKey(SDL_Scancode key, uint16_t mod = KMOD_NONE) {
    PushKey(key, true, mod);
    PushKey(key, false, mod);
}

// One turn of the level; on the fake clock the turn's frame takes its time.
inline void WalkTurn(ScriptedLevel& level) {
    level.RunTurn();
    if (os::Clock::IsFake()) os::Clock::Advance(kWalkFrameMs);
}

// Turns of the level for about ms milliseconds of the walk's clock.
inline void TurnsFor(ScriptedLevel& level, uint32_t ms) {
    const uint32_t until = os::Clock::TimeGetTime() + ms;
    while (!level.quitFlag && int32_t(os::Clock::TimeGetTime() - until) < 0) WalkTurn(level);
}

// The frame on the draw surface, kept as a picture when asked for.
inline void SaveFrame(const std::string& name) {
    SurfaceDesc d;
    ASSERT_TRUE(gGame.LockDrawSurface(&d));
    EXPECT_TRUE(KeepPicture(name, d.pixels, d.pitch, d.width, d.height, gGame.realBitsPerPixel));
    gGame.UnlockDrawSurface();
}
