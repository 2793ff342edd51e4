// The menu in the whole program on the built demo data: a test either
// scripts keys and mouse events for the menu's own loop, or runs a script
// inside the live menu (graphics, sound and settings as the program has
// them) that drives pages and widgets directly.
#pragma once
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/MessageQueue.h"
#include "core/MessageTypes.h"
#include "core/Settings.h"
#include "core/StatusCode.h"
#include "menu/MenuPage.h"
#include "menu/MenuScreen.h"
#include "os/RegistryFile.h"
#include "os/headless/SyntheticEvents.h"
#include "support/LevelFixture.h"
#include "widgets/LabelWidget.h"
#include "widgets/TextButtonWidget.h"

// A menu screen that runs the test's script when it opens (message 800),
// then ends the program; without a script it is the menu as it is.
class ScriptedMenu : public MenuScreen {
public:
    using Script = std::function<void(ScriptedMenu&)>;
    ScriptedMenu(ScreenResult* r, Script s) : MenuScreen(r), script(std::move(s)) {}

    int OnEvent(const Message* m) override {
        if (m->type == MEV_OPENED && script) {
            Script s = std::move(script);
            script = nullptr;
            scriptRan = true;
            s(*this);
            // A script that started a level leaves the menu as it is.
            if (quitFlag) return 1;
            if (result) result->SetCode(ST_OK);
            quitFlag = 1;
            return 1;
        }
        const int handled = MenuScreen::OnEvent(m);
        if (page && (pagesShown.empty() || typeid(*page).name() != pagesShown.back()))
            pagesShown.push_back(typeid(*page).name());
        return handled;
    }

    // Replaces the page by page id, as a page's request would.
    void Show(uint32_t id) {
        page.reset();
        page = MakeMenuPage(id, this);
        Pump();
    }
    void Send(uint32_t type, int32_t a = 0) {
        const Message m{type, a, 0};
        OnEvent(&m);
    }
    // Handles what is queued and due, a few turns' worth (a row waiting for
    // a key re-posts its poll, due one menu wait later).
    void Pump(int turns = 40) {
        Message m;
        for (int i = 0; i < turns && gMessageQueue.Get(&m); ++i) OnEvent(&m);
    }
    void PointTo(int32_t x, int32_t y) { pointerWidget.MoveToScreen(x, y); }
    void Press(int32_t x, int32_t y) {
        PointTo(x, y);
        Send(EV_LEFT_BUTTON, 0x80);
        Pump();
    }
    void Release() {
        Send(EV_LEFT_BUTTON, 0);
        Pump();
    }
    void ClickAt(int32_t x, int32_t y) {
        Press(x, y);
        Release();
    }
    // The centre of the first widget of the page showing this text.
    Point CentreOf(const char* text) const;
    Widget* Find(const char* text) const;

    Script script;
    // The page classes in the order shown, over all visits.
    static inline std::vector<std::string> pagesShown;
    static inline bool scriptRan = false;
};

inline ScriptedMenu::Script gMenuScript;
inline ScriptedMenu* gLiveMenu = nullptr;

class MenuTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        if (IsSkipped()) return;
        gMenuScript = nullptr;
        gLiveMenu = nullptr;
        ScriptedMenu::pagesShown.clear();
        gPlatformServices.makeMenuScreen = [](ScreenResult* r) -> std::unique_ptr<Screen> {
            auto menu = std::make_unique<ScriptedMenu>(r, gMenuScript);
            gMenuScript = nullptr;
            gLiveMenu = menu.get();
            return menu;
        };
        translator.SetEventObserver([this](const SDL_Event& e) { mouse.Observe(e); });
    }
    void TearDown() override {
        translator.SetEventObserver(nullptr);
        gMenuScript = nullptr;
        gLiveMenu = nullptr;
        LevelTest::TearDown();
    }
    // Key presses one second apart, from `at`.
    uint32_t PushKeys(std::initializer_list<SDL_Scancode> keys, uint32_t at = 0) {
        for (SDL_Scancode key : keys) {
            source.Push(os::headless::KeyEvent(key, true), at += 1000);
            source.Push(os::headless::KeyEvent(key, false), at += 10);
        }
        return at;
    }
    // Runs the program with the script inside its first menu visit.
    int RunMenu(ScriptedMenu::Script script) {
        gMenuScript = std::move(script);
        const int result = RunAgain();
        EXPECT_TRUE(ScriptedMenu::scriptRan) << "the menu did not open";
        return result;
    }
    // A run of the program after an earlier one in the same test.
    int RunAgain(const std::string& arguments = "") {
        ResetStartupState();
        ScriptedMenu::scriptRan = false;
        return RunDemo(arguments);
    }
    // Settings the program will find: written under its own names.
    void PresetSettings(const std::function<void()>& write) {
        gSettings.SetNames("Tessaron", "ZOR Presentation");
        write();
    }
};

inline Widget* ScriptedMenu::Find(const char* text) const {
    for (uint32_t i = 0; i < widgets.Count(); ++i) {
        Widget* w = widgets[i];
        if (w->IsType(WT_TEXT_BUTTON) && std::string(static_cast<TextButtonWidget*>(w)->GetText()) == text) return w;
        if (w->IsType(WT_LABEL) && std::string(static_cast<LabelWidget*>(w)->GetText()) == text) return w;
    }
    return nullptr;
}

inline Point ScriptedMenu::CentreOf(const char* text) const {
    Widget* w = Find(text);
    if (!w) {
        ADD_FAILURE() << "no widget shows " << text;
        return Point{-100, -100};
    }
    Rect r{};
    w->GetScreenRect(&r);
    return Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// A stored value as the file holds it, "-" when there is none (reading
// through the store would write the default back).
inline std::string Stored(const char* section, const char* name) {
    const SettingsKey key = gSettings.OpenSection(section);
    const os::RegistryFile::Value v = gSettings.File().Get(key.Path(), name);
    return v.type == os::kRegString ? v.text : "-";
}

inline Point CentreOfWidget(const Widget* w) {
    Rect r{};
    w->GetScreenRect(&r);
    return Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

inline void ClickWidget(ScriptedMenu& menu, const Widget* w) {
    if (!w) {
        ADD_FAILURE() << "no widget to click";
        return;
    }
    const Point c = CentreOfWidget(w);
    menu.ClickAt(c.x, c.y);
}
