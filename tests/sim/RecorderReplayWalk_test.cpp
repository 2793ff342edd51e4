// A walk recorded and replayed on SDL's offscreen video, on the fake clock
// with keys pushed as SDL events, the recorder panel shown; the frames are
// kept as pictures (recorder_replay_*.bmp) when asked for.
#include "OffscreenWalk.h"
#include "support/Needs.h"

#include <cmath>

namespace {

// Turns until the replay has stopped (at most 20 s of the walk's clock).
void TurnsUntilStopped(ScriptedLevel& level) {
    const uint32_t until = os::Clock::TimeGetTime() + 20000;
    while (level.recorder.IsReplaying() && int32_t(os::Clock::TimeGetTime() - until) < 0) WalkTurn(level);
}

float Distance(const Vector3& a, const Vector3& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

TEST_F(LevelTest, AWalkRecordedAndReplayedOnOffscreenSdl) {
    if (!StartOffscreenVideo()) SKIP_MISSING() << "no SDL video: " << SDL_GetError();
    SdlProgramWindow sdl(WalkClock::Fake);
    bool done = false;
    RunScript([&](ScriptedLevel& level) {
        TurnsFor(level, 200);
        StrokeKey(SDL_SCANCODE_R, KMOD_LALT);
        TurnsFor(level, 100);
        ASSERT_EQ(level.recorder.panelShown, 1u);
        Vector3 start, end;
        level.player->GetEyePosition(&start);
        StrokeKey(SDL_SCANCODE_R);
        TurnsFor(level, 100);
        ASSERT_EQ(level.recorder.GetState(), REC_RECORD);
        // Up the hall and a turn to the right.
        PushKey(SDL_SCANCODE_UP, true);
        TurnsFor(level, 500);
        PushKey(SDL_SCANCODE_RIGHT, true);
        TurnsFor(level, 300);
        PushKey(SDL_SCANCODE_RIGHT, false);
        PushKey(SDL_SCANCODE_UP, false);
        TurnsFor(level, 200);
        level.player->GetEyePosition(&end);
        SaveFrame("recorder_replay_recorded.bmp");
        StrokeKey(SDL_SCANCODE_S);
        TurnsFor(level, 100);
        ASSERT_EQ(level.recorder.GetState(), REC_STOP);
        ASSERT_GT(Distance(start, end), 50.0f);

        // Play: first at the start, then on the way, then at the end.
        StrokeKey(SDL_SCANCODE_P);
        TurnsFor(level, 80);
        ASSERT_EQ(level.recorder.GetState(), REC_PLAY);
        SaveFrame("recorder_replay_start.bmp");
        TurnsFor(level, 500);
        SaveFrame("recorder_replay_middle.bmp");
        TurnsUntilStopped(level);
        EXPECT_EQ(level.recorder.GetState(), REC_STOP) << "the end stops the replay";
        Vector3 eye;
        level.player->GetEyePosition(&eye);
        EXPECT_LT(Distance(eye, end), 10.0f);
        SaveFrame("recorder_replay_end.bmp");
        // Fast forward to the end again.
        StrokeKey(SDL_SCANCODE_F);
        TurnsFor(level, 50);
        EXPECT_EQ(level.recorder.GetState(), REC_FAST_FORWARD);
        TurnsUntilStopped(level);
        EXPECT_EQ(level.recorder.GetState(), REC_STOP);
        StrokeKey(SDL_SCANCODE_R, KMOD_LALT);
        TurnsFor(level, 100);
        EXPECT_EQ(level.recorder.panelShown, 0u);
        StrokeKey(SDL_SCANCODE_ESCAPE);
        TurnsFor(level, 2000);
        EXPECT_EQ(level.quitFlag, 1u);
        done = true;
    });
    EXPECT_TRUE(done) << ReportText();
}

} // namespace
