// The main page, the configuration page, the about page and the quit
// confirmation: columns of text buttons that lead to other pages.
#pragma once
#include "menu/MenuPage.h"

class MainMenuPage : public MenuPage {
public:
    explicit MainMenuPage(MenuScreen* owner);
    int HandleEvent(const Message* m) override;
};

class ConfigurationPage : public MenuPage {
public:
    explicit ConfigurationPage(MenuScreen* owner);
    int HandleEvent(const Message* m) override;
};

class AboutPage : public MenuPage {
public:
    explicit AboutPage(MenuScreen* owner);
    int HandleEvent(const Message* m) override;
};

class QuitConfirmPage : public MenuPage {
public:
    explicit QuitConfirmPage(MenuScreen* owner);
    int HandleEvent(const Message* m) override;
};
