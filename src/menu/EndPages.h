// The pages that end a menu visit: the start page (physics, then the level
// file), the level list, and the goodbye picture that ends the program.
#pragma once
#include "menu/MenuPage.h"

class StartSimulationPage : public MenuPage {
public:
    explicit StartSimulationPage(MenuScreen* owner);
    int HandleEvent(const Message* m) override;

private:
    int ChooseFile();
};

class GoodbyePage : public MenuPage {
public:
    explicit GoodbyePage(MenuScreen* owner);
    int HandleEvent(const Message* m) override;
};

class BspFileListPage : public MenuPage {
public:
    static constexpr uint32_t kMaxFiles = 27;
    explicit BspFileListPage(MenuScreen* owner);
    int HandleEvent(const Message* m) override;
};

// The level list's button rectangle of entry i among n files (screen
// coordinates, before centring).
Rect LevelListButtonRect(uint32_t i, uint32_t n);
