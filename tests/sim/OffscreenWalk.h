// Helpers of the level walks on SDL's offscreen video with the real clock:
// keys pushed as SDL events, turns for a stretch of wall time, and the
// presented frame written as a BMP for a look.
#pragma once
#include "support/LevelFixture.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <string>

#include "core/Bmp.h"
#include "os/sdl/SdlEventSource.h"
#include "os/sdl/SdlWindow.h"

// SDL's offscreen video for the walks; false (the test skips) without it.
// As in the program, video stays up and the GL library loaded to the end of
// the process (the driver loses memory when it is unloaded).
inline bool StartOffscreenVideo() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    SDL_GL_LoadLibrary(nullptr);
    return true;
}

// The program's own SDL window, events and display in place of the
// fixture's headless ones, on the real clock, for one test; the headless
// window comes back when it goes.
class SdlProgramWindow {
public:
    SdlProgramWindow(os::Window& headless, os::EventTranslator& headlessTranslator)
        : headless_(headless), headlessTranslator_(headlessTranslator) {
        UsePlatformWindow(&window_, &translator_);
        UseDisplay(nullptr);
        UseDisplayFactory(MakeSdlMainWindowDisplay);
        os::Clock::UseReal();
    }
    ~SdlProgramWindow() {
        UseDisplayFactory(nullptr);
        UsePlatformWindow(&headless_, &headlessTranslator_);
    }
    SdlProgramWindow(const SdlProgramWindow&) = delete;
    SdlProgramWindow& operator=(const SdlProgramWindow&) = delete;

private:
    os::Window& headless_;
    os::EventTranslator& headlessTranslator_;
    os::SdlWindow window_;
    os::SdlEventSource events_;
    os::EventTranslator translator_{events_};
};

inline void PushKey(SDL_Scancode key, bool down, uint16_t mod = KMOD_NONE) {
    SDL_Event e = os::headless::KeyEvent(key, down, mod);
    SDL_PushEvent(&e);
}

inline void StrokeKey(SDL_Scancode key, uint16_t mod = KMOD_NONE) {
    PushKey(key, true, mod);
    PushKey(key, false, mod);
}

// Turns of the level for about ms milliseconds of the real clock.
inline void TurnsFor(ScriptedLevel& level, uint32_t ms) {
    const uint32_t until = os::Clock::TimeGetTime() + ms;
    while (!level.quitFlag && int32_t(os::Clock::TimeGetTime() - until) < 0) level.RunTurn();
}

inline void SaveFrame(const std::string& path) {
    SurfaceDesc d;
    ASSERT_TRUE(gGame.LockDrawSurface(&d));
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        WriteBmp(f, nullptr, d.pixels, d.pitch, 0, 0, d.width, d.height, gGame.realBitsPerPixel, 24);
        std::fclose(f);
    }
    gGame.UnlockDrawSurface();
}
