// Small numeric helpers of the bodies: world-query points, finiteness and
// saturating float-to-integer conversions of parameter values.
#pragma once
#include <array>
#include <cmath>
#include <cstdint>

#include "core/Vector3.h"

inline std::array<float, 3> Point(const Vector3& v) { return {v.x, v.y, v.z}; }

inline bool IsFinite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Truncates toward zero into [lo, hi]; NaN gives 0. Stored parameter
// values are not range-checked, so every conversion of one goes here.
inline int32_t SaturateToInt(float value, int32_t lo = INT32_MIN, int32_t hi = INT32_MAX) {
    if (std::isnan(value)) return 0;
    const double t = std::trunc(static_cast<double>(value));
    if (t <= static_cast<double>(lo)) return lo;
    if (t >= static_cast<double>(hi)) return hi;
    return static_cast<int32_t>(t);
}

// m x v for a rotation of nine floats row by row.
inline Vector3 Rotate(const float m[9], const Vector3& v) {
    return Vector3{m[0] * v.x + m[1] * v.y + m[2] * v.z, m[3] * v.x + m[4] * v.y + m[5] * v.z,
                   m[6] * v.x + m[7] * v.y + m[8] * v.z};
}

// An angle read as signed 16 bits.
inline int32_t SignedAngle(uint16_t a) { return static_cast<int16_t>(a); }
