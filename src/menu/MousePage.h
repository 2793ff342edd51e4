// Page 7: the mouse speed (live; the input layer stores it at program
// end) and the swap of the two buttons (live and stored at once).
#pragma once
#include "menu/MenuPage.h"

class MousePage : public MenuPage {
public:
    static constexpr int32_t kSliderMax = 240;

    explicit MousePage(MenuScreen* owner);
    int HandleEvent(const Message* m) override;

    // Speed and slider value through the track width W: v = (s - 0.5) W
    // truncated, s = v / (W - 1) + 0.5.
    static int32_t SpeedToValue(float speed, int32_t trackWidth);
    static float ValueToSpeed(int32_t value, int32_t trackWidth);

    TextButtonWidget* reverseButtonsButton = nullptr;
    SliderWidget* speedSlider = nullptr;
    int32_t trackWidth = 0;
};
