// The fields of the 3-D view that the visible-face walk and the renderers
// read and write: the renderer it draws with, the camera position, the
// world-space frustum and the walk's bit sets. The camera set-up,
// projection and drawing of the view are built on top of these fields.
#pragma once
#include <cstdint>
#include <cstring>

#include "core/Vector3.h"

class Renderer;

// One frustum side plane as BoxInFrustum reads it: 20 bytes.
struct FrustumPlane {
  float normal[3] = {};
  float distance = 0.0f;
  int32_t signBits = 0;
};
static_assert(sizeof(FrustumPlane) == 20, "BoxInFrustum reads planes at a 20-byte stride");

constexpr int kViewLeafBits = 10000;
constexpr int kViewNodeBits = 24000;
constexpr int kViewFaceBits = 20000;

class View {
 public:
  View() { Clear(); }

  // All bit sets cleared and no camera leaf: the state of a new view.
  void Clear() {
    std::memset(visibleLeafs, 0, sizeof visibleLeafs);
    std::memset(visibleNodes, 0, sizeof visibleNodes);
    std::memset(savedVisibleNodes, 0, sizeof savedVisibleNodes);
    std::memset(markedFaces, 0, sizeof markedFaces);
    lastLeaf = -1;
  }

  Renderer* renderer = nullptr;
  Vector3 position;
  FrustumPlane frustum[4];
  uint8_t visibleLeafs[kViewLeafBits / 8];
  uint8_t visibleNodes[kViewNodeBits / 8];
  uint8_t savedVisibleNodes[kViewNodeBits / 8];
  uint8_t markedFaces[kViewFaceBits / 8];
  int32_t lastLeaf = -1;
  int32_t reducedQuality = 0;  // bit 0 half horizontal, bit 1 half vertical
  int32_t motionBlur = 0;
  int32_t warpBorder = 0;
};

// Element i of a bit set is bit (i & 7) of byte (i >> 3).
inline bool TestBit(const uint8_t* bits, int32_t i) { return (bits[i >> 3] >> (i & 7)) & 1; }
inline void SetBit(uint8_t* bits, int32_t i) { bits[i >> 3] = uint8_t(bits[i >> 3] | (1u << (i & 7))); }
inline void ClearBit(uint8_t* bits, int32_t i) { bits[i >> 3] = uint8_t(bits[i >> 3] & ~(1u << (i & 7))); }
