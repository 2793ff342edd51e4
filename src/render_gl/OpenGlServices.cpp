/*
 * Connects the single OpenGL renderer and the library loader to three function tables owned
 * elsewhere: the platform's OpenGL services, the models' texture hooks and the level loader's
 * hooks. Each lambda forwards straight to gRendererGL or gOpenGlLibrary, so the tables hold no
 * state of their own. Each installer must run before anything calls through the table it fills.
 */
#include "render_gl/OpenGlServices.h"

#include "models/AliasModel.h"
#include "render/CurrentRenderer.h"
#include "platform/RendererChoice.h"
#include "render_gl/OpenGlLibrary.h"
#include "render_gl/RendererGL.h"
#include "world/WorldLoadHooks.h"

void InstallOpenGlServices() {
    gOpenGl.loadLibrary = [](const char* name) { return gOpenGlLibrary.Load(name); };
    gOpenGl.unloadLibrary = [] { gOpenGlLibrary.Unload(); };
    gOpenGl.readOptions = [](const SettingsKey& key) { gRendererGL.ReadOptions(key); };
    gOpenGl.freeLevelObjects = [] { gRendererGL.FreeLevelObjects(); };
    gOpenGl.saveOptions = [] { gRendererGL.SaveOptions(); };
    gOpenGl.readPixels = [](int32_t w, int32_t h, uint8_t* rgba) { return gRendererGL.ReadPixels(w, h, rgba); };
    gOpenGl.attachWindow = [](os::Window* window, const os::GlContextCalls& gl) {
        return gRendererGL.AttachWindow(window, gl);
    };
    gOpenGl.renderer = &gRendererGL;
    gOpenGl.drawLayers = [](const uint8_t* rgba, int32_t w, int32_t h, const Rect& changed) {
        gRendererGL.DrawLayers(rgba, w, h, changed);
    };
    gOpenGl.optionCommand = [](uint32_t type) { return gRendererGL.OptionCommand(type); };
    gOpenGl.requestFullClear = [] { gRendererGL.RequestFullClear(); };
}

void InstallModelTextureHooks() {
    gModelTextureHooks.fitTextureSize = [](int32_t* w, int32_t* h, int enlarge) {
        gRendererGL.FitTextureSize(w, h, enlarge);
    };
    // The serial argument is ignored, so a skin is made the same way whatever its serial.
    gModelTextureHooks.createImage = [](uint32_t* name, const uint8_t* rgb, int32_t w, int32_t h, int hasAlpha,
                                        int32_t /*serial*/) { gRendererGL.CreateImage(name, rgb, w, h, hasAlpha); };
    gModelTextureHooks.deleteImage = [](uint32_t* name) { gRendererGL.DeleteImage(name); };
}

void FillOpenGlLoadHooks(WorldLoadHooks* hooks) {
    // True only while the current renderer draws through gRendererGL and AttachWindow has passed
    // every check and set contextReady.
    hooks->rendererIsGL = [] { return gCurrentRenderer.Drawing() == &gRendererGL && gRendererGL.contextReady != 0; };
    hooks->prepareLevelGL = [] { gRendererGL.PrepareLevel(); };
}
