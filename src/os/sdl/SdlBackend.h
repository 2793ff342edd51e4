// The program's backend on SDL: the SDL window, SDL's event queue and its
// translator (the SDL mouse sees every event before it is translated), the
// SDL audio device, the SDL display over the window, the window's OpenGL
// contexts, and the message box (on an X server the program's own).
#pragma once
#include <memory>

#include "os/Backend.h"
#include "os/EventTranslator.h"
#include "os/sdl/SdlAudio.h"
#include "os/sdl/SdlEventSource.h"
#include "os/sdl/SdlMouse.h"
#include "os/sdl/SdlWindow.h"

namespace os {

class SdlBackend {
public:
    SdlBackend();
    ~SdlBackend();
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    const Backend& Contract() const { return contract_; }

    // In the order they are made; they go in the reverse one.
    SdlAudio audio;
    SdlWindow window;
    SdlEventSource events;
    EventTranslator translator{events};
    SdlMouse mouse;

private:
    Backend contract_;
};

// Starts SDL's video, which stays up, with the OpenGL library loaded, to
// the end of the process: the GL driver loses memory each time it is
// unloaded. False without video (a window cannot be made then, and says
// why). Calling it again costs nothing.
bool StartSdlVideo();

// Starts the video (StartSdlVideo) and makes the backend.
std::unique_ptr<SdlBackend> CreateSdlBackend();

// The OpenGL context calls of SDL windows.
GlContextCalls SdlGlContextCalls();

// The SDL display presenting into window, offering and setting frames;
// null without an SDL window or when no renderer can be made for it.
std::unique_ptr<Display> MakeSdlDisplay(Window* window, const FrameSizes& frames);

} // namespace os
