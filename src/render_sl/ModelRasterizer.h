// The software renderer's model triangles: Gouraud-shaded, affinely
// textured polygons with a 16-bit depth buffer (larger is nearer), drawn
// into the viewport's target. Nothing in the system draws models with the
// software renderer; this completes the renderer interface.
#pragma once
#include <cstdint>

#include "render/ProjectedVertex.h"

class View;

struct ModelVertex {
    ProjectedVertex p; // view position, 16.16 screen position, outcode
    int32_t depth = 0; // 65536 / z, at most 65535
    int32_t s = 0;     // skin texel
    int32_t t = 0;
    int32_t shade = 0; // light level 0 to 255
};

struct ModelSkin {
    const uint8_t* pixels = nullptr; // width x height palette indices
    int32_t width = 0;
    int32_t height = 0;
};

constexpr int32_t kModelClipVertices = 16;

// Clips a projected polygon against the four sides of the view, creating
// vertices with interpolated skin coordinates and shade. Returns the count
// left (0: nothing, a vertex behind the eye, or more than the clipper
// holds); *out is valid until the next call.
int32_t ClipModelPolygon(const View& view, int32_t n, ModelVertex* const* in, uint32_t orCode,
                         ModelVertex* const** out);
// Draws a projected, clipped convex polygon (clockwise on the screen) into
// gRenderViewport's target through the depth buffer; nothing without one.
void RasterizeModelTriangle(int32_t n, ModelVertex* const* v, const ModelSkin& skin);
