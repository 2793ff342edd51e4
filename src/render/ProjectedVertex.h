// A polygon vertex as the projection leaves it: its view-space position,
// its 16.16 screen position and the outcode of the sides it lies outside.
#pragma once
#include <bit>
#include <cstdint>

#include "core/Vector3.h"

enum : uint8_t {
    kOutLeft = 1,
    kOutRight = 2,
    kOutTop = 4,
    kOutBottom = 8,
    kOutBehind = 16,
};

struct ProjectedVertex {
    Vector3 view;        // x right, y up (pixels times depth), z depth
    int32_t screenX = 0; // 16.16 column
    int32_t screenY = 0; // 16.16 row, downward
    uint8_t outcode = 0;
};

// v * 65536 rounded to the nearest integer, ties to even (low 32 bits of the
// double v + 1.5 * 2^36), without a library call or the rounding mode.
inline int32_t ToFixed16(double v) {
    const uint64_t bits = std::bit_cast<uint64_t>(v + 103079215104.0);
    return static_cast<int32_t>(static_cast<uint32_t>(bits));
}

// Signed distance of a view-space point from one side of the view pyramid
// (outcode bit), >= 0 inside; slopes are the half-width and half-height
// over the depth. The polygon and the model clippers cut by it alike.
inline float SideDistance(uint32_t bit, const Vector3& v, float slopeX, float slopeY) {
    switch (bit) {
        case kOutLeft:
            return v.x + slopeX * v.z;
        case kOutRight:
            return slopeX * v.z - v.x;
        case kOutTop:
            return slopeY * v.z - v.y;
        default:
            return v.y + slopeY * v.z;
    }
}
