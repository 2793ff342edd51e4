// A walk through the demo level on SDL's offscreen video, on the fake clock
// with keys pushed as SDL events: up the hall from the start, a turn, the
// view made smaller; the frames are kept as pictures (level_walk_*.bmp)
// when asked for.
#include "OffscreenWalk.h"
#include "support/Needs.h"

#include <cmath>

namespace {

TEST_F(LevelTest, AWalkUpTheHallOnOffscreenSdl) {
    if (!StartOffscreenVideo()) SKIP_MISSING() << "no SDL video: " << SDL_GetError();
    SdlProgramWindow sdl(WalkClock::Fake);
    bool walked = false;
    RunScript([&](ScriptedLevel& level) {
        TurnsFor(level, 200);
        ASSERT_EQ(level.pointerMode, 0u);
        Vector3 start;
        level.player->GetPosition(&start);
        SaveFrame("level_walk_start.bmp");
        // Up the hall: yaw 0 walks along +y.
        PushKey(SDL_SCANCODE_UP, true);
        TurnsFor(level, 600);
        PushKey(SDL_SCANCODE_UP, false);
        TurnsFor(level, 100);
        Vector3 there;
        level.player->GetPosition(&there);
        EXPECT_GT(there.y - start.y, 50.0f);
        EXPECT_LT(std::fabs(there.x - start.x), 5.0f);
        SaveFrame("level_walk_hall.bmp");
        // F9 twice: a smaller view inside its bands.
        PushKey(SDL_SCANCODE_F9, true);
        PushKey(SDL_SCANCODE_F9, false);
        PushKey(SDL_SCANCODE_F9, true);
        PushKey(SDL_SCANCODE_F9, false);
        TurnsFor(level, 200);
        EXPECT_EQ(level.rendererSize, 2);
        SaveFrame("level_walk_bands.bmp");
        PushKey(SDL_SCANCODE_ESCAPE, true);
        PushKey(SDL_SCANCODE_ESCAPE, false);
        TurnsFor(level, 2000);
        EXPECT_EQ(level.quitFlag, 1u);
        walked = true;
    });
    EXPECT_TRUE(walked) << ReportText();
}

} // namespace
