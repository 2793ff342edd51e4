/*
 * Defines the shared surface cache pointer, null until a renderer sets it.
 */
#include "render_sl/SurfaceCacheInstance.h"

SurfaceCache* gSurfaceCache = nullptr;
