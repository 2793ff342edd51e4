// A rectangle that mixes its colour half and half into what lies under it.
#pragma once
#include "gfx2d/Rgb.h"
#include "widgets/Widget.h"

class ColorBoxWidget : public Widget {
public:
    ColorBoxWidget() = default;
    void Init(Rgb c);
    int Draw() override;

protected:
    Rgb color{0, 0, 0};
};
