#include "os/sdl/SdlBackend.h"

#include <SDL.h>

#include "os/sdl/DrawableSizeCache.h"
#include "os/sdl/SdlDesktop.h"
#include "os/sdl/SdlDisplay.h"
#include "os/x11/X11.h"

#if defined(__SANITIZE_ADDRESS__)
#define ZOR_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZOR_LEAK_CHECKED 1
#endif
#endif

#ifdef ZOR_LEAK_CHECKED
// SDL's video opens a session-bus connection (screen saver, input methods)
// whose allocations libdbus keeps to the end of the process by design; the
// leak check of a sanitizer build passes over that library alone, so every
// program with this backend can be run under the sanitizer and still end
// with the check passing.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
#endif

namespace os {

// An SDL context with the drawable size of its window, asked as the
// display's present asks it.
struct GlContext {
    GlContext(SDL_GLContext made, SDL_Window* window) : context(made), drawableSize(window) {}
    SDL_GLContext context;
    DrawableSizeCache drawableSize;
};

namespace {

GlContext* CreateContext(Window& window) {
    SDL_GLContext made = SDL_GL_CreateContext(window.Handle());
    return made ? new GlContext(made, window.Handle()) : nullptr;
}

bool MakeCurrent(Window& window, GlContext* context) {
    if (!context) return false;
    // A window gone under the program is drawn in no more. What the
    // renderer still issues for the frame on the context current goes to
    // the 1x1 drawable the library takes a gone one for (x11/GoneGeometry.cpp).
    if (x11::AskIfGoneAfterSwap(window.Handle())) return false;
    return SDL_GL_MakeCurrent(window.Handle(), context->context) == 0;
}

bool IsCurrent(const GlContext* context) { return context && SDL_GL_GetCurrentContext() == context->context; }

void ReleaseCurrent() { SDL_GL_MakeCurrent(nullptr, nullptr); }

void DestroyContext(GlContext* context) {
    if (!context) return;
    SDL_GL_DeleteContext(context->context);
    delete context;
}

void Swap(Window& window) {
    if (x11::IsKnownGone(window.Handle())) return;
    SDL_GL_SwapWindow(window.Handle());
    x11::NoteSwap();
}

// On an X server the box is the program's own, which takes the keyboard even
// without a window manager; elsewhere SDL's.
void ShowBox(Window* parent, const std::string& title, const std::string& text, BoxKind kind) {
    if (!x11::ShowMessageBox(parent ? parent->Handle() : nullptr, title, text))
        ShowSdlMessageBox(parent, title, text, kind);
}

WindowSize DrawableSize(GlContext* context) { return context ? context->drawableSize.Get() : WindowSize{}; }

void ForgetDrawableSize(GlContext* context) {
    if (context) context->drawableSize.Invalidate();
}

} // namespace

GlContextCalls SdlGlContextCalls() {
    GlContextCalls gl;
    gl.create = CreateContext;
    gl.makeCurrent = MakeCurrent;
    gl.isCurrent = IsCurrent;
    gl.releaseCurrent = ReleaseCurrent;
    gl.destroy = DestroyContext;
    gl.swap = Swap;
    gl.procAddress = SDL_GL_GetProcAddress;
    gl.drawableSize = DrawableSize;
    gl.forgetDrawableSize = ForgetDrawableSize;
    gl.error = SDL_GetError;
    return gl;
}

std::unique_ptr<Display> MakeSdlDisplay(Window* window, const FrameSizes& frames) {
    if (!window || !window->Handle()) return nullptr;
    return SdlDisplay::Create(window->Handle(), frames);
}

bool StartSdlVideo() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    SDL_GL_LoadLibrary(nullptr);
    return true;
}

SdlBackend::SdlBackend() {
    translator.SetEventObserver([this](const SDL_Event& event) { mouse.Observe(event); });
    contract_.window = &window;
    contract_.translator = &translator;
    contract_.mouse = &mouse;
    contract_.audio = &audio;
    contract_.makeDisplay = MakeSdlDisplay;
    contract_.desktop = [](Window* w, FrameSize standIn) { return ReadSdlDesktop(w ? w->Handle() : nullptr, standIn); };
    contract_.gl = SdlGlContextCalls();
    contract_.showBox = ShowBox;
}

SdlBackend::~SdlBackend() { translator.SetEventObserver(nullptr); }

std::unique_ptr<SdlBackend> CreateSdlBackend() {
    StartSdlVideo();
    return std::make_unique<SdlBackend>();
}

} // namespace os
