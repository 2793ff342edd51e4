/*
 * Plays a looping preview sample while the slider is active and pauses an enabled CD during it.
 * SetActive starts and stops the loop, and the destructor stops a loop still playing.
 */
#include "menu/PreviewSlider.h"

#include "core/AssetIds.h"
#include "platform/CdPlayer.h"
#include "platform/SoundSystem.h"

PreviewSlider::PreviewSlider(const Rect* r, uint32_t thumbPixmap, uint32_t eventType)
    : SliderWidget(r, thumbPixmap, eventType) {
    previewChannel = nullptr;
}

PreviewSlider::~PreviewSlider() {
    // With no loop playing, the CD is left as it is.
    if (!previewChannel) return;
    previewChannel->Stop();
    previewChannel = nullptr;
    if (gCdPlayer.enabled) gCdPlayer.Resume();
}

void PreviewSlider::SetActive(uint32_t flag) {
    SliderWidget::SetActive(flag);
    if (flag) {
        // A second activation while a loop plays changes nothing beyond the base call.
        if (previewChannel) return;
        if (gCdPlayer.enabled) gCdPlayer.Pause();
        previewChannel = gSound.GetChannel(asset::kPreviewSound);
        // When no channel is available, nothing plays, and the next activation tries again.
        if (previewChannel) previewChannel->Play(0, 0, 0, 1);
        return;
    }
    if (previewChannel) previewChannel->Stop();
    if (gCdPlayer.enabled) gCdPlayer.Resume();
    previewChannel = nullptr;
}
