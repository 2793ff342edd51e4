/*
 * Builds the sound page: a CD volume slider and CD switch, an effects volume PreviewSlider, a 3-D
 * sound toggle, three sample-rate buttons in one row, and the back buttons. The CD switch, effects
 * volume and sample rate are stored as soon as they change. The 3-D choice goes only to the owning
 * screen, which stores it in its Done.
 */
#include "menu/SoundPage.h"

#include "core/AssetIds.h"
#include "core/MessageQueue.h"
#include "core/MessageTypes.h"
#include "core/Settings.h"
#include "core/UiText.h"
#include "menu/MenuScreen.h"
#include "menu/PreviewSlider.h"
#include "platform/CdPlayer.h"
#include "platform/SoundSystem.h"
#include "widgets/TextButtonWidget.h"

namespace {

// The CD mixer's volume runs from 0 to 32.
constexpr int32_t kCdSliderMax = 33;
constexpr int32_t kEffectsSliderMax = SoundSystem::kFullVolume;

// The rate buttons share a row, inset from the column's edges.
struct RateButton {
    uint32_t textId;
    int32_t left, right;
};
constexpr int32_t kRateInset = 10;
// The static_assert below holds only when the column width minus 20 divides by three; otherwise
// the third button would end short of the inset.
constexpr int32_t kRateWidth = (kColumnWidth - 2 * kRateInset) / 3;
constexpr int32_t kRatesLeft = kColumnLeft + kRateInset;
constexpr RateButton kRates[3] = {{59, kRatesLeft, kRatesLeft + kRateWidth},
                                  {60, kRatesLeft + kRateWidth, kRatesLeft + 2 * kRateWidth},
                                  {61, kRatesLeft + 2 * kRateWidth, kRatesLeft + 3 * kRateWidth}};
static_assert(kRates[2].right == kColumnRight - kRateInset);

} // namespace

SoundPage::SoundPage(MenuScreen* o) : MenuPage(o) {
    AddOptionLabel(RowRect(0), GetUiText(52));
    const int32_t cdTop = kRowHeight, effectsTop = 4 * kRowHeight;
    // A negative CD volume shows as 0.
    const int32_t cdVolume = GetCdVolume();
    const Rect cd = SliderRect(cdTop);
    cdVolumeSlider = AddTrackSlider(new SliderWidget(&cd, asset::kThumbPixmap, MEV_CD_VOLUME), kTrackCentre, cdTop,
                                    kCdSliderMax, cdVolume < 0 ? 0 : cdVolume);
    cdMusicButton = AddOption(RowRect(2 * kRowHeight), GetUiText(53), GetUiText2(54), MEV_CD_MUSIC);
    cdMusicButton->SetPressed(gCdPlayer.enabled ? 1 : 0);
    AddOptionLabel(RowRect(3 * kRowHeight), GetUiText(55));
    const Rect effects = SliderRect(effectsTop);
    effectsVolumeSlider = new PreviewSlider(&effects, asset::kThumbPixmap, MEV_EFFECTS_VOLUME);
    AddTrackSlider(effectsVolumeSlider, kTrackCentre, effectsTop, kEffectsSliderMax,
                   static_cast<int32_t>(gSound.GetVolume()));
    sound3DButton = AddOption(RowRect(5 * kRowHeight), GetUiText(56), GetUiText2(57), MEV_SOUND_3D);
    // The screen holds the choice until the menu ends: a second visit shows
    // what the first one chose.
    sound3DButton->SetPressed(owner->use3DSound ? 1 : 0);
    AddOptionLabel(RowRect(6 * kRowHeight), GetUiText(58));
    const Rect rates = RowRect(7 * kRowHeight);
    for (uint32_t i = 0; i < 3; ++i)
        rateButtons[i] = AddOption({kRates[i].left, rates.top, kRates[i].right, rates.bottom},
                                   GetUiText(kRates[i].textId), nullptr, MEV_RATE_11K + i);
    // The rates are in order, so a stored value outside is brought to the nearest.
    rateButtons[gSettings.ReadIntInRange(setting::kSampleRate, 1, 0, 2)]->SetPressed(1);
    AddBackButtons(rates.bottom);
    Finish();
}

int SoundPage::HandleEvent(const Message* m) {
    switch (m->type) {
        case MEV_CD_MUSIC:
            gCdPlayer.SetEnabled(ToggleStored(cdMusicButton, setting::kPlayCdAudioMusic));
            return 1;
        case MEV_EFFECTS_VOLUME:
            // The stored value is the volume the sound system reports after SetVolume, not the raw
            // slider value.
            gSound.SetVolume(effectsVolumeSlider->GetValue());
            gSettings.WriteInt(setting::kSoundVolume, static_cast<int32_t>(gSound.GetVolume()));
            return 1;
        case MEV_CD_VOLUME:
            // The CD volume is applied but not written to the settings here.
            SetCdVolume(cdVolumeSlider->GetValue());
            return 1;
        case MEV_RATE_11K:
        case MEV_RATE_22K:
        case MEV_RATE_44K: {
            // Offset from MEV_RATE_11K: MEV_RATE_22K gives 1, which presses the middle button and
            // stores 1.
            const uint32_t chosen = m->type - MEV_RATE_11K;
            for (uint32_t i = 0; i < 3; ++i) rateButtons[i]->SetPressed(i == chosen ? 1 : 0);
            gSettings.WriteInt(setting::kSampleRate, static_cast<int32_t>(chosen));
            return 1;
        }
        case MEV_SOUND_3D:
            // Toggles only the screen's copy; MenuScreen::SaveSoundChoice stores it when the menu
            // ends.
            owner->use3DSound = Toggle(sound3DButton);
            return 1;
        default:
            return HandleBack(m->type);
    }
}
