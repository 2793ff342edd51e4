#include "menu/PlainPages.h"

#include <cstdio>

#include "core/MessageQueue.h"
#include "core/MessageTypes.h"
#include "core/Settings.h"
#include "core/UiText.h"
#include "menu/MenuEvents.h"
#include "menu/MenuScreen.h"

namespace {

// A button's event and the page it leads to.
struct PageLink {
    uint32_t textId;
    uint32_t event;
    uint32_t page;
};

constexpr PageLink kMainLinks[] = {
        {23, MEV_START, 10}, {24, MEV_CONFIGURATION, 2}, {25, MEV_ABOUT, 3}, {26, MEV_QUIT, 4}};
constexpr PageLink kConfigurationLinks[] = {{40, MEV_CONTROLS, 8}, {41, MEV_VIDEO, 6}, {42, MEV_RENDERER, 9},
                                            {43, MEV_SOUND, 5},    {44, MEV_MOUSE, 7}, {39, MEV_MAIN, 1}};

template <size_t N>
uint32_t PageOf(const PageLink (&links)[N], uint32_t event) {
    for (const PageLink& l : links)
        if (l.event == event) return l.page;
    return 0;
}

} // namespace

MainMenuPage::MainMenuPage(MenuScreen* o) : MenuPage(o) {
    for (const PageLink& l : kMainLinks) AddButton(l.textId, l.event);
    Finish();
}

int MainMenuPage::HandleEvent(const Message* m) {
    uint32_t event = m->type;
    if (event == EV_ENTER) event = MEV_START;
    if (event == EV_ESCAPE) event = MEV_QUIT;
    const uint32_t next = PageOf(kMainLinks, event);
    return next ? GoTo(next) : 0;
}

ConfigurationPage::ConfigurationPage(MenuScreen* o) : MenuPage(o) {
    for (const PageLink& l : kConfigurationLinks) AddButton(l.textId, l.event);
    Finish();
}

int ConfigurationPage::HandleEvent(const Message* m) {
    uint32_t event = m->type;
    if (event == EV_ENTER || event == EV_ESCAPE) event = MEV_MAIN;
    const uint32_t next = PageOf(kConfigurationLinks, event);
    return next ? GoTo(next) : 0;
}

AboutPage::AboutPage(MenuScreen* o) : MenuPage(o) {
    for (uint32_t k = 1; k <= 6; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "Copyright %u", k);
        char text[Settings::kValueSize];
        gSettings.ReadString("Copyright Status", name, text, GetUiText(32 + k));
        if (text[0]) AddLabel(text, 34, 4, 5);
    }
    AddButton(39, MEV_MAIN);
    Finish();
}

int AboutPage::HandleEvent(const Message* m) {
    if (m->type == EV_ESCAPE || m->type == EV_ENTER || m->type == MEV_MAIN) return GoTo(1);
    return 0;
}

QuitConfirmPage::QuitConfirmPage(MenuScreen* o) : MenuPage(o) {
    AddLabel(GetUiText(30), 42, 6, 7);
    AddButton(31, MEV_QUIT_YES);
    AddButton(32, MEV_MAIN);
    Finish();
}

int QuitConfirmPage::HandleEvent(const Message* m) {
    switch (m->type) {
        case MEV_QUIT_YES:
        case EV_ENTER:
            return GoTo(11);
        case MEV_MAIN:
        case EV_ESCAPE:
            return GoTo(1);
        case MEV_GOODBYE_TIMER:
            return QuitOnGoodbyeTimer();
        default:
            return 0;
    }
}
