#include "platform/RendererChoice.h"

#include "core/Settings.h"

void OfferOpenGlRenderer() {
    if (!gOpenGl.loadLibrary) return;
    SettingsKey section = gSettings.OpenSection("Renderer Status");
    if (!section || !gSettings.File().SubKeys(section.Path()).empty()) return;
    Settings::Batch batch(gSettings);
    SettingsKey entry = gSettings.OpenSection("Renderer Status\\OpenGL");
    gSettings.WriteString(entry, "dll", "opengl.dll");
}
