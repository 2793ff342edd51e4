// A bar filled from its left edge with tiles of a pixmap in proportion to
// its value out of its maximum.
#pragma once
#include "widgets/Widget.h"

class ProgressBarWidget : public Widget {
public:
    ProgressBarWidget(const Rect* r, uint32_t tilePixmap);
    int Draw() override;
    // Clamped to 0 .. max - 1; invalidates.
    virtual void SetValue(int32_t v);
    virtual int32_t GetValue() const { return value; }
    // The value is not clamped again; invalidates.
    virtual void SetMax(int32_t n);
    virtual int32_t GetMax() const { return max; }

protected:
    Size tileSize{0, 0};
    int32_t value = 0;
    int32_t max = 10;
};
