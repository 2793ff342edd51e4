// A slider: a thumb pixmap placed along the widget's width by its value
// out of its maximum (the track belongs to the owner's background). A
// slider without room to move (maximum 0, or no wider than its thumb)
// shows its thumb at the left and holds value 0.
#pragma once
#include "widgets/Widget.h"

class SliderWidget : public Widget {
public:
    SliderWidget(const Rect* r, uint32_t thumbPixmap, uint32_t event);
    int Draw() override;
    virtual void SetHighlight(uint32_t flag);
    virtual uint32_t GetHighlight() const { return highlight; }
    virtual uint32_t GetEvent() const { return event; }
    // Clamped to 0 .. max - 1; invalidates.
    virtual void SetValue(int32_t v);
    virtual int32_t GetValue() const { return value; }
    virtual void SetMax(int32_t n);
    virtual int32_t GetMax() const { return max; }
    // The value under a biased x (the thumb's centre); posts `event`
    // when it is not 0 and invalidates.
    virtual void SetValueFromX(int32_t x);
    // The dragging state, kept by the owner.
    virtual void SetActive(uint32_t flag) { active = flag; }
    virtual uint32_t IsActive() const { return active; }
    // The thumb's offset from the left edge.
    virtual int32_t ThumbOffset() const;

protected:
    uint32_t event = 0;
    uint32_t highlight = 0;
    int32_t value = 0;
    int32_t max = 10;
    uint32_t active = 0;
    Size thumbSize{0, 0};
};
