// The effects volume slider: while it is dragged the CD music pauses and
// a sample loops, so the user hears the volume being set.
#pragma once
#include "widgets/SliderWidget.h"

class SoundChannel;

class PreviewSlider : public SliderWidget {
public:
    PreviewSlider(const Rect* r, uint32_t thumbPixmap, uint32_t event);
    // A loop still playing stops, and the CD goes on.
    ~PreviewSlider() override;
    // 1 starts the preview (once); 0 stops it and resumes an enabled CD,
    // also when no preview played.
    void SetActive(uint32_t flag) override;

    SoundChannel* previewChannel = nullptr;
};
