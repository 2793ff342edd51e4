// The calls that the view makes on the current renderer and on the
// visible-face walk, behind a small interface of its own so the view builds
// and tests without either; every call does nothing by default.
#pragma once
#include <cstdint>

class View;

class ViewRendererHooks {
 public:
  virtual ~ViewRendererHooks() = default;
  virtual void SetReducedQuality(int32_t /*flags*/) {}
  virtual void SetMotionBlur(int32_t /*on*/) {}
  // Returns the border width in pixels on every side: 16 when on, else 0.
  virtual int32_t SetWarpBorder(int32_t /*on*/) { return 0; }
  virtual void SetViewport(int32_t /*screenWidth*/, int32_t /*screenHeight*/, int32_t /*viewX*/, int32_t /*viewY*/,
                           int32_t /*viewWidth*/, int32_t /*viewHeight*/, uint16_t* /*target*/, int32_t /*pitch*/) {}
  // The back-to-front walk over the level's visible faces for this view.
  virtual void WalkVisibleFaces(View* /*view*/) {}
};

// The renderer the view talks to; null means none (the calls are skipped).
extern ViewRendererHooks* gViewRendererHooks;
