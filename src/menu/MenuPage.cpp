/*
 * Holds the parts that all menu pages share. A page adds widgets to the owner screen's list
 * through the Add helpers, which turn screen rectangles into biased widget rectangles and set the
 * fonts. AddButton and AddLabel stack rows from the layout cursor top, while the other helpers
 * take given positions. Finish then moves the whole list to the vertical centre of the menu and
 * invalidates it. The destructor invalidates and clears the list, so the next page starts from an
 * empty one. A page switch goes through GoTo, which posts a redraw and sets the owner's nextPage.
 */
#include "menu/MenuPage.h"

#include <algorithm>

#include "core/AssetIds.h"
#include "core/MessageQueue.h"
#include "core/MessageTypes.h"
#include "core/Settings.h"
#include "core/StatusCode.h"
#include "core/UiText.h"
#include "gfx2d/GraphicServer.h"
#include "menu/MenuScreen.h"
#include "platform/FrameSizes.h"
#include "widgets/LabelWidget.h"
#include "widgets/PictureWidget.h"
#include "widgets/SliderWidget.h"
#include "widgets/TextButtonWidget.h"

namespace {
constexpr int32_t kMenuHeight = int32_t(kFirstFrame.height);
constexpr int32_t kDefaultTrackWidth = 240;
// Each of the two closing buttons reaches this far from the column's
// centre, a little past the column's edge.
constexpr int32_t kBackButtonWidth = kColumnWidth / 2 + 20;
} // namespace

// WIDGET_COORD_BIAS is added to every edge: screen values go in, widget values come out.
Rect WidgetRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    const int32_t k = WIDGET_COORD_BIAS;
    return Rect{left + k, top + k, right + k, bottom + k};
}

Rect WidgetRect(const Rect& screen) { return WidgetRect(screen.left, screen.top, screen.right, screen.bottom); }

int32_t TrackWidth() {
    Size s{0, 0};
    GraphicServer::GetPixmapRect(nullptr, &s, 0, asset::kTrackPixmap, 0);
    // Only the size is asked for, through a null rectangle argument.
    return s.width <= 1 ? kDefaultTrackWidth : s.width;
}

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
    // An empty list stops here, before any widget is moved.
    if (list.Count() == 0) return;
    // The shift makes the gap above equal to the gap below. For widgets spanning 100 to 300 on a
    // menu 480 lines high, dy = (100 - 300 + 480) / 2 - 100 = 40, so they end up spanning 140 to
    // 340.
    const int32_t dy = (smallestTop - largestBottom + kMenuHeight) / 2 - smallestTop;
    for (uint32_t i = 0; i < list.Count(); ++i)
        if (Widget* w = list[i]) w->MoveBy(0, dy);
}

int MenuPage::GoTo(uint32_t id) {
    gMessageQueue.PostCode(EV_REDRAW);
    owner->nextPage = id;
    return 1;
}

int MenuPage::QuitOnGoodbyeTimer() {
    gMessageQueue.PostCode(EV_REDRAW);
    if (owner->result) owner->result->SetCode(ST_OK);
    gMessageQueue.PostCode(EV_QUIT_NOW);
    return 0;
}

// top starts at 0 and only grows, so successive AddButton and AddLabel calls stack downward.
Rect MenuPage::Next(int32_t height) {
    const Rect r = WidgetRect(RowRect(top, height));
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
    return AddButtonAt(r, GetUiText(textId), event, asset::kMenuFont, asset::kMenuShadowFont);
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

// A null second text makes a one-text button; align defaults to 2.
TextButtonWidget* MenuPage::AddOption(const Rect& screen, const char* text, const char* second, uint32_t event,
                                      int32_t align) {
    const Rect r = WidgetRect(screen);
    auto* b = second ? new TextButtonWidget(&r, text, second, event, align)
                     : new TextButtonWidget(&r, text, event, align);
    b->SetFonts(asset::kRowFont, asset::kRowShadowFont);
    owner->widgets.Append(b);
    return b;
}

LabelWidget* MenuPage::AddOptionLabel(const Rect& screen, const char* text, int32_t align) {
    const Rect r = WidgetRect(screen);
    auto* l = new LabelWidget(&r, text, align);
    l->SetFonts(asset::kRowFont, asset::kRowShadowFont);
    owner->widgets.Append(l);
    return l;
}

PictureWidget* MenuPage::AddPicture(uint32_t pixmap, int32_t x, int32_t y) {
    auto* p = new PictureWidget(pixmap);
    p->MoveToScreen(x, y);
    owner->widgets.Append(p);
    return p;
}

// The slider must already be built; this places its track picture, appends the slider after it,
// then sets the maximum before the value.
SliderWidget* MenuPage::AddTrackSlider(SliderWidget* slider, int32_t trackCentre, int32_t top, int32_t max,
                                       int32_t value) {
    const int32_t w = TrackWidth();
    AddPicture(asset::kTrackPixmap, trackCentre - w / 2, top + 7);
    owner->widgets.Append(slider);
    slider->SetMax(max);
    slider->SetValue(value);
    return slider;
}

// With the column centre at 320 and a reach of 300, the left button spans 20 to 320 and the right
// one 320 to 620.
void MenuPage::AddBackButtons(int32_t atTop) {
    const int32_t bottom = atTop + kButtonRowHeight;
    AddButtonAt(WidgetRect(kColumnCentre - kBackButtonWidth, atTop, kColumnCentre, bottom), GetUiText(51),
                MEV_BACK_TO_CONFIGURATION, asset::kRowFont, asset::kRowShadowFont);
    AddButtonAt(WidgetRect(kColumnCentre, atTop, kColumnCentre + kBackButtonWidth, bottom), GetUiText(39),
                MEV_MAIN_MENU, asset::kRowFont, asset::kRowShadowFont);
}

// Any nonzero pressed state becomes 0; an unpressed button becomes 1.
uint32_t MenuPage::Toggle(TextButtonWidget* button) {
    const uint32_t on = button->GetPressed() ? 0 : 1;
    button->SetPressed(on);
    return on;
}

uint32_t MenuPage::ToggleStored(TextButtonWidget* button, const setting::Value& value) {
    const uint32_t on = Toggle(button);
    gSettings.WriteInt(value, static_cast<int32_t>(on));
    return on;
}

int MenuPage::HandleBack(uint32_t type) {
    if (type == EV_ESCAPE || type == EV_ENTER || type == MEV_BACK_TO_CONFIGURATION) return GoTo(PAGE_CONFIGURATION);
    if (type == MEV_MAIN_MENU) return GoTo(PAGE_MAIN);
    return 0;
}

Rect RowRect(int32_t top, int32_t height) { return Rect{kColumnLeft, top, kColumnRight, top + height}; }

// An odd width puts the extra pixel on the right: W = 241 spans 200 to 441 before the bias.
Rect SliderRect(int32_t top) {
    const int32_t w = TrackWidth();
    return WidgetRect(kColumnCentre - w / 2, top, kColumnCentre + w - w / 2, top + kRowHeight);
}
