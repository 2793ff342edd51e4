// The renderer page over the renderers the settings list, the renderer
// entry made at start-up, and the menu's answers to bad files, bad stored
// values and a display that fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "MenuFixture.h"
#include "core/UiText.h"
#include "gfx2d/GraphicServer.h"
#include "menu/ControlsPage.h"
#include "menu/PlainPages.h"
#include "menu/RendererPage.h"
#include "menu/SoundPage.h"
#include "os/BufferDisplay.h"
#include "os/MessageBox.h"
#include "os/Path.h"
#include "os/RegistryFile.h"
#include "platform/RendererChoice.h"
#include "widgets/SliderWidget.h"

namespace {

// Builds the sub-key names GL00, GL01 and so on, two digits with a leading zero: 7 gives "GL07".
// The list test compares button captions against these names, so they must match what
// WriteRenderers stores.
std::string SubKeyName(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "GL%02d", i);
    return name;
}

// Writes n renderer sub-keys, each naming a library.
void WriteRenderers(int n) {
    // The batch covers every write in the loop and ends when the function returns.
    Settings::Batch batch(gSettings);
    for (int i = 0; i < n; ++i) {
        // Each sub-key sits under "Renderer Status" and names the same library. Only the sub-key
        // name tells the entries apart.
        const SettingsKey key = gSettings.OpenSection(("Renderer Status\\" + SubKeyName(i)).c_str());
        gSettings.WriteString(key, "dll", "libGL.so.1");
    }
}

// Counts the non-null renderer buttons, which is how many entries the page built. Two sub-keys
// give 3: the software entry plus one per sub-key.
int32_t Entries(const RendererPage* page) {
    int32_t n = 0;
    for (TextButtonWidget* b : page->rendererButtons) n += b ? 1 : 0;
    return n;
}

// Returns the index of the one pressed entry. Suppose buttons 0 and 2 are pressed: button 0 sets
// 0, then button 2 finds at already set and gives -3.
int32_t Pressed(const RendererPage* page) {
    int32_t at = -2;
    for (int32_t i = 0; i < RendererPage::kEntries; ++i)
        if (page->rendererButtons[i] && page->rendererButtons[i]->GetPressed()) at = at == -2 ? i : -3;
    return at; // -2 none, -3 more than one
}

class RendererPageTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        // Saves the loader table, because cases clear loadLibrary. TearDown puts it back before
        // the base teardown, so later tests see the real loader.
        saved = gOpenGl;
    }
    void TearDown() override {
        gOpenGl = saved;
        MenuTest::TearDown();
    }
    OpenGlServices saved;
};

TEST_F(RendererPageTest, OneEntryPerSubKeyUpTo49) {
    struct Case {
        int subKeys;
        int32_t entries;
    } cases[] = {{0, 1}, {2, 3}, {49, 50}, {50, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subKeys);
        // Without the OpenGL renderer nothing is added to the list.
        gOpenGl.loadLibrary = nullptr;
        // Each case starts from an empty config directory, so the sub-keys of an earlier case do
        // not add up.
        std::filesystem::remove_all(temp / "config");
        PresetSettings([&] { WriteRenderers(c.subKeys); });
        RunMenu([&](ScriptedMenu& menu) {
            menu.Show(9);
            auto* page = dynamic_cast<RendererPage*>(menu.page.get());
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(Entries(page), c.entries);
            EXPECT_STREQ(page->rendererButtons[0]->GetText(), GetUiText(87));
            if (c.subKeys > 0) {
                EXPECT_STREQ(page->rendererButtons[1]->GetText(), SubKeyName(0).c_str());
            }
            EXPECT_EQ(Pressed(page), 0);
            // An event without an entry does nothing.
            menu.Send(MEV_RENDERER_FIRST + static_cast<uint32_t>(c.entries - 1));
            EXPECT_EQ(Pressed(page), 0);
            EXPECT_EQ(Stored("GameMode", "Renderer"), "0");
            // With the software entry alone, nothing can be chosen, so the case ends here.
            if (c.entries < 2) return;
            // The second sub-key, then the software renderer: one entry each time.
            menu.Send(MEV_RENDERER_FIRST + 1 < MEV_RENDERER_FIRST + static_cast<uint32_t>(c.entries - 1)
                              ? MEV_RENDERER_FIRST + 1
                              : MEV_RENDERER_FIRST);
            // With 3 or more entries, FIRST + 1 is below FIRST + entries - 1 and selects entry 2.
            // With exactly 2 entries, FIRST is sent and selects entry 1. The stored value is the
            // entry index.
            const int32_t chosen = c.entries > 2 ? 2 : 1;
            EXPECT_EQ(Pressed(page), chosen);
            EXPECT_EQ(Stored("GameMode", "Renderer"), std::to_string(chosen));
            // The software event goes back to entry 0 and stores "0".
            menu.Send(MEV_SOFTWARE_RENDERER);
            EXPECT_EQ(Pressed(page), 0);
            EXPECT_EQ(Stored("GameMode", "Renderer"), "0");
        });
    }
}

// The page takes 48 characters of a sub-key's name: a longer name ends
// the list there, later sub-keys included.
TEST_F(RendererPageTest, ASubKeyNameTooLongEndsTheList) {
    struct Case {
        size_t length;
        int32_t entries;
    } cases[] = {{48, 4}, {49, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        gOpenGl.loadLibrary = nullptr;
        std::filesystem::remove_all(temp / "config");
        // "GL01" plus length - 4 x's gives a name of exactly c.length characters. At 48 all three
        // sub-keys show, for 4 entries. At 49 the list stops after GL00, for 2 entries.
        const std::string name = "GL01" + std::string(c.length - 4, 'x');
        PresetSettings([&] {
            Settings::Batch batch(gSettings);
            for (const std::string& key : {std::string("GL00"), name, std::string("GL02")})
                gSettings.WriteString(gSettings.OpenSection(("Renderer Status\\" + key).c_str()), "dll", "libGL.so.1");
        });
        RunMenu([&](ScriptedMenu& menu) {
            menu.Show(9);
            auto* page = dynamic_cast<RendererPage*>(menu.page.get());
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(Entries(page), c.entries);
            if (c.entries > 2) {
                // The 48-character name shows whole, not cut short.
                EXPECT_EQ(page->rendererButtons[2]->GetText(), name);
            }
        });
    }
}

// The slider shows 15 minus the size. "7" shows 8 and "0" shows 15. Sizes below 0 show 15 and are
// stored back as "0"; sizes above 15 show 0 and are stored as "15". A renderer index outside the
// list, or one that is not a number, presses the software entry.
TEST_F(RendererPageTest, StoredChoiceAndSizeItCannotShow) {
    struct Case {
        const char* renderer;
        const char* size;
        int32_t pressed, slider;
        const char* sizeAfter;
    } cases[] = {
            {"1", "0", 1, 15, "0"},          {"99", "15", 0, 0, "15"}, {"-5", "-3", 0, 15, "0"},
            {"abc", "abc", 0, 15, "0"},      {"1", "7", 1, 8, "7"},    {"1", "-2147483648", 1, 15, "0"},
            {"1", "2147483647", 1, 0, "15"},
    };
    RunMenu([&](ScriptedMenu& menu) {
        // All cases share one menu run and the one sub-key written here. Each case overwrites the
        // two stored values of the one before.
        WriteRenderers(1);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.renderer) + " " + c.size);
            gSettings.WriteString("GameMode", "Renderer", c.renderer);
            gSettings.WriteString("GameMode", "Renderer Size", c.size);
            menu.Show(9);
            auto* page = dynamic_cast<RendererPage*>(menu.page.get());
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(Pressed(page), c.pressed);
            EXPECT_EQ(page->sizeSlider->GetValue(), c.slider);
            // Nothing is written until a choice is made ...
            if (std::string(c.renderer) != "abc") {
                EXPECT_EQ(Stored("GameMode", "Renderer"), c.renderer);
            }
            // ... and the size when the page is left.
            menu.Show(2);
            EXPECT_EQ(Stored("GameMode", "Renderer Size"), c.sizeAfter);
        }
    });
}

// The start-up entry appears only with a loader and an empty "Renderer Status". A user sub-key
// stays the only one.
TEST_F(RendererPageTest, StartUpListsOpenGlOnlyWhereNoRendererIsListed) {
    struct Case {
        bool builtIn;
        bool userKey;
        std::vector<std::string> want;
    } cases[] = {
            {true, false, {"OpenGL"}},
            {false, false, {}},
            {true, true, {"Mine"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.builtIn) + std::to_string(c.userKey));
        std::filesystem::remove_all(temp / "config");
        gOpenGl.loadLibrary = c.builtIn ? saved.loadLibrary : nullptr;
        // Sets a loader that returns false when the saved one is null, so the built-in cases
        // always have a non-null loadLibrary.
        if (!gOpenGl.loadLibrary && c.builtIn) gOpenGl.loadLibrary = [](const char*) { return false; };
        PresetSettings([&] {
            if (c.userKey) gSettings.WriteString(gSettings.OpenSection("Renderer Status\\Mine"), "dll", "mine.so");
        });
        OfferOpenGlRenderer();
        const SettingsKey section = gSettings.OpenSection("Renderer Status");
        EXPECT_EQ(gSettings.File().SubKeys(section.Path()), c.want);
        if (c.want == std::vector<std::string>{"OpenGL"}) {
            const SettingsKey gl = gSettings.OpenSubKey(section, "OpenGL");
            // The entry made at start-up names "opengl.dll" as its library.
            EXPECT_EQ(gSettings.File().Get(gl.Path(), "dll").text, "opengl.dll");
        }
    }
}

// --- Bad input -------------------------------------------------------

// The graphics file lacks what the menu draws: the box names that file.
TEST_F(MenuTest, WithoutItsPicturesTheMenuEndsTheProgramWithStatus34) {
    // The platform's small metaset has no set 7.
    RunProgram("");
    EXPECT_EQ(gStatus.GetCode(), ST_SCREEN_GRAPHICS);
    const std::vector<os::RecordedBox> boxes = os::TakeRecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_FALSE(std::string(gStatus.GetMessage()).empty());
    // The single box holds the status message, a newline, then the resolved path of gBmpSetPath.
    EXPECT_EQ(boxes[0].text, std::string(gStatus.GetMessage()) + "\n" + os::ResolvePath(gBmpSetPath));
}

TEST_F(MenuTest, AFailedLockAsksForAFullRefresh) {
    RunMenu([&](ScriptedMenu& menu) {
        // The queue is emptied first, so the one message read back can only come from the failed
        // lock.
        gMessageQueue.Clear();
        // Only the next lock fails, once; the redraw for the refresh locks normally.
        paced.FailNext(os::DisplayOp::Lock, 1, os::DisplayResult::Failed);
        EXPECT_EQ(menu.Redraw(), 0);
        Message m{};
        ASSERT_EQ(gMessageQueue.Get(&m), 1);
        EXPECT_EQ(m.type, EV_REFRESH);
        // The refresh then draws the whole frame.
        const size_t frames = paced.Frames().size();
        menu.OnEvent(&m);
        EXPECT_GT(paced.Frames().size(), frames);
    });
}

TEST_F(MenuTest, UnknownKeyNamesShowAsEmptySlots) {
    PresetSettings([] {
        gSettings.WriteString("Controls", "Command Walk Forward - Key1", "NoSuchKey");
        gSettings.WriteString("Controls", "Command Walk Forward - Key2", "A");
    });
    RunMenu([&](ScriptedMenu& menu) {
        menu.Show(8);
        auto* page = dynamic_cast<ControlsPage*>(menu.page.get());
        ASSERT_NE(page, nullptr);
        // The unknown name in Key1 becomes an empty slot, while A keeps its place in Key2.
        EXPECT_STREQ(page->keyLabels[0]->GetText(), "  A  ");
    });
}

TEST_F(MenuTest, ASettingsFileThatIsNoExportGivesDefaultsAndIsLeftAlone) {
    std::filesystem::create_directories(temp / "config");
    const std::string path = temp / "config/registry.reg";
    // This text is not in registry-export form, so every setting reads as its default; the rate
    // page then presses entry 1.
    const std::string text = "this is not a registry export\n\x01\x02\n";
    std::ofstream(path, std::ios::binary) << text;
    RunMenu([&](ScriptedMenu& menu) {
        menu.Show(5);
        auto* page = dynamic_cast<SoundPage*>(menu.page.get());
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->rateButtons[1]->GetPressed(), 1u);
        // A choice made on the page, and a visit to every page, must still leave the file
        // untouched. Page 11 is skipped and page 1 is shown in its place.
        ClickWidget(menu, page->rateButtons[2]);
        EXPECT_EQ(page->rateButtons[2]->GetPressed(), 1u);
        for (uint32_t id = 1; id <= 12; ++id) menu.Show(id == 11 ? 1 : id);
    });
    std::ifstream in(path, std::ios::binary);
    std::stringstream read;
    read << in.rdbuf();
    // The file is compared byte for byte after the menu has ended.
    EXPECT_EQ(read.str(), text);
}

} // namespace
