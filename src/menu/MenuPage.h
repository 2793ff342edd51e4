// A page of the main menu: it fills the menu screen's widget list, sees
// the screen's messages first and asks for another page through the
// screen's nextPage. Pages lay out their widgets in a 560-pixel column
// from (40, 0) downward and are then centred vertically as a whole.
#pragma once
#include <cstdint>
#include <memory>

#include "core/Geometry.h"

class MenuScreen;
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
    // Centres the union of the widgets in the menu's 480 lines.
    virtual void CenterVertically();

    MenuScreen* owner;

protected:
    // Posts a redraw and asks the screen for page id.
    int GoTo(uint32_t id);
    // The layout cursor: the next widget's rectangle.
    Rect Next(int32_t height);
    // A centred text button of the column (fonts 6 and 7).
    Widget* AddButton(uint32_t textId, uint32_t event, int32_t height = 42);
    Widget* AddButtonAt(const Rect& r, const char* caption, uint32_t event, int32_t font, int32_t shadow);
    // A centred label of the column.
    Widget* AddLabel(const char* caption, int32_t height, int32_t font, int32_t shadow);
    // Centre, then invalidate every widget (the next redraw draws them).
    void Finish();

    int32_t top = 0;
};

// The page of id (1 to 12) for the owner; null for an unknown id.
std::unique_ptr<MenuPage> MakeMenuPage(uint32_t id, MenuScreen* owner);
