// A page of the main menu: it fills the menu screen's widget list, sees
// the screen's messages first and asks for another page through the
// screen's nextPage. Pages lay out their widgets in a column (kColumnLeft
// to kColumnRight) from the top downward and are then centred vertically
// as a whole.
#pragma once
#include <cstdint>
#include <memory>

#include "core/Geometry.h"
#include "core/SettingNames.h"

// The column's edges in screen coordinates, its width and its centre.
constexpr int32_t kColumnLeft = 40;
constexpr int32_t kColumnRight = 600;
constexpr int32_t kColumnWidth = kColumnRight - kColumnLeft;
constexpr int32_t kColumnCentre = (kColumnLeft + kColumnRight) / 2;
// The height of a row of the option pages.
constexpr int32_t kRowHeight = 34;
// The height of a button row (the menu's buttons, the closing buttons of
// the option pages) and of the title above a list.
constexpr int32_t kButtonRowHeight = 42;
// The centre of the option pages' slider tracks: the track picture stands
// a pixel left of its slider.
constexpr int32_t kTrackCentre = kColumnCentre - 1;

class LabelWidget;
class MenuScreen;
class PictureWidget;
class SliderWidget;
class TextButtonWidget;
class Widget;

class MenuPage {
public:
    explicit MenuPage(MenuScreen* owner) : owner(owner) {}
    // Invalidates every widget of the list (their rectangles get redrawn)
    // and deletes them.
    virtual ~MenuPage();
    MenuPage(const MenuPage&) = delete;
    MenuPage& operator=(const MenuPage&) = delete;

    // Nonzero when the page handled the message.
    virtual int HandleEvent(const struct Message* m);
    // Centres the union of the widgets in the menu's lines (the first
    // frame's height).
    virtual void CenterVertically();

    MenuScreen* owner;

protected:
    // Posts a redraw and asks the screen for page id.
    int GoTo(uint32_t id);
    // The goodbye timer's end of the program: a redraw, result code 1
    // (quit) and quit-now posted; 0, the message counts as not handled.
    int QuitOnGoodbyeTimer();
    // The layout cursor: the next widget's rectangle.
    Rect Next(int32_t height);
    // A centred text button of the column (fonts 6 and 7).
    Widget* AddButton(uint32_t textId, uint32_t event, int32_t height = kButtonRowHeight);
    Widget* AddButtonAt(const Rect& r, const char* caption, uint32_t event, int32_t font, int32_t shadow);
    // A centred label of the column.
    Widget* AddLabel(const char* caption, int32_t height, int32_t font, int32_t shadow);
    // Centre, then invalidate every widget (the next redraw draws them).
    void Finish();

    // The option pages' widgets, placed in screen coordinates, fonts 4
    // and 5. A second text makes a two-text button.
    TextButtonWidget* AddOption(const Rect& screen, const char* text, const char* second, uint32_t event,
                                int32_t align = 2);
    LabelWidget* AddOptionLabel(const Rect& screen, const char* text, int32_t align = 2);
    PictureWidget* AddPicture(uint32_t pixmap, int32_t x, int32_t y);
    // A slider (made over SliderRect(top)) above its track picture, whose
    // left edge stands at trackCentre - W/2, 7 lines below top.
    SliderWidget* AddTrackSlider(SliderWidget* slider, int32_t trackCentre, int32_t top, int32_t max, int32_t value);
    // The two closing buttons of an option page: the configuration page
    // (MEV_BACK_TO_CONFIGURATION) and the main page (MEV_MAIN_MENU), one
    // button row high from top.
    void AddBackButtons(int32_t top);
    // Inverts a two-text switch; returns its new state, 1 or 0.
    static uint32_t Toggle(TextButtonWidget* button);
    // The same, storing the new state as the value of the section.
    static uint32_t ToggleStored(TextButtonWidget* button, const setting::Value& value);
    // Escape, Enter and MEV_BACK_TO_CONFIGURATION lead to the configuration
    // page, MEV_MAIN_MENU to the main page; 0 for any other message.
    int HandleBack(uint32_t type);

    int32_t top = 0;
};

// Screen coordinates to a widget's biased rectangle.
Rect WidgetRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
Rect WidgetRect(const Rect& screen);
// The width W of the slider track picture (asset::kTrackPixmap); a missing
// picture (width 1 or less) counts as 240, so the sliders can still be
// dragged.
int32_t TrackWidth();
// A row of the column in screen coordinates: x from kColumnLeft to
// kColumnRight, height lines from top.
Rect RowRect(int32_t top, int32_t height = kRowHeight);
// A slider's biased rectangle on the line at top: one track wide, centred
// on kColumnCentre, one row high.
Rect SliderRect(int32_t top);

// The menu's pages by id (the ids the pages ask for with GoTo).
enum MenuPageId : uint32_t {
    PAGE_MAIN = 1,
    PAGE_CONFIGURATION = 2,
    PAGE_ABOUT = 3,
    PAGE_QUIT_CONFIRM = 4,
    PAGE_SOUND = 5,
    PAGE_VIDEO = 6,
    PAGE_MOUSE = 7,
    PAGE_CONTROLS = 8,
    PAGE_RENDERER = 9,
    PAGE_START_SIMULATION = 10,
    PAGE_GOODBYE = 11,
    PAGE_FILE_LIST = 12,
};

// The page of that id for the owner; null for an unknown id.
std::unique_ptr<MenuPage> MakeMenuPage(uint32_t id, MenuScreen* owner);
