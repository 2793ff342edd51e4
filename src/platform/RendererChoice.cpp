#include "platform/RendererChoice.h"

#include "core/Settings.h"
#include "render/CurrentRenderer.h"

OpenGlServices gOpenGl;

Renderer* RendererChoice::ForLevel() const { return openGlChosen_ ? gOpenGl.renderer : nullptr; }

bool RendererChoice::OpenGlDrawing() const {
    Renderer* const drawing = gCurrentRenderer.Drawing();
    return openGlChosen_ && drawing && drawing == gOpenGl.renderer;
}

SettingsKey OpenRendererKey(int32_t renderer) {
    if (renderer <= 0) return {};
    SettingsKey section = gSettings.OpenSection("Renderer Status");
    // Names are refused rather than cut: a name that does not fit the
    // buffer means the software renderer.
    char name[kMaxRendererNameLength + 1];
    if (!section || !gSettings.EnumSubKey(section, renderer - 1, name, sizeof name)) return {};
    return gSettings.OpenSubKey(section, name);
}

void OfferOpenGlRenderer() {
    if (!gOpenGl.loadLibrary) return;
    SettingsKey section = gSettings.OpenSection("Renderer Status");
    if (!section || !gSettings.File().SubKeys(section.Path()).empty()) return;
    Settings::Batch batch(gSettings);
    SettingsKey entry = gSettings.OpenSection("Renderer Status\\OpenGL");
    gSettings.WriteString(entry, "dll", kOpenGlLibraryName);
}
