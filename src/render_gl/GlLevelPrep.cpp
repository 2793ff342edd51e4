// The level's preparation for the OpenGL renderer (being built).
#include "render_gl/RendererGL.h"

int32_t RendererGL::PrepareLevel() { return 1; }
int RendererGL::UploadLevelTextures() { return 1; }
void RendererGL::BuildTexinfoMatrices() {}
void RendererGL::DeleteTexinfoMatrices() {}
int RendererGL::BuildLightmapAtlas() { return 0; }
void RendererGL::DeleteLightmapRecords() {}
