// Every page of the menu in the live program: what it shows, what its
// widgets store and change, and how it copes with bad stored values.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "MenuFixture.h"
#include "gfx2d/GraphicServer.h"
#include "menu/ControlsPage.h"
#include "menu/MousePage.h"
#include "menu/PreviewSlider.h"
#include "menu/RendererPage.h"
#include "menu/SoundPage.h"
#include "menu/VideoPage.h"
#include "platform/CdPlayer.h"
#include "platform/SoundSystem.h"
#include "core/UiText.h"
#include "menu/PlainPages.h"
#include "os/MusicDevice.h"
#include "os/RegistryFile.h"
#include "os/WindowMessage.h"
#include "platform/KeyTables.h"
#include "support/SavedGlobal.h"
#include "support/Pictures.h"
#include "widgets/SliderWidget.h"

namespace {

// The font a caption is drawn in: buttons in 6 on the plain and end
// pages, labels in 4 but for the quit question, and everything in 4 on
// the option pages and the level list.
int32_t CaptionFont(uint32_t page, bool label) {
    if ((page >= 5 && page <= 9) || page == 12) return 4;
    return label && page != 4 ? 4 : 6;
}

TEST_F(MenuTest, EveryPageShowsAndItsCaptionsFitTheirWidgets) {
    RunMenu([&](ScriptedMenu& menu) {
        for (uint32_t id = 1; id <= 12; ++id) {
            SCOPED_TRACE(id);
            menu.Show(id);
            ASSERT_NE(menu.page, nullptr);
            EXPECT_GT(menu.widgets.Count(), 0u);
            for (uint32_t i = 0; i < menu.widgets.Count(); ++i) {
                Widget* w = menu.widgets[i];
                const char* text = nullptr;
                if (w->IsType(WT_TEXT_BUTTON)) text = static_cast<TextButtonWidget*>(w)->GetText();
                if (w->IsType(WT_LABEL)) text = static_cast<LabelWidget*>(w)->GetText();
                if (!text) continue;
                int32_t tw = 0, th = 0;
                GraphicServer::PushFont(CaptionFont(id, w->IsType(WT_LABEL)));
                GraphicServer::MeasureTextExact(text, &tw, &th, -1);
                GraphicServer::PopTextState();
                Rect r{};
                w->GetScreenRect(&r);
                EXPECT_LE(tw + 6, r.right - r.left) << text;
                EXPECT_GE(r.left, 0) << text;
                EXPECT_LE(r.right, 640) << text;
                EXPECT_GE(r.top, 0) << text;
                EXPECT_LE(r.bottom, 480) << text;
            }
            menu.Send(EV_REFRESH);
            if (!paced.Frames().empty()) {
                EXPECT_TRUE(KeepFrame("menu_page" + std::to_string(id) + ".bmp", paced.Frames().back()));
            }
        }
    });
}

template <typename P>
P* PageAs(ScriptedMenu& menu) {
    auto* p = dynamic_cast<P*>(menu.page.get());
    EXPECT_NE(p, nullptr);
    return p;
}

// Escape, Enter and the first closing button lead every option page back
// to the configuration page, the second closing button to the main page.
TEST_F(MenuTest, OptionPagesCloseToTheConfigurationOrTheMainPage) {
    struct Case {
        uint32_t message;
        bool toMain;
    } cases[] = {{EV_ESCAPE, false}, {EV_ENTER, false}, {MEV_BACK_TO_CONFIGURATION, false}, {MEV_MAIN_MENU, true}};
    RunMenu([&](ScriptedMenu& menu) {
        for (uint32_t id = 5; id <= 9; ++id)
            for (const Case& c : cases) {
                SCOPED_TRACE(std::to_string(id) + " " + std::to_string(c.message));
                menu.Show(id);
                menu.Send(c.message);
                menu.Pump();
                if (c.toMain) {
                    EXPECT_NE(dynamic_cast<MainMenuPage*>(menu.page.get()), nullptr);
                } else {
                    EXPECT_NE(dynamic_cast<ConfigurationPage*>(menu.page.get()), nullptr);
                }
            }
    });
}

// --- Sound page --------------------------------------------------------

TEST_F(MenuTest, SoundPageShowsTheStoredRateAndKeepsItUntilOneIsChosen) {
    struct Case {
        const char* stored; // null: none stored
        int pressed;        // -1: none
    } cases[] = {{nullptr, 1}, {"0", 0}, {"2", 2}, {"5", 2}, {"-1", 0}, {"abc", 1}};
    RunMenu([&](ScriptedMenu& menu) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.stored ? c.stored : "none");
            if (c.stored) gSettings.WriteString("Sound Status", "Sample Rate", c.stored);
            menu.Show(5);
            auto* page = PageAs<SoundPage>(menu);
            for (int i = 0; i < 3; ++i) EXPECT_EQ(page->rateButtons[i]->GetPressed(), i == c.pressed ? 1u : 0u) << i;
            if (c.stored && std::string(c.stored) != "abc") {
                EXPECT_EQ(Stored("Sound Status", "Sample Rate"), c.stored);
            }
        }
        // The three buttons are one choice.
        auto* page = PageAs<SoundPage>(menu);
        for (int chosen : {2, 0, 1}) {
            ClickWidget(menu, page->rateButtons[chosen]);
            for (int i = 0; i < 3; ++i) EXPECT_EQ(page->rateButtons[i]->GetPressed(), i == chosen ? 1u : 0u);
            EXPECT_EQ(Stored("Sound Status", "Sample Rate"), std::to_string(chosen));
        }
    });
}

// The stored sound volume is brought into 0..256 as it is read, with a
// report line.
TEST_F(MenuTest, AStoredSoundVolumeOutsideItsRangeIsBroughtIntoItWithALine) {
    const struct {
        const char* stored;
        uint32_t used;
    } cases[] = {{"999", 256}, {"-5", 0}, {"100", 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        const size_t reportBefore = ReportText().size();
        PresetSettings([&] { gSettings.WriteString("Sound Status", "Sound Volume", c.stored); });
        RunMenu([&](ScriptedMenu&) {
            ASSERT_TRUE(gSound.initialised);
            EXPECT_EQ(gSound.GetVolume(), c.used);
        });
        const bool outside = c.used != uint32_t(std::atoi(c.stored));
        EXPECT_EQ(ReportText().find("Settings: value \"Sound Volume\"", reportBefore) != std::string::npos, outside);
    }
}

TEST_F(MenuTest, SoundPageSlidersSwitchesAndThePreview) {
    RunMenu([&](ScriptedMenu& menu) {
        ASSERT_TRUE(gSound.initialised);
        menu.Show(5);
        auto* page = PageAs<SoundPage>(menu);
        EXPECT_EQ(page->cdVolumeSlider->GetMax(), 33);
        EXPECT_EQ(page->effectsVolumeSlider->GetMax(), 256);

        // Pressed at the left end: volume 0 at once, the preview loops.
        Rect r{};
        page->effectsVolumeSlider->GetScreenRect(&r);
        const int32_t y = (r.top + r.bottom) / 2;
        menu.Press(r.left, y);
        EXPECT_EQ(page->effectsVolumeSlider->GetValue(), 0);
        EXPECT_EQ(gSound.GetVolume(), 0u);
        EXPECT_EQ(Stored("Sound Status", "Sound Volume"), "0");
        EXPECT_NE(page->effectsVolumeSlider->previewChannel, nullptr);
        // Dragged to the right end, within the 30-pixel band beyond it.
        menu.Send(EV_MOUSE_MOVE, r.right + 20 - r.left);
        menu.Pump();
        EXPECT_EQ(page->effectsVolumeSlider->GetValue(), 255);
        EXPECT_EQ(gSound.GetVolume(), 255u);
        EXPECT_EQ(Stored("Sound Status", "Sound Volume"), "255");
        EXPECT_TRUE(page->effectsVolumeSlider->IsActive());
        // Beyond the band the drag ends and the preview stops.
        menu.Send(EV_MOUSE_MOVE, 40);
        menu.Pump();
        EXPECT_FALSE(page->effectsVolumeSlider->IsActive());
        EXPECT_EQ(page->effectsVolumeSlider->previewChannel, nullptr);
        menu.Release();

        // The CD slider reaches 32, the mixer's top.
        page->cdVolumeSlider->GetScreenRect(&r);
        menu.ClickAt(r.right - 1, (r.top + r.bottom) / 2);
        EXPECT_EQ(page->cdVolumeSlider->GetValue(), 32);

        // CD music: live and stored at once.
        const uint32_t cd = gCdPlayer.enabled;
        ClickWidget(menu, page->cdMusicButton);
        EXPECT_EQ(gCdPlayer.enabled, cd ? 0u : 1u);
        EXPECT_EQ(page->cdMusicButton->GetPressed(), gCdPlayer.enabled);
        EXPECT_EQ(Stored("Sound Status", "Play CDAudio Music"), cd ? "0" : "1");
        ClickWidget(menu, page->cdMusicButton);
        EXPECT_EQ(gCdPlayer.enabled, cd);

        // The 3-D choice waits for the menu's end.
        const uint32_t before = menu.use3DSound;
        const std::string stored = Stored("Sound Status", "Use 3DSound");
        ClickWidget(menu, page->sound3DButton);
        EXPECT_EQ(menu.use3DSound, before ? 0u : 1u);
        EXPECT_EQ(Stored("Sound Status", "Use 3DSound"), stored);
        // A second visit shows the choice, not the sound system's old flag.
        menu.Show(5);
        EXPECT_EQ(PageAs<SoundPage>(menu)->sound3DButton->GetPressed(), menu.use3DSound);
    });
    EXPECT_EQ(Stored("Sound Status", "Use 3DSound"), "1");
}

TEST_F(MenuTest, ThePreviewSliderGoneStopsItsLoop) {
    RunMenu([&](ScriptedMenu& menu) {
        menu.Show(5);
        auto* page = PageAs<SoundPage>(menu);
        Rect r{};
        page->effectsVolumeSlider->GetScreenRect(&r);
        menu.Press((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        SoundChannel* loop = page->effectsVolumeSlider->previewChannel;
        ASSERT_NE(loop, nullptr);
        EXPECT_NE(loop->playing, 0u);
        // Escape while the button is held: the page goes, and its loop.
        menu.Send(EV_ESCAPE);
        menu.Pump();
        EXPECT_NE(dynamic_cast<ConfigurationPage*>(menu.page.get()), nullptr);
        EXPECT_EQ(loop->playing, 0u);
    });
}

// The preview pauses enabled CD music for the drag and resumes it after,
// also after a click elsewhere when no preview played; disabled music is
// left alone.
TEST_F(MenuTest, ThePreviewPausesEnabledCdMusicForTheDrag) {
    RunMenu([&](ScriptedMenu& menu) {
        // The demo's tracks, whatever directory an earlier run left the
        // player's device on.
        ASSERT_NE(SharedAudio().GetMixer(), nullptr);
        os::MusicDevice music(SharedAudio().GetMixer(), buildDir + "/cdaudio");
        // Gives the player its device back, also after a failed assertion.
        struct Restore {
            os::MusicDevice* device = gCdPlayer.Device();
            uint32_t enabled = gCdPlayer.enabled;
            ~Restore() {
                gCdPlayer.Stop();
                gCdPlayer.enabled = enabled;
                gCdPlayer.SetDevice(device);
                gCdPlayer.Init();
            }
        } restore;
        gCdPlayer.SetDevice(&music);
        gCdPlayer.Init();
        gCdPlayer.SetEnabled(1);
        gCdPlayer.PlayTrack(1);
        ASSERT_EQ(gCdPlayer.state, CdPlayer::kPlaying) << "the demo's track directory plays";
        menu.Show(5);
        auto* page = PageAs<SoundPage>(menu);
        Rect r{};
        page->effectsVolumeSlider->GetScreenRect(&r);
        const int32_t x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
        menu.Press(x, y);
        EXPECT_EQ(gCdPlayer.state, CdPlayer::kPaused);
        menu.Release();
        EXPECT_EQ(gCdPlayer.state, CdPlayer::kResumed);

        gCdPlayer.Pause();
        ClickWidget(menu, page->rateButtons[1]);
        EXPECT_EQ(page->effectsVolumeSlider->previewChannel, nullptr);
        EXPECT_EQ(gCdPlayer.state, CdPlayer::kResumed);

        // Disabled (the device left open): neither paused nor resumed.
        gCdPlayer.enabled = 0;
        menu.Press(x, y);
        EXPECT_NE(page->effectsVolumeSlider->previewChannel, nullptr);
        EXPECT_EQ(gCdPlayer.state, CdPlayer::kResumed);
        gCdPlayer.Pause();
        menu.Release();
        EXPECT_EQ(gCdPlayer.state, CdPlayer::kPaused);
    });
}

// --- Video page --------------------------------------------------------

uint32_t PressedModes(const VideoPage* page) {
    uint32_t n = 0;
    for (uint32_t i = 0; i < VideoPage::kWidths; ++i) {
        if (page->fullScreenButtons[i] && page->fullScreenButtons[i]->GetPressed()) ++n;
        if (page->windowButtons[i] && page->windowButtons[i]->GetPressed()) ++n;
    }
    return n;
}

TEST_F(MenuTest, VideoPageOneModePressedAfterAnyClick) {
    RunMenu([&](ScriptedMenu& menu) {
        menu.Show(6);
        auto* page = PageAs<VideoPage>(menu);
        ASSERT_NE(page->fullScreenButtons[2], nullptr);
        ASSERT_NE(page->windowButtons[2], nullptr) << "the headless desktop hosts a window";
        for (int window = 0; window < 2; ++window)
            for (uint32_t i = 0; i < VideoPage::kWidths; ++i) {
                TextButtonWidget* b = window ? page->windowButtons[i] : page->fullScreenButtons[i];
                if (!b) continue;
                SCOPED_TRACE(VideoPage::kWidth[i]);
                ClickWidget(menu, b);
                EXPECT_EQ(b->GetPressed(), 1u);
                EXPECT_EQ(PressedModes(page), 1u);
                EXPECT_EQ(Stored("GameMode", "Game In Window"), window ? "1" : "0");
                EXPECT_EQ(Stored("GameMode", "Game Resolution"), std::to_string(VideoPage::kWidth[i]));
            }
        // The two switches.
        for (TextButtonWidget* b : {page->tripleBufferButton, page->softBufferButton}) {
            const uint32_t was = b->GetPressed();
            ClickWidget(menu, b);
            EXPECT_EQ(b->GetPressed(), was ? 0u : 1u);
        }
        EXPECT_EQ(Stored("GameMode", "Variant 2:1"), page->tripleBufferButton->GetPressed() ? "1" : "0");
        EXPECT_EQ(Stored("GameMode", "SoftBuffer Variant"), page->softBufferButton->GetPressed() ? "1" : "0");
    });
}

TEST_F(MenuTest, VideoPageWithStoredValuesItCannotShow) {
    RunMenu([&](ScriptedMenu& menu) {
        // A resolution no mode has: the 640 full-screen mode is marked,
        // nothing is written.
        gSettings.WriteString("GameMode", "Game In Window", "0");
        gSettings.WriteString("GameMode", "Game Resolution", "1000");
        menu.Show(6);
        auto* page = PageAs<VideoPage>(menu);
        EXPECT_EQ(page->fullScreenButtons[2]->GetPressed(), 1u);
        EXPECT_EQ(PressedModes(page), 1u);
        EXPECT_EQ(Stored("GameMode", "Game Resolution"), "1000");

        // A window on a desktop too small for one: back to full screen,
        // and no windowed group.
        SavedGlobal<os::DisplayRect> savedWorkArea{gGame.workArea};
        gGame.workArea.right = 640;
        gGame.workArea.bottom = 480;
        gSettings.WriteString("GameMode", "Game In Window", "1");
        gSettings.WriteString("GameMode", "Game Resolution", "800");
        menu.Show(6);
        page = PageAs<VideoPage>(menu);
        EXPECT_EQ(Stored("GameMode", "Game In Window"), "0");
        EXPECT_EQ(menu.Find(GetUiText(46)), nullptr);
        for (TextButtonWidget* b : page->windowButtons) EXPECT_EQ(b, nullptr);
        EXPECT_EQ(page->fullScreenButtons[3]->GetPressed(), 1u);
    });
}

// --- Mouse page --------------------------------------------------------

TEST_F(MenuTest, MousePageSpeedAndButtons) {
    RunMenu([&](ScriptedMenu& menu) {
        const int32_t w = TrackWidth();
        struct Case {
            float speed;
            int32_t value;
        } cases[] = {{0.5f, 0}, {0.2f, 0}, {1.0f, w / 2}, {1.5f, 239}, {9.0f, 239}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.speed);
            gGame.mouseSpeed = c.speed;
            menu.Show(7);
            EXPECT_EQ(PageAs<MousePage>(menu)->speedSlider->GetValue(), c.value);
        }
        auto* page = PageAs<MousePage>(menu);
        Rect r{};
        page->speedSlider->GetScreenRect(&r);
        const int32_t y = (r.top + r.bottom) / 2;
        menu.ClickAt(r.left, y);
        EXPECT_EQ(gGame.mouseSpeed, 0.5f);
        menu.ClickAt(r.right - 1, y);
        EXPECT_FLOAT_EQ(gGame.mouseSpeed, 239.0f / (w - 1) + 0.5f);
        // The value read back gives the speed it came from, within a step.
        for (float s : {0.5f, 0.75f, 1.0f, 1.25f}) {
            const int32_t v = MousePage::SpeedToValue(s, w);
            EXPECT_NEAR(MousePage::ValueToSpeed(v, w), s, 1.0 / (w - 1) + 1e-6) << s;
        }

        const uint32_t reversed = gGame.reverseMouseButtons;
        ClickWidget(menu, page->reverseButtonsButton);
        EXPECT_EQ(gGame.reverseMouseButtons, reversed ? 0u : 1u);
        EXPECT_EQ(Stored("Mouse Status", "Reverse Mouse Buttons"), reversed ? "0" : "1");
        gGame.reverseMouseButtons = reversed;
        gGame.mouseSpeed = 1.0f;
    });
}

// --- Controls page -----------------------------------------------------

std::string KeyValue(int32_t row, int slot) {
    char name[128];
    BindingValueName(name, ActionTable[row].name, slot);
    return Stored("Controls", name);
}

std::vector<std::string> RowKeys(int32_t row) {
    std::vector<std::string> keys;
    for (uint8_t k : gGame.bindings[row].keys) keys.push_back(KeyCodeToName(k));
    return keys;
}

// Holds a key down, as the window procedure marks it, while the waiting
// row polls the given number of times (one poll per menu wait).
void HoldKey(ScriptedMenu& menu, const char* name, int polls = 1) {
    const uint32_t code = KeyNameToCode(name);
    gGame.keyState[code] = 0x80;
    for (int i = 0; i < polls; ++i) {
        os::Clock::Advance(MenuScreen::kTurnWaitMs);
        menu.Pump(3);
    }
    gGame.keyState[code] = 0;
}

constexpr int32_t kStrafeLeft = 4, kTurnRight = 3, kWalkForward = 0, kMouseLook = 9;

TEST_F(MenuTest, ControlsPageCapturesKeysIntoTheSelectedRow) {
    RunMenu([&](ScriptedMenu& menu) {
        menu.Show(8);
        auto* page = PageAs<ControlsPage>(menu);
        menu.Send(MEV_KEY_DEFAULTS);
        using Keys = std::vector<std::string>;

        // Bind: A goes to the first empty slot; held longer it changes nothing.
        menu.Send(MEV_ROW_FIRST + kStrafeLeft);
        EXPECT_EQ(page->selectedRow, kStrafeLeft);
        EXPECT_EQ(page->rowButtons[kStrafeLeft]->GetPressed(), 1u);
        EXPECT_EQ(gAccelerators, nullptr) << "a waiting row sees the arrow and page keys";
        HoldKey(menu, "A");
        EXPECT_EQ(RowKeys(kStrafeLeft), (Keys{"Left", "A", ""}));
        EXPECT_EQ(KeyValue(kStrafeLeft, 1), "A");
        EXPECT_STREQ(page->keyLabels[kStrafeLeft]->GetText(), "Left  A  ");
        HoldKey(menu, "A", 5);
        EXPECT_EQ(RowKeys(kStrafeLeft), (Keys{"Left", "A", ""}));
        // Up, an accelerator of the menu, is captured too; Escape never is.
        HoldKey(menu, "Up");
        EXPECT_EQ(RowKeys(kStrafeLeft), (Keys{"Left", "A", "Up"}));
        EXPECT_EQ(RowKeys(kWalkForward), (Keys{"", "", ""})) << "Up left the row that had it";
        EXPECT_EQ(KeyValue(kWalkForward, 0), "");
        // A fourth key on a full row is ignored and nothing is written.
        HoldKey(menu, "B");
        EXPECT_EQ(RowKeys(kStrafeLeft), (Keys{"Left", "A", "Up"}));

        // Escape takes the last key off, and again.
        menu.Send(EV_ESCAPE);
        EXPECT_EQ(RowKeys(kStrafeLeft), (Keys{"Left", "A", ""}));
        EXPECT_EQ(KeyValue(kStrafeLeft, 2), "");
        menu.Send(EV_ESCAPE);
        EXPECT_EQ(RowKeys(kStrafeLeft), (Keys{"Left", "", ""}));
        EXPECT_EQ(KeyValue(kStrafeLeft, 1), "");
        EXPECT_NE(dynamic_cast<ControlsPage*>(menu.page.get()), nullptr) << "Escape with a row stays";
        // Enter with a row selected stays too.
        menu.Send(EV_ENTER);
        EXPECT_NE(dynamic_cast<ControlsPage*>(menu.page.get()), nullptr);

        // Stealing: row 3 full, its first key taken by row 0.
        menu.Send(MEV_ROW_FIRST + kTurnRight);
        HoldKey(menu, "B");
        HoldKey(menu, "C");
        EXPECT_EQ(RowKeys(kTurnRight), (Keys{"Num0", "B", "C"}));
        menu.Send(MEV_ROW_FIRST + kWalkForward);
        HoldKey(menu, "Num0");
        EXPECT_EQ(RowKeys(kWalkForward), (Keys{"Num0", "", ""}));
        EXPECT_EQ(RowKeys(kTurnRight), (Keys{"B", "C", ""}));
        EXPECT_EQ(KeyValue(kTurnRight, 0), "B");
        EXPECT_EQ(KeyValue(kTurnRight, 1), "C");
        EXPECT_EQ(KeyValue(kTurnRight, 2), "");
        EXPECT_STREQ(page->keyLabels[kTurnRight]->GetText(), "B  C  ");

        // A right click inside the selected row's label binds RMouse; a
        // left click elsewhere is an ordinary click.
        const Point label = CentreOfWidget(page->keyLabels[kWalkForward]);
        menu.PointTo(label.x, label.y);
        menu.Send(EV_RIGHT_BUTTON, 0x80);
        menu.Send(EV_RIGHT_BUTTON, 0);
        EXPECT_EQ(RowKeys(kWalkForward), (Keys{"Num0", "RMouse", ""}));
        EXPECT_EQ(RowKeys(kMouseLook), (Keys{"Z", "", ""}));
        // A key message reads the key state at once, before the next poll.
        gGame.keyState[KeyNameToCode("D")] = 0x80;
        menu.Send(EV_KEY, os::VK_D);
        gGame.keyState[KeyNameToCode("D")] = 0;
        EXPECT_EQ(RowKeys(kWalkForward), (Keys{"Num0", "RMouse", "D"}));
        // Leaving the selection: the accelerators are back.
        ClickWidget(menu, page->useMouseButton);
        EXPECT_EQ(page->selectedRow, -1);
        EXPECT_NE(gAccelerators, nullptr);
        for (TextButtonWidget* b : page->rowButtons) EXPECT_EQ(b->GetPressed(), 0u);
        ClickWidget(menu, page->useMouseButton);

        // The defaults button: all eleven rows, 33 values.
        ClickWidget(menu, menu.Find(GetUiText(85)));
        EXPECT_EQ(RowKeys(kWalkForward), (Keys{"Up", "", ""}));
        EXPECT_EQ(RowKeys(kMouseLook), (Keys{"Z", "RMouse", ""}));
        for (int32_t row = 0; row < ControlsPage::kRows; ++row)
            for (int slot = 0; slot < 3; ++slot)
                EXPECT_EQ(KeyValue(row, slot), KeyCodeToName(ActionTable[row].keys[slot])) << row << " " << slot;
        // Without a selection Escape leaves.
        menu.Send(EV_ESCAPE);
        menu.Pump();
        EXPECT_NE(dynamic_cast<ConfigurationPage*>(menu.page.get()), nullptr);
    });
}

TEST_F(MenuTest, ControlsPageSwitchesAndRowTen) {
    RunMenu([&](ScriptedMenu& menu) {
        menu.Show(8);
        auto* page = PageAs<ControlsPage>(menu);
        EXPECT_STREQ(page->rowButtons[10]->GetText(), GetUiText(75));
        EXPECT_EQ(page->rowButtons[10]->GetEvent(), MEV_ROW_SWIM_UP);
        const uint32_t use = gGame.useMouseControl, reverse = gGame.reverseMouseUpDown;
        ClickWidget(menu, page->useMouseButton);
        ClickWidget(menu, page->reverseUpDownButton);
        EXPECT_EQ(gGame.useMouseControl, use ? 0u : 1u);
        EXPECT_EQ(gGame.reverseMouseUpDown, reverse ? 0u : 1u);
        EXPECT_EQ(Stored("Controls", "Use Mouse Control"), use ? "0" : "1");
        EXPECT_EQ(Stored("Controls", "Reverse Mouse Direction Up/Down"), reverse ? "0" : "1");
        gGame.useMouseControl = use;
        gGame.reverseMouseUpDown = reverse;
        // A row left waiting when the page goes gives the accelerators back.
        menu.Send(MEV_ROW_SWIM_UP);
        EXPECT_EQ(gAccelerators, nullptr);
        menu.Show(1);
        EXPECT_NE(gAccelerators, nullptr);
    });
}

} // namespace
