/*
 * Defines the OpenGL services table and answers which renderer a level uses, from the chosen flag
 * and the renderer that draws now. It also maps a renderer number to its settings sub-key and
 * lists OpenGL when it can be loaded.
 */
#include "platform/RendererChoice.h"

#include "core/Settings.h"
#include "render/CurrentRenderer.h"

#include <string>

OpenGlServices gOpenGl;

Renderer* RendererChoice::ForLevel() const { return openGlChosen_ ? gOpenGl.renderer : nullptr; }

bool RendererChoice::OpenGlDrawing() const {
    Renderer* const drawing = gCurrentRenderer.Drawing();
    // Chosen alone is not enough: the drawing renderer must be the OpenGL object itself, and a
    // null one reads false.
    return openGlChosen_ && drawing && drawing == gOpenGl.renderer;
}

SettingsKey OpenRendererKey(int32_t renderer) {
    // Numbers count from 1, so renderer 1 is sub-key index 0; 0 or below gives a closed key.
    if (renderer <= 0) return {};
    SettingsKey section = gSettings.OpenSection(setting::section::kRendererStatus);
    // Names are refused rather than cut: a name that does not fit the
    // buffer means the software renderer.
    char name[kMaxRendererNameLength + 1];
    if (!section || !gSettings.EnumSubKey(section, renderer - 1, name, sizeof name)) return {};
    return gSettings.OpenSubKey(section, name);
}

void OfferOpenGlRenderer() {
    if (!gOpenGl.loadLibrary) return;
    SettingsKey section = gSettings.OpenSection(setting::section::kRendererStatus);
    // Any sub-key already present leaves the section as it is.
    if (!section || !gSettings.File().SubKeys(section.Path()).empty()) return;
    // The batch groups the section and entry writes into one save.
    Settings::Batch batch(gSettings);
    const std::string entryPath =
            std::string(setting::section::kRendererStatus) + "\\" + setting::name::kOpenGlRenderer;
    SettingsKey entry = gSettings.OpenSection(entryPath.c_str());
    gSettings.WriteString(entry, setting::name::kRendererLibrary, kOpenGlLibraryName);
}
