#include "menu/MenuPage.h"

#include <algorithm>

#include "core/MessageQueue.h"
#include "core/MessageTypes.h"
#include "core/UiText.h"
#include "menu/MenuScreen.h"
#include "widgets/LabelWidget.h"
#include "widgets/TextButtonWidget.h"

namespace {
constexpr int32_t kLeft = 40;
constexpr int32_t kRight = 600;
constexpr int32_t kMenuHeight = 480;
} // namespace

MenuPage::~MenuPage() {
    PtrArray<Widget>& list = owner->widgets;
    for (uint32_t i = 0; i < list.Count(); ++i)
        if (Widget* w = list[i]) w->Invalidate();
    list.Clear();
}

int MenuPage::HandleEvent(const Message*) { return 0; }

void MenuPage::CenterVertically() {
    PtrArray<Widget>& list = owner->widgets;
    int32_t smallestTop = kMenuHeight, largestBottom = 0;
    for (uint32_t i = 0; i < list.Count(); ++i) {
        Widget* w = list[i];
        if (!w) continue;
        Rect r{};
        w->GetScreenRect(&r);
        smallestTop = std::min(smallestTop, r.top);
        largestBottom = std::max(largestBottom, r.bottom);
    }
    if (list.Count() == 0) return;
    const int32_t dy = (smallestTop - largestBottom + kMenuHeight) / 2 - smallestTop;
    for (uint32_t i = 0; i < list.Count(); ++i)
        if (Widget* w = list[i]) w->MoveBy(0, dy);
}

int MenuPage::GoTo(uint32_t id) {
    gMessageQueue.PostCode(EV_REDRAW);
    owner->nextPage = id;
    return 1;
}

Rect MenuPage::Next(int32_t height) {
    const int32_t k = WIDGET_COORD_BIAS;
    const Rect r{kLeft + k, top + k, kRight + k, top + height + k};
    top += height;
    return r;
}

Widget* MenuPage::AddButtonAt(const Rect& r, const char* caption, uint32_t event, int32_t font, int32_t shadow) {
    auto* b = new TextButtonWidget(&r, caption, event, TextButtonWidget::ALIGN_CENTRE);
    b->SetFonts(font, shadow);
    owner->widgets.Append(b);
    return b;
}

Widget* MenuPage::AddButton(uint32_t textId, uint32_t event, int32_t height) {
    const Rect r = Next(height);
    return AddButtonAt(r, GetUiText(textId), event, 6, 7);
}

Widget* MenuPage::AddLabel(const char* caption, int32_t height, int32_t font, int32_t shadow) {
    const Rect r = Next(height);
    auto* l = new LabelWidget(&r, caption, LabelWidget::ALIGN_CENTRE);
    l->SetFonts(font, shadow);
    owner->widgets.Append(l);
    return l;
}

void MenuPage::Finish() {
    CenterVertically();
    PtrArray<Widget>& list = owner->widgets;
    for (uint32_t i = 0; i < list.Count(); ++i)
        if (Widget* w = list[i]) w->Invalidate();
}
