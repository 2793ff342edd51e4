// The one contract a platform backend fills for the layers above it: the
// program's window and the translator of its events, the mouse, the audio
// device, the display over the window, the OpenGL context calls and the
// message box. Filled
// by CreateSdlBackend (os/sdl/SdlBackend.h) or CreateHeadlessBackend
// (os/headless/HeadlessBackend.h); the platform installs one
// (platform/InstalledBackend.h), and nothing above os knows which it is.
#pragma once
#include <memory>

#include "os/Display.h"
#include "os/MessageBox.h"
#include "os/Window.h"

namespace os {

class AudioDevice;
class EventTranslator;
class MouseDevice;

// A context as the backend made it; only the backend looks inside.
struct GlContext;

// The OpenGL context's life on an OpenGL window. A missing context or a
// window without one fails; no call is ever null.
struct GlContextCalls {
    // A new context on window; null when none can be made (error says why).
    GlContext* (*create)(Window& window) = nullptr;
    // Makes context current on window; false on failure (error says why).
    bool (*makeCurrent)(Window& window, GlContext* context) = nullptr;
    // Whether context is the one current now.
    bool (*isCurrent)(const GlContext* context) = nullptr;
    // Leaves no context current.
    void (*releaseCurrent)() = nullptr;
    // Frees context; it must not be current.
    void (*destroy)(GlContext* context) = nullptr;
    // Shows what was drawn on window.
    void (*swap)(Window& window) = nullptr;
    // An entry point of the loaded library; null when it has none.
    void* (*procAddress)(const char* name) = nullptr;
    // The real size of the drawing area of the context's window, kept
    // between frames as the display's present keeps it; forgetDrawableSize
    // has the next call ask again.
    WindowSize (*drawableSize)(GlContext* context) = nullptr;
    void (*forgetDrawableSize)(GlContext* context) = nullptr;
    // Why the last failing call failed.
    const char* (*error)() = nullptr;
};

struct Backend {
    Window* window = nullptr;
    // The translator of the window's events; the backend's mouse sees every
    // event before it is translated.
    EventTranslator* translator = nullptr;
    // Null: no mouse, so the input set-up fails.
    MouseDevice* mouse = nullptr;
    // Null: the program runs silent.
    AudioDevice* audio = nullptr;
    // A display the backend (or a test) keeps; when set it is used, else
    // makeDisplay makes one over the window that offers and sets the
    // program's frames (null: none can be made).
    Display* display = nullptr;
    std::unique_ptr<Display> (*makeDisplay)(Window* window, const FrameSizes& frames) = nullptr;
    // The desktop the window is on, read now, for the times no display is
    // made (an OpenGL level releases it); one the system cannot measure is
    // taken to be of the size standIn. Null: only a display can say.
    DesktopInfo (*desktop)(Window* window, FrameSize standIn) = nullptr;
    GlContextCalls gl;
    // The message box os::ShowMessageBox shows (null: none).
    ShowBoxCall showBox = nullptr;
};

// What stands in before a backend is installed: no window, translator,
// audio or display; a mouse that delivers nothing by itself; OpenGL calls
// that make no context; SDL's own message box.
const Backend& IdleBackend();

} // namespace os
