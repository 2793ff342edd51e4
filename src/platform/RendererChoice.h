// The choice between the software renderer and the OpenGL library named in
// the settings, and what the platform and the level ask of the OpenGL
// renderer, which sits above them. gOpenGl has one installer:
// InstallOpenGlServices (src/render_gl), called from JoinSubsystems; without
// it every OpenGL choice falls back to software.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/Geometry.h"

class Renderer;
class SettingsKey;
namespace os {
class Window;
struct GlContextCalls;
} // namespace os

// The largest "GameMode"/"Renderer Size": how many steps the level's view
// may shrink from the full frame.
inline constexpr int32_t kMaxRendererSize = 15;
// The longest renderer sub-key or library name the renderer choice takes;
// a longer one means the software renderer.
inline constexpr size_t kMaxRendererNameLength = 48;
// The library name the OpenGL renderer is listed with.
inline constexpr const char* kOpenGlLibraryName = "opengl.dll";

struct OpenGlServices {
    bool (*loadLibrary)(const char* name) = nullptr; // false when it cannot be loaded
    void (*unloadLibrary)() = nullptr;
    void (*readOptions)(const SettingsKey& key) = nullptr;
    void (*freeLevelObjects)() = nullptr;
    void (*saveOptions)() = nullptr;
    // Reads the frame as rows bottom-up, R, G, B, A; false on failure.
    bool (*readPixels)(int32_t width, int32_t height, uint8_t* rgba) = nullptr;
    // Binds the renderer to the window once it is sized and placed, with
    // the backend's context calls; false when no usable context can be
    // made on it.
    bool (*attachWindow)(os::Window* window, const os::GlContextCalls& gl) = nullptr;

    // What the level screen needs of the OpenGL renderer.
    // The renderer object; whether it draws, gCurrentRenderer says
    // (render/CurrentRenderer.h).
    Renderer* renderer = nullptr;
    // Draws the 2-D layers over the frame, given as one screen-sized picture
    // of premultiplied R, G, B, A rows top-down; `changed` is the rectangle
    // that differs from the picture drawn last.
    void (*drawLayers)(const uint8_t* rgba, int32_t width, int32_t height, const Rect& changed) = nullptr;
    // The level's renderer-option commands (message types); 1 when handled.
    int32_t (*optionCommand)(uint32_t messageType) = nullptr;
    // The next frame clears the whole drawable, bars included.
    void (*requestFullClear)() = nullptr;
};

extern OpenGlServices gOpenGl;

// Whether the OpenGL renderer is chosen: its library is loaded and the
// display runs for it (Game::ChooseRenderer, FallBackToSoftware, the main
// loop), made before the level opens. While a level runs the choice and the
// renderer that draws agree: a level the OpenGL renderer could not be
// prepared for goes over to the software renderer, display and all.
class RendererChoice {
public:
    bool OpenGlChosen() const { return openGlChosen_; }
    void SetOpenGlChosen(bool chosen) { openGlChosen_ = chosen; }

    // The renderer a level opens with: the OpenGL renderer object when it is
    // chosen, else null (the software renderer).
    Renderer* ForLevel() const;
    // The OpenGL renderer is chosen and draws: the level has opened for it.
    bool OpenGlDrawing() const;

private:
    bool openGlChosen_ = false;
};

extern RendererChoice gRendererChoice;

// The sub-key of "Renderer Status" that renderer (the "GameMode"/"Renderer"
// number, 1 for the first sub-key) names: the renderer's library and
// options. Closed for 0, for a number past the last sub-key, and for a name
// longer than 48 characters (which means the software renderer).
SettingsKey OpenRendererKey(int32_t renderer);

// With the OpenGL renderer built in and no renderer listed under
// "Renderer Status" (no installer writes one here), lists "OpenGL" with
// "dll" = "opengl.dll", so the renderer page can offer it. A section that
// holds any sub-key of the user's is left as it is.
void OfferOpenGlRenderer();
