/*
 * Builds the mouse page: a label, a speed slider, the reverse-buttons option and the back buttons,
 * stacked one row apart. Moving the slider applies the speed to the game at once; the option
 * toggles the stored setting and applies it.
 */
#include "menu/MousePage.h"

#include "core/AssetIds.h"
#include "core/MessageQueue.h"
#include "core/MessageTypes.h"
#include "core/Settings.h"
#include "core/UiText.h"
#include "platform/Game.h"
#include "widgets/SliderWidget.h"
#include "widgets/TextButtonWidget.h"

// With W = 200: a speed of 1.0 gives (0.5) * 200 = 100, and 0.5 gives 0. A huge positive v gives
// kSliderMax; a huge negative v or NaN gives 0, since NaN > 0 is false.
int32_t MousePage::SpeedToValue(float speed, int32_t w) {
    const double v = (static_cast<double>(speed) - 0.5) * w;
    // Out of range (or not a number) the slider clamps it.
    if (!(v > -1e6 && v < 1e6)) return v > 0 ? kSliderMax : 0;
    return static_cast<int32_t>(v);
}

// Not the exact inverse of SpeedToValue: with W = 200, value 100 gives 100 / 199 + 0.5, about
// 1.0025.
float MousePage::ValueToSpeed(int32_t value, int32_t w) {
    return static_cast<float>(static_cast<double>(value) / (w - 1) + 0.5);
}

MousePage::MousePage(MenuScreen* o) : MenuPage(o) {
    // Measured once, so both conversions use the same width for the page's whole life.
    trackWidth = TrackWidth();
    AddOptionLabel(RowRect(0), GetUiText(62));
    const int32_t sliderTop = kRowHeight;
    const Rect r = SliderRect(sliderTop);
    speedSlider = AddTrackSlider(new SliderWidget(&r, asset::kThumbPixmap, MEV_MOUSE_SPEED), kTrackCentre, sliderTop,
                                 kSliderMax, SpeedToValue(gGame.mouseSpeed, trackWidth));
    reverseButtonsButton = AddOption(RowRect(2 * kRowHeight), GetUiText(63), GetUiText2(64), MEV_REVERSE_BUTTONS);
    // The option starts from the stored setting, not from the game's state.
    reverseButtonsButton->SetPressed(gSettings.ReadInt(setting::kReverseMouseButtons) ? 1 : 0);
    AddBackButtons(3 * kRowHeight);
    Finish();
}

int MousePage::HandleEvent(const Message* m) {
    switch (m->type) {
        case MEV_REVERSE_BUTTONS:
            gGame.SetReverseMouseButtons(ToggleStored(reverseButtonsButton, setting::kReverseMouseButtons));
            return 1;
        case MEV_MOUSE_SPEED:
            gGame.SetMouseSpeed(ValueToSpeed(speedSlider->GetValue(), trackWidth));
            return 1;
        default:
            return HandleBack(m->type);
    }
}
