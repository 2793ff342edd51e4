/*
 * Updates button highlights and slider drags over a list of widgets, telling them apart by class.
 * Motion only lights buttons and moves sliders already being dragged. A change of the first button
 * is what fires a button, posting its event and a redraw, or starts a drag on a slider.
 */
#include "widgets/PointerTracking.h"

#include "core/AssetIds.h"
#include "core/MessageQueue.h"
#include "core/MessageTypes.h"
#include "platform/SoundSystem.h"
#include "widgets/ButtonWidget.h"
#include "widgets/Dialog.h"
#include "widgets/SliderWidget.h"

namespace {

void Click() { gSound.Play(asset::kClickSound, 0, 0, 0, 1); }

} // namespace

void TrackPointerMotion(PtrArray<Widget>& widgets, const Point& hot, bool held, int32_t margin) {
    for (uint32_t i = 0; i < widgets.Count(); ++i) {
        Widget* w = widgets[i];
        if (!w) continue;
        if (w->IsClass(WC_BUTTON)) {
            // A button is lit only while the button is held over it; motion with the button up
            // clears every highlight.
            static_cast<ButtonWidget*>(w)->SetHighlight(held && w->ContainsPoint(&hot) ? 1 : 0);
        } else if (w->IsClass(WC_SLIDER)) {
            auto* s = static_cast<SliderWidget*>(w);
            if (!s->IsActive()) continue;
            if (w->ContainsPoint(&hot, margin, 0))
                s->SetValueFromX(hot.x);
            else
                s->SetActive(0);
        }
    }
}

int TrackLeftButton(PtrArray<Widget>& widgets, const Point& hot, bool pressed) {
    for (uint32_t i = 0; i < widgets.Count(); ++i) {
        Widget* w = widgets[i];
        if (!w) continue;
        const bool inside = w->ContainsPoint(&hot);
        if (w->IsClass(WC_BUTTON)) {
            auto* b = static_cast<ButtonWidget*>(w);
            if (!inside) {
                b->SetHighlight(0);
                continue;
            }
            if (pressed) {
                b->SetHighlight(1);
                continue;
            }
            // A release inside a button fires it and ends the loop, so widgets later in the list
            // keep their state.
            Click();
            b->SetHighlight(0);
            gMessageQueue.PostCode(b->GetEvent());
            gMessageQueue.PostCode(EV_REDRAW);
            return 1;
        }
        if (w->IsClass(WC_SLIDER)) {
            auto* s = static_cast<SliderWidget*>(w);
            if (inside && pressed) {
                Click();
                s->SetActive(1);
                s->SetValueFromX(hot.x);
                gMessageQueue.PostCode(EV_REDRAW);
                return 1;
            }
            // A release, or a press outside the slider, ends its drag.
            s->SetActive(0);
        }
    }
    return 0;
}
