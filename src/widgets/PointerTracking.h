// How a screen's buttons and sliders follow the pointer: a button is lit
// while the first button is held over it and fires on its release there
// (with the click sound); a slider drags from a press on it and keeps
// following within `margin` pixels left and right of its rectangle.
#pragma once
#include <cstdint>

#include "core/Geometry.h"
#include "core/PtrArray.h"
#include "widgets/Widget.h"

// After the pointer moved to `hot` (biased), with the first button held or not.
void TrackPointerMotion(PtrArray<Widget>& widgets, const Point& hot, bool held, int32_t margin);
// After the first button changed at `hot`: 1 when a release over a button
// posted its message or a press on a slider began a drag (the caller stops
// there), else 0.
int TrackLeftButton(PtrArray<Widget>& widgets, const Point& hot, bool pressed);
