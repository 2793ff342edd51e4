// The recorder panel in the running program on the demo level: its keys
// through the panel's accelerator table, the pointer on its buttons and
// slider, the loop setting, and what recording and replay do to the walk.
#include <random>

#include "RecorderStream.h"
#include "gfx2d/GraphicServer.h"
#include "os/headless/SyntheticEvents.h"
#include "platform/AcceleratorTables.h"
#include "platform/KeyTables.h"
#include "support/LevelDriver.h"
#include "support/LevelFixture.h"
#include "support/QueuedMessages.h"
#include "support/TestClock.h"
#include "widgets/ButtonWidget.h"
#include "widgets/ProgressBarWidget.h"
#include "widgets/SliderWidget.h"

namespace {

constexpr uint8_t kKeyTurnRight = kKeyNum0; // the default "Turn Right" key

class Panel : public LevelTest {
protected:
    LevelDriver drive{paced, source, mouse};
    // Which of the six mode buttons are pressed, as a string of 0 and 1.
    static std::string Pressed(ScriptedLevel& l) {
        std::string s;
        for (ButtonWidget* b :
             {l.recordButton, l.playButton, l.pauseButton, l.stopButton, l.rewindButton, l.forwardButton})
            s += b && b->GetPressed() ? '1' : '0';
        return s;
    }
    // The pixel of the last presented frame at a screen point.
    uint16_t Shown(int32_t x, int32_t y) {
        const os::CapturedFrame& f = paced.Frames().back();
        return f.pixels[size_t(y) * size_t(f.width) + size_t(x)];
    }
    // Opens the panel in the first turns.
    void Open(ScriptedLevel& level) {
        level.RunTurn();
        drive.Key(level, SDL_SCANCODE_R, KMOD_LALT);
        ASSERT_EQ(level.recorder.panelShown, 1u);
    }
};

bool IsRed(uint16_t p) { return (p >> 11) > 20 && ((p >> 5) & 63) < 24; }

TEST_F(Panel, AltROpensThePanelAtTheBottomRightAndAltRClosesIt) {
    RunScript([&](ScriptedLevel& level) {
        level.RunTurn();
        EXPECT_EQ(gGame.acceleratorId, uint32_t(kAccelLevel));
        drive.Key(level, SDL_SCANCODE_R, KMOD_LALT);
        ASSERT_EQ(level.recorder.panelShown, 1u);
        EXPECT_EQ(gGame.acceleratorId, uint32_t(kAccelRecorder));
        EXPECT_EQ(GraphicServer::GetSetRefCount(4), 1);
        EXPECT_EQ(level.panelWidgets.Count(), 10u);
        EXPECT_EQ(level.recorder.GetState(), REC_IDLE) << "opening changes no state";
        Rect panel{};
        level.panelPicture->GetScreenRect(&panel);
        EXPECT_EQ(panel.right, 640 - 5);
        EXPECT_EQ(panel.bottom, 480 - 5);
        for (uint32_t i = 1; i < level.panelWidgets.Count(); ++i) {
            Rect r{};
            level.panelWidgets[i]->GetScreenRect(&r);
            EXPECT_TRUE(r.left >= panel.left && r.right <= panel.right && r.top >= panel.top &&
                        r.bottom <= panel.bottom)
                    << "widget " << i << " inside the panel";
        }
        EXPECT_EQ(level.panelProgress->GetMax(), 50000);
        EXPECT_EQ(level.panelSlider->GetMax(), 50000);
        // The next frame shows it: the red lamp at its left.
        level.RunTurn();
        EXPECT_TRUE(IsRed(Shown(level.panelX + 11, level.panelY + 12)));
        // A display-mode change reloads the panel's set once: still loaded
        // once, and the panel drawn from it.
        level.OnDisplayEvent(4);
        EXPECT_EQ(GraphicServer::GetSetRefCount(4), 1);
        level.RunTurn();
        EXPECT_TRUE(IsRed(Shown(level.panelX + 11, level.panelY + 12)));

        drive.Key(level, SDL_SCANCODE_R, KMOD_LALT);
        EXPECT_EQ(level.recorder.panelShown, 0u);
        EXPECT_EQ(gGame.acceleratorId, uint32_t(kAccelLevel));
        EXPECT_EQ(GraphicServer::GetSetRefCount(4), 0);
        EXPECT_EQ(level.panelWidgets.Count(), 0u);
        EXPECT_EQ(level.panelSlider, nullptr);
        level.RunTurn();
        EXPECT_FALSE(IsRed(Shown(level.panelX + 11, level.panelY + 12)));

        // Closing while recording goes back to idle; while paused it ends
        // the pause first: the pointer goes and the walk's clock moves on.
        drive.Key(level, SDL_SCANCODE_R, KMOD_LALT);
        drive.Key(level, SDL_SCANCODE_R);
        EXPECT_EQ(level.recorder.GetState(), REC_RECORD);
        drive.Key(level, SDL_SCANCODE_R, KMOD_LALT);
        EXPECT_EQ(level.recorder.GetState(), REC_IDLE);
        drive.Key(level, SDL_SCANCODE_R, KMOD_LALT);
        drive.Key(level, SDL_SCANCODE_SPACE);
        EXPECT_EQ(level.pointerMode, 1u);
        EXPECT_NE(level.freezeFrame, nullptr);
        const uint32_t simStart = level.simStart;
        os::Clock::Advance(1000);
        drive.Key(level, SDL_SCANCODE_R, KMOD_LALT);
        EXPECT_EQ(level.recorder.panelShown, 0u);
        EXPECT_EQ(level.recorder.GetState(), REC_IDLE);
        EXPECT_EQ(level.pointerMode, 0u);
        EXPECT_EQ(level.recorder.pauseHoldsPointer, 0u);
        EXPECT_FALSE(level.pointerWidget.IsVisible());
        EXPECT_EQ(level.freezeFrame, nullptr);
        EXPECT_GE(level.simStart - simStart, 1000u + 500u);
    });
}

TEST_F(Panel, TheKeysDriveTheRecorderAndItsButtons) {
    RunScript([&](ScriptedLevel& level) {
        // With the panel hidden R and S do nothing.
        level.RunTurn();
        drive.Key(level, SDL_SCANCODE_R);
        drive.Key(level, SDL_SCANCODE_S);
        EXPECT_EQ(level.recorder.GetState(), REC_IDLE);
        Open(level);
        drive.Key(level, SDL_SCANCODE_P);
        EXPECT_EQ(level.recorder.GetState(), REC_IDLE) << "nothing to play";
        EXPECT_EQ(Pressed(level), "000000");

        // R: a position at once, then one each S_SIM_PER_REC steps.
        drive.Key(level, SDL_SCANCODE_R);
        EXPECT_EQ(level.recorder.GetState(), REC_RECORD);
        EXPECT_EQ(Pressed(level), "100000");
        EXPECT_EQ(level.recorder.cursor, 1u);
        gGame.keyState[kKeyTurnRight] = 0x80;
        drive.Turns(level, 50);
        gGame.keyState[kKeyTurnRight] = 0;
        EXPECT_GT(level.recorder.cursor, 5u);
        EXPECT_EQ(level.panelProgress->GetValue(), int32_t(level.recorder.GetCursorOffset()));
        drive.Key(level, SDL_SCANCODE_C);
        EXPECT_EQ(level.recorder.GetState(), REC_RECORD) << "no clear while recording";
        drive.Key(level, SDL_SCANCODE_S);
        EXPECT_EQ(level.recorder.GetState(), REC_STOP);
        EXPECT_EQ(Pressed(level), "000100");
        const uint32_t records = RecordCount(level.recorder);

        // P plays from the first record; Space pauses, Space resumes.
        drive.Key(level, SDL_SCANCODE_P);
        EXPECT_EQ(level.recorder.GetState(), REC_PLAY);
        EXPECT_EQ(Pressed(level), "010000");
        drive.Turns(level, 10);
        drive.Key(level, SDL_SCANCODE_SPACE);
        EXPECT_EQ(level.recorder.GetState(), REC_PAUSE);
        EXPECT_EQ(Pressed(level), "001000");
        EXPECT_EQ(level.pointerMode, 1u);
        EXPECT_TRUE(level.pointerWidget.IsVisible());
        Point at{};
        level.pointerWidget.GetScreenPos(&at);
        EXPECT_EQ(at, (Point{level.panelX, level.panelY}));
        drive.Turns(level, 5);
        drive.Key(level, SDL_SCANCODE_SPACE);
        EXPECT_EQ(level.recorder.GetState(), REC_PLAY);
        EXPECT_EQ(Pressed(level), "010000");
        EXPECT_EQ(level.pointerMode, 0u);
        EXPECT_FALSE(level.pointerWidget.IsVisible());

        // B from play rewinds from here; F is refused while rewinding.
        drive.Key(level, SDL_SCANCODE_B);
        EXPECT_EQ(level.recorder.GetState(), REC_REWIND);
        EXPECT_EQ(Pressed(level), "000010");
        drive.Key(level, SDL_SCANCODE_F);
        EXPECT_EQ(level.recorder.GetState(), REC_REWIND);
        EXPECT_EQ(Pressed(level), "000010");
        drive.Turns(level, 200);
        EXPECT_EQ(level.recorder.GetState(), REC_STOP) << "the start ends the rewind";
        EXPECT_EQ(Pressed(level), "000100");
        drive.Key(level, SDL_SCANCODE_F);
        EXPECT_EQ(level.recorder.GetState(), REC_FAST_FORWARD);
        EXPECT_EQ(Pressed(level), "000001");
        drive.Turns(level, 200);
        EXPECT_EQ(level.recorder.GetState(), REC_STOP) << "the end ends the fast forward";
        EXPECT_EQ(RecordCount(level.recorder), records) << "replay consumes nothing";

        // L toggles the loop and its setting.
        drive.Key(level, SDL_SCANCODE_L);
        EXPECT_EQ(level.loopButton->GetPressed(), 1u);
        EXPECT_EQ(level.recorder.loop, 1u);
        EXPECT_EQ(gSettings.ReadInt("Recorder", "LoopMode", -1), 1);
        // C when stopped: empty, bar and slider at 0.
        drive.Key(level, SDL_SCANCODE_C);
        EXPECT_EQ(level.recorder.GetState(), REC_IDLE);
        EXPECT_EQ(RecordCount(level.recorder), 0u);
        EXPECT_EQ(level.panelProgress->GetValue(), 0);
        EXPECT_EQ(level.panelSlider->GetValue(), 0);
        EXPECT_TRUE(StreamIsWellFormed(level.recorder));
    });
}

TEST_F(Panel, TheButtonsTakeClicksOnlyWhileStoppedOrPaused) {
    RunScript([&](ScriptedLevel& level) {
        Open(level);
        drive.Key(level, SDL_SCANCODE_R);
        drive.Turns(level, 20);
        // Recording: a left-button message only sets the pointer's state.
        Message press{EV_LEFT_BUTTON, 0x80, 0}, release{EV_LEFT_BUTTON, 0, 0};
        Rect stop{};
        level.stopButton->GetScreenRect(&stop);
        level.pointerWidget.MoveToScreen(stop.left + 3, stop.top + 3);
        level.OnEvent(&press);
        EXPECT_EQ(level.pointerWidget.GetButton1(), 0x80u);
        EXPECT_EQ(level.stopButton->GetHighlight(), 0u);
        level.OnEvent(&release);
        level.RunTurn();
        EXPECT_EQ(level.recorder.GetState(), REC_RECORD);

        // Paused: a click on stop stops and the pointer stays; a click on
        // play leaves the pause and plays.
        drive.Key(level, SDL_SCANCODE_SPACE);
        ASSERT_EQ(level.pointerMode, 1u);
        drive.Click(level, *level.stopButton);
        EXPECT_EQ(level.recorder.GetState(), REC_STOP);
        EXPECT_EQ(Pressed(level), "000100");
        EXPECT_EQ(level.pointerMode, 1u);
        EXPECT_TRUE(level.pointerWidget.IsVisible());
        EXPECT_EQ(level.stopButton->GetHighlight(), 0u);
        // A press lights the button; moving off it with the button held
        // puts the light out, and a release elsewhere clicks nothing.
        Rect play{};
        level.playButton->GetScreenRect(&play);
        drive.PointAt(level, Point{play.left + 4, play.top + 4});
        drive.Button(level, true);
        EXPECT_EQ(level.playButton->GetHighlight(), 1u);
        drive.PointAt(level, Point{level.panelX + 2, level.panelY + 2});
        EXPECT_EQ(level.playButton->GetHighlight(), 0u);
        drive.Button(level, false);
        EXPECT_EQ(level.recorder.GetState(), REC_STOP);
        drive.Click(level, *level.playButton);
        EXPECT_EQ(level.recorder.GetState(), REC_PLAY);
        EXPECT_EQ(level.pointerMode, 0u);
        EXPECT_FALSE(level.pointerWidget.IsVisible());
    });
}

// After a clear or a stop inside a panel pause, a second pause keeps the
// freeze frame and the pause's clock; resuming it lets the walk go on.
TEST_F(Panel, APauseInsideAPanelPauseKeepsItsFreezeFrameAndClock) {
    RunScript([&](ScriptedLevel& level) {
        Open(level);
        drive.Key(level, SDL_SCANCODE_R);
        drive.Turns(level, 20);
        drive.Key(level, SDL_SCANCODE_SPACE);
        ASSERT_EQ(level.recorder.pauseHoldsPointer, 1u);
        Surface* frozen = level.freezeFrame;
        ASSERT_NE(frozen, nullptr);
        const uint32_t pausedAt = level.panelPauseStart;
        drive.Turns(level, 10);
        drive.Key(level, SDL_SCANCODE_C);
        EXPECT_EQ(level.recorder.GetState(), REC_IDLE);
        EXPECT_EQ(level.pointerMode, 1u) << "the pause still holds the pointer";
        drive.Key(level, SDL_SCANCODE_SPACE);
        EXPECT_EQ(level.recorder.GetState(), REC_PAUSE);
        EXPECT_EQ(level.freezeFrame, frozen);
        EXPECT_EQ(level.panelPauseStart, pausedAt);
        const uint32_t simStart = level.simStart;
        drive.Key(level, SDL_SCANCODE_SPACE);
        EXPECT_EQ(level.recorder.GetState(), REC_IDLE) << "nothing ran before this pause";
        EXPECT_EQ(level.pointerMode, 0u);
        EXPECT_EQ(level.freezeFrame, nullptr);
        EXPECT_GE(level.simStart - simStart, Now() - pausedAt) << "the whole panel pause is skipped";
        const int32_t steps = level.stepsDone;
        drive.Turns(level, 60);
        EXPECT_GT(level.stepsDone, steps) << "the walk goes on";
    });
}

TEST_F(Panel, TheSliderDragsWithinThirtyPixelsAndReplaySetsItBack) {
    RunScript([&](ScriptedLevel& level) {
        Open(level);
        drive.Key(level, SDL_SCANCODE_R);
        drive.Turns(level, 30);
        drive.Key(level, SDL_SCANCODE_SPACE);
        Rect r{};
        level.panelSlider->GetScreenRect(&r);
        const int32_t left = r.left, right = r.right;
        const int32_t y = (r.top + r.bottom) / 2;
        drive.PointAt(level, Point{(left + right) / 2, y});
        drive.Button(level, true);
        EXPECT_EQ(level.panelSlider->IsActive(), 1u);
        EXPECT_NEAR(level.panelSlider->GetValue(), 25000, 1500);
        // 30 pixels beside it the drag still follows; 31 ends it.
        drive.PointAt(level, Point{right + 30, y});
        EXPECT_EQ(level.panelSlider->IsActive(), 1u);
        EXPECT_EQ(level.panelSlider->GetValue(), 49999);
        drive.PointAt(level, Point{left - 30, y});
        EXPECT_EQ(level.panelSlider->IsActive(), 1u);
        EXPECT_EQ(level.panelSlider->GetValue(), 0);
        drive.PointAt(level, Point{left - 31, y});
        EXPECT_EQ(level.panelSlider->IsActive(), 0u);
        drive.PointAt(level, Point{right + 5, y});
        EXPECT_EQ(level.panelSlider->GetValue(), 0) << "no drag any more";
        drive.Button(level, false);
        EXPECT_EQ(level.recorder.GetState(), REC_PAUSE) << "the slider moves nothing";
        // The next replay turn shows the recorder's position again.
        drive.Key(level, SDL_SCANCODE_S);
        drive.Key(level, SDL_SCANCODE_P);
        level.RunTurn();
        EXPECT_EQ(level.panelSlider->GetValue(), int32_t(level.recorder.GetCursorOffset()));
    });
}

TEST_F(Panel, TheLoopSettingIsKeptAndAnyValueButZeroMeansOn) {
    const struct {
        const char* stored;
        uint32_t loop;
    } cases[] = {{nullptr, 0}, {"1", 1}, {"0", 0}, {"7", 1}, {"-2", 1}, {"loop", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(none)");
        gBeforeLevelStart = [&](ScriptedLevel&) {
            if (c.stored) gSettings.WriteString("Recorder", "LoopMode", c.stored);
        };
        RunScript([&](ScriptedLevel& level) {
            Open(level);
            EXPECT_EQ(level.loopButton->GetPressed(), c.loop);
            EXPECT_EQ(level.recorder.loop, c.loop);
            // The stored value is read, not rewritten.
            char text[64] = "";
            gSettings.ReadString("Recorder", "LoopMode", text, "none");
            EXPECT_STREQ(text, c.stored ? c.stored : "0");
            // L flips it and stores it; the next opening shows it.
            drive.Key(level, SDL_SCANCODE_L);
            drive.Key(level, SDL_SCANCODE_R, KMOD_LALT);
            drive.Key(level, SDL_SCANCODE_R, KMOD_LALT);
            EXPECT_EQ(level.loopButton->GetPressed(), 1 - c.loop);
            EXPECT_EQ(gSettings.ReadInt("Recorder", "LoopMode", -1), int32_t(1 - c.loop));
        });
        ResetStartupState();
        StartScreenDouble::ResetFirstRun();
    }
}

TEST_F(Panel, RecordingWritesAPositionEachFifthStepAndTheInfoPictureChanges) {
    RunScript([&](ScriptedLevel& level) {
        paced.frameMs = 0;
        Open(level);
        gSimulationParams.S_SIM_PER_SEC = 100;
        gSimulationParams.S_SIM_PER_REC = 5;
        level.lastRate = 100;
        drive.Key(level, SDL_SCANCODE_R);
        ASSERT_EQ(level.recorder.GetState(), REC_RECORD);
        // Steps 13 to 16: one record, after the third (global step 15).
        level.stepsDone = 13;
        level.simStart = Now() - 170;
        gControlParams.C_ANG_LR = 75.0f;
        gGame.keyState[kKeyTurnRight] = 0x80;
        Angles before;
        level.player->GetViewAngles(&before);
        const uint32_t cursor = level.recorder.cursor;
        level.Simulate();
        gGame.keyState[kKeyTurnRight] = 0;
        EXPECT_EQ(level.stepsDone, 17);
        ASSERT_EQ(level.recorder.cursor, cursor + 1);
        PositionRecord p;
        std::memcpy(&p, level.recorder.stream + level.recorder.index[cursor], sizeof p);
        EXPECT_EQ(uint16_t(p.angles.yaw - before.yaw), 3 * 75);
        EXPECT_EQ(level.panelSlider->GetValue(), int32_t(level.recorder.GetCursorOffset()));

        // The start stands in zone 0: entering writes button 0 shown,
        // staying nothing, leaving button 0 hidden.
        const auto lastButton = [&]() {
            ButtonRecord b;
            std::memcpy(&b, level.recorder.stream + level.recorder.index[level.recorder.cursor - 1], sizeof b);
            return b;
        };
        level.infoPicture.Hide();
        level.lastZoneCheckStep = 0;
        level.stepsDone = 20;
        level.CheckMediaZones();
        ASSERT_EQ(level.recorder.TypeAt(level.recorder.cursor - 1), REC_BUTTON);
        EXPECT_EQ(lastButton().button, 0u);
        EXPECT_EQ(lastButton().state, 1u);
        const uint32_t afterEntering = level.recorder.cursor;
        level.stepsDone = 40;
        level.CheckMediaZones();
        EXPECT_EQ(level.recorder.cursor, afterEntering);
        level.player->SetOrigin(-512, 256, 60);
        level.stepsDone = 60;
        level.CheckMediaZones();
        ASSERT_EQ(level.recorder.TypeAt(level.recorder.cursor - 1), REC_BUTTON);
        EXPECT_EQ(lastButton().state, 0u);
        EXPECT_TRUE(StreamIsWellFormed(level.recorder));
    });
}

TEST_F(Panel, AWalkRecordedAndReplayedComesBackToItsPlacesWithoutABurstAfter) {
    RunScript([&](ScriptedLevel& level) {
        Open(level);
        drive.Key(level, SDL_SCANCODE_R);
        Vector3 start;
        level.player->GetEyePosition(&start);
        gGame.keyState[gGame.bindings[0].keys[0]] = 0x80; // walk forward
        drive.Turns(level, 150);
        gGame.keyState[gGame.bindings[0].keys[0]] = 0;
        drive.Key(level, SDL_SCANCODE_S);
        Vector3 end;
        level.player->GetEyePosition(&end);
        ASSERT_GT(std::abs(end.x - start.x) + std::abs(end.y - start.y), 50.0f) << "the walk went somewhere";

        // Looping play for 60 s, then a stop: the walk goes on from there
        // without running the 60 s of steps.
        drive.Key(level, SDL_SCANCODE_L);
        drive.Key(level, SDL_SCANCODE_P);
        float nearest = 1e9f, farthest = 0;
        for (int i = 0; i < 6000; ++i) {
            drive.Turn(level);
            Vector3 eye;
            level.player->GetEyePosition(&eye);
            nearest = std::min(nearest, std::abs(eye.x - start.x) + std::abs(eye.y - start.y));
            farthest = std::max(farthest, std::abs(eye.x - start.x) + std::abs(eye.y - start.y));
        }
        EXPECT_EQ(level.recorder.GetState(), REC_PLAY) << "looping play never stops by itself";
        // Each loop comes back to the start (within the slide toward the
        // record after next) and reaches the end of the walk.
        EXPECT_LT(nearest, 5.0f);
        EXPECT_GT(farthest, 0.9f * (std::abs(end.x - start.x) + std::abs(end.y - start.y)));
        drive.Key(level, SDL_SCANCODE_S);
        const int32_t steps = level.stepsDone;
        drive.Turns(level, 2);
        EXPECT_LE(level.stepsDone - steps, 3);
    });
}

// Random panel messages with time between them: the stream keeps its
// shape whatever the order.
TEST_F(Panel, RandomPanelMessagesKeepTheStreamWellFormed) {
    RunScript([&](ScriptedLevel& level) {
        Open(level);
        std::mt19937 random(22);
        const uint32_t messages[] = {EV_REC_RECORD,       EV_REC_PLAY,  EV_REC_PAUSE, EV_REC_STOP, EV_REC_REWIND,
                                     EV_REC_FAST_FORWARD, EV_REC_CLEAR, EV_REC_LOOP,  EV_REC_PANEL};
        for (int i = 0; i < 1500; ++i) {
            const uint32_t type = messages[random() % std::size(messages)];
            // Closing and opening are rarer than the rest.
            if (type == EV_REC_PANEL && random() % 8) continue;
            Message m{type, 0, 0};
            level.OnEvent(&m);
            if (!level.recorder.panelShown) {
                Message open{EV_REC_PANEL, 0, 0};
                level.OnEvent(&open);
            }
            drive.Turns(level, int(random() % 12));
            ASSERT_TRUE(StreamIsWellFormed(level.recorder)) << "after message " << i << " (" << type << ")";
            ASSERT_LE(level.recorder.cursor, Recorder::kIndexSize - 1);
        }
    });
}

TEST_F(Panel, AFullRecorderStopsOncePerRefusedAppendAndTheWalkGoesOn) {
    RunScript([&](ScriptedLevel& level) {
        paced.frameMs = 0;
        Open(level);
        drive.Key(level, SDL_SCANCODE_R);
        ASSERT_EQ(level.recorder.GetState(), REC_RECORD);
        PositionRecord p;
        while (level.recorder.AppendPosition(&p)) {
        }
        ASSERT_TRUE(level.recorder.IsFull());
        const uint32_t records = RecordCount(level.recorder);
        TakeQueuedMessages();
        // Ten steps at one record each five: two refused appends.
        gSimulationParams.S_SIM_PER_SEC = 100;
        gSimulationParams.S_SIM_PER_REC = 5;
        level.lastRate = 100;
        level.stepsDone = 0;
        level.simStart = Now() - 100;
        gControlParams.C_ANG_LR = 75.0f;
        gGame.keyState[kKeyTurnRight] = 0x80;
        Angles before;
        level.player->GetAngles(&before);
        level.Simulate();
        gGame.keyState[kKeyTurnRight] = 0;
        Angles after;
        level.player->GetAngles(&after);
        EXPECT_EQ(uint16_t(after.yaw - before.yaw), 10 * 75) << "every step ran";
        int stops = 0;
        for (const Message& m : TakeQueuedMessages()) stops += m.type == EV_REC_STOP;
        EXPECT_EQ(stops, 2);
        // The stop is taken: no gap fits, nothing is lost or broken.
        gMessageQueue.PostCode(EV_REC_STOP);
        drive.Turn(level);
        EXPECT_EQ(level.recorder.GetState(), REC_STOP);
        EXPECT_EQ(RecordCount(level.recorder), records);
        EXPECT_TRUE(StreamIsWellFormed(level.recorder));
        // It replays to its end.
        drive.Key(level, SDL_SCANCODE_F);
        EXPECT_EQ(level.recorder.GetState(), REC_FAST_FORWARD);
        drive.Turns(level, 100);
        EXPECT_EQ(level.recorder.GetState(), REC_STOP);
    });
}

// Without the panel's pictures (a data file that lacks its set) Alt+R
// changes nothing and says why.
class PanelWithoutPictures : public HeadlessPlatform {};

TEST_F(PanelWithoutPictures, AltRReturnsZeroAndTheTableStays) {
    ScreenResult result;
    LevelScreen level{&result};
    gGame.SetAccelerators(kAccelLevel);
    Message m{EV_REC_PANEL, 0, 0};
    EXPECT_EQ(level.OnEvent(&m), 0);
    EXPECT_EQ(level.recorder.panelShown, 0u);
    EXPECT_EQ(level.panelWidgets.Count(), 0u);
    EXPECT_EQ(gGame.acceleratorId, uint32_t(kAccelLevel));
    EXPECT_NE(ReportText().find("Recorder panel: pixmap set 4 cannot be loaded"), std::string::npos) << ReportText();
    // The keys of the panel do nothing while it is hidden.
    for (uint32_t type : {EV_REC_RECORD, EV_REC_PLAY, EV_REC_PAUSE, EV_REC_LOOP}) {
        Message key{type, 0, 0};
        EXPECT_EQ(level.OnEvent(&key), 1);
    }
    EXPECT_EQ(level.recorder.GetState(), REC_IDLE);
    EXPECT_EQ(level.pointerMode, 1u) << "as the level left it";
    gGame.SetAccelerators(0);
}

} // namespace
