#include "menu/PlainPages.h"

#include <cstdio>

#include "core/AssetIds.h"
#include "core/MessageQueue.h"
#include "core/MessageTypes.h"
#include "core/Settings.h"
#include "core/UiText.h"
#include "menu/MenuScreen.h"

namespace {

// A button's event and the page it leads to.
struct PageLink {
    uint32_t textId;
    uint32_t event;
    uint32_t page;
};

constexpr PageLink kMainLinks[] = {{23, MEV_START, PAGE_START_SIMULATION},
                                   {24, MEV_CONFIGURATION, PAGE_CONFIGURATION},
                                   {25, MEV_ABOUT, PAGE_ABOUT},
                                   {26, MEV_QUIT, PAGE_QUIT_CONFIRM}};
constexpr PageLink kConfigurationLinks[] = {{40, MEV_CONTROLS, PAGE_CONTROLS}, {41, MEV_VIDEO, PAGE_VIDEO},
                                            {42, MEV_RENDERER, PAGE_RENDERER}, {43, MEV_SOUND, PAGE_SOUND},
                                            {44, MEV_MOUSE, PAGE_MOUSE},       {39, MEV_BACK_TO_MAIN, PAGE_MAIN}};

// Returns 0 when no link carries the event; both callers treat 0 as "not handled".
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
    // Enter acts as Start, and Escape as Quit, which opens the confirmation page rather than
    // quitting.
    if (event == EV_ENTER) event = MEV_START;
    if (event == EV_ESCAPE) event = MEV_QUIT;
    const uint32_t next = PageOf(kMainLinks, event);
    // Events without a link return 0 and fall through to MenuScreen::OnEvent.
    return next ? GoTo(next) : 0;
}

ConfigurationPage::ConfigurationPage(MenuScreen* o) : MenuPage(o) {
    for (const PageLink& l : kConfigurationLinks) AddButton(l.textId, l.event);
    Finish();
}

int ConfigurationPage::HandleEvent(const Message* m) {
    uint32_t event = m->type;
    if (event == EV_ENTER || event == EV_ESCAPE) event = MEV_BACK_TO_MAIN;
    const uint32_t next = PageOf(kConfigurationLinks, event);
    return next ? GoTo(next) : 0;
}

AboutPage::AboutPage(MenuScreen* o) : MenuPage(o) {
    // Line k is read under a name formatted with k, and defaults to UI text 32 + k: k = 1 reads
    // text 33, k = 6 reads text 38. A line that reads as empty adds no label.
    for (uint32_t k = 1; k <= 6; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, setting::name::kCopyrightLineFormat, k);
        char text[Settings::kValueSize];
        gSettings.ReadString(setting::section::kCopyrightStatus, name, text, GetUiText(32 + k));
        if (text[0]) AddLabel(text, kRowHeight, asset::kRowFont, asset::kRowShadowFont);
    }
    AddButton(39, MEV_BACK_TO_MAIN);
    Finish();
}

int AboutPage::HandleEvent(const Message* m) {
    if (m->type == EV_ESCAPE || m->type == EV_ENTER || m->type == MEV_BACK_TO_MAIN) return GoTo(PAGE_MAIN);
    return 0;
}

QuitConfirmPage::QuitConfirmPage(MenuScreen* o) : MenuPage(o) {
    AddLabel(GetUiText(30), kButtonRowHeight, asset::kMenuFont, asset::kMenuShadowFont);
    AddButton(31, MEV_QUIT_YES);
    AddButton(32, MEV_BACK_TO_MAIN);
    Finish();
}

int QuitConfirmPage::HandleEvent(const Message* m) {
    switch (m->type) {
        case MEV_QUIT_YES:
        case EV_ENTER:
            return GoTo(PAGE_GOODBYE);
        case MEV_BACK_TO_MAIN:
        case EV_ESCAPE:
            return GoTo(PAGE_MAIN);
        // The goodbye timer is also handled on this page, through QuitOnGoodbyeTimer.
        case MEV_GOODBYE_TIMER:
            return QuitOnGoodbyeTimer();
        default:
            return 0;
    }
}
