// The surface cache of the running software renderer, which owns it and
// sets this pointer; the light styles, the colour changes and the texture
// flush reach the cache through it. Null while there is none.
#pragma once

class SurfaceCache;

extern SurfaceCache* gSurfaceCache;
