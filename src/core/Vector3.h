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
};

static_assert(sizeof(Vector3) == 12, "Vector3 is three packed floats");
