// The texture gradients of a face's surface as the view sees it: s/z, t/z
// and 1/z as linear functions of the screen position, for the span routines.
#pragma once
#include <cstdint>

class View;
struct SurfaceRecord;

// Fills record->gradients[0..2] for the face drawn with texinfo at mip, the
// surface's texel origin at (sMin, tMin); a face, texinfo or plane out of
// range leaves them zero.
void ComputeSurfaceGradients(const View& view, SurfaceRecord* record, int32_t face, int32_t texinfo, int32_t mip,
                             float sMin, float tMin);
