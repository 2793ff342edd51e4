// Page 5: CD music volume and switch, the effects volume (with its
// preview), the kind of 3-D sound and the stored sample rate.
#pragma once
#include "menu/MenuPage.h"

class PreviewSlider;

class SoundPage : public MenuPage {
public:
    explicit SoundPage(MenuScreen* owner);
    int HandleEvent(const Message* m) override;

    TextButtonWidget* rateButtons[3] = {}; // 11, 22 and 44 kHz
    TextButtonWidget* sound3DButton = nullptr;
    TextButtonWidget* cdMusicButton = nullptr;
    SliderWidget* cdVolumeSlider = nullptr;
    PreviewSlider* effectsVolumeSlider = nullptr;
};
