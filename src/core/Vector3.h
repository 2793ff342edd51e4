// Three floats: positions, directions and the per-column, per-scanline and
// origin terms of the renderer's surface gradients.
#pragma once

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    void Set(float nx, float ny, float nz) {
        x = nx;
        y = ny;
        z = nz;
    }
    void SetScaled(const Vector3& v, float k) {
        x = v.x * k;
        y = v.y * k;
        z = v.z * k;
    }
    void Scale(float k) {
        x *= k;
        y *= k;
        z *= k;
    }
    void Negate() {
        x = -x;
        y = -y;
        z = -z;
    }
};

static_assert(sizeof(Vector3) == 12, "Vector3 is three packed floats");

inline float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

inline Vector3 Cross(const Vector3& a, const Vector3& b) {
    return Vector3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// out = a + d * t
inline void MultiplyAdd(Vector3* out, const Vector3& a, const Vector3& d, float t) {
    out->x = a.x + d.x * t;
    out->y = a.y + d.y * t;
    out->z = a.z + d.z * t;
}
