/*
 * Tells whether the level draws with the OpenGL renderer, from the OpenGL choice and the current
 * drawing renderer.
 */
#include "platform/CurrentRenderer.h"

#include "platform/RendererChoice.h"

Renderer* CurrentRenderer::ForLevel() const { return openGlChosen_ ? gOpenGl.renderer : nullptr; }

bool CurrentRenderer::OpenGlDrawing() const { return openGlChosen_ && drawing_ && drawing_ == gOpenGl.renderer; }
