// The drawable surface of one face at one mip level, handed by the surface
// cache to the software renderer and read by the span routines.
#pragma once
#include <cstdint>

#include "core/Vector3.h"

// Surface kinds: the high bits of SurfaceRecord::type (type = kind * 16 +
// log2 rowWidth; solid kinds keep 0 in the low bits).
enum : int32_t {
    kSurfaceOpaque = 0,
    kSurfaceWarped = 1,
    kSurfaceSolid = 2,
    kSurfaceSky = 3,
    kSurfaceKeyed = 8,
    kSurfaceBlend565 = 9,
    kSurfaceBlendWarped565 = 10,
    kSurfaceBlendSolid565 = 11,
    kSurfaceBlend555 = 12,
    kSurfaceBlendWarped555 = 13,
    kSurfaceBlendSolid555 = 14,
};

// The key value of colour-keyed surfaces: the builders never write it for a
// lit texel and the keyed span routines leave the target pixel unchanged.
constexpr uint16_t kSurfaceKeyTexel = 0x0020;

struct SurfaceRecord {
    int32_t mip = 0;
    int32_t type = 0;
    int32_t rowWidth = 0;  // texels per row of texels, a power of two
    int32_t height = 0;    // rows, without the two guard rows
    int32_t wrapWidth = 0; // texture size at this mip (warped spans wrap on it)
    int32_t wrapHeight = 0;
    // Lit surface: (height + 2) rows of rowWidth pixels, rows 0 and height + 1
    // guard copies of the first and last rows. Warped: the texture's own
    // texels, valid for the view that was handed the record (its page may
    // go after that view). Null for a solid surface that is not warped.
    uint16_t* texels = nullptr;
    uint16_t solidColor = 0;
    uint8_t warpStyle = 0;
    // s/z, t/z and 1/z (the span routines read these three) and a fourth.
    Vector3 gradients[4];
};
