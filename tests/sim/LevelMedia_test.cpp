// The picture pages of the demo level's info zone, run in-process: F1 at
// the start, hot spots leading from page to page with the pointer, the
// walk going on afterwards without a jump, and the cases where nothing
// opens. The pages are told apart on the presented frames by the colour of
// their background.
#include "support/LevelDriver.h"
#include "support/LevelFixture.h"

#include <cstring>

#include "platform/AcceleratorTables.h"
#include "platform/CdPlayer.h"
#include "support/TestClock.h"
#include "widgets/Dialog.h"
#include "world/SoundEntities.h"

namespace {

// The demo pages are 500 x 370 in a box 10 pixels larger, centred.
constexpr int32_t kPageWidth = 500, kPageHeight = 370;

// Which demo page (1 to 3) a frame shows, 0 for none: a row of the page's
// background is one colour, bluish on page 1, brownish on page 2 and
// greenish on page 3.
int PageOnFrame(const os::SurfaceDesc& f) {
    const int32_t left = (f.width - kPageWidth - 10) / 2 + 5, top = (f.height - kPageHeight - 10) / 2 + 5;
    const auto at = [&](int32_t x, int32_t y) {
        return reinterpret_cast<const uint16_t*>(f.pixels + ptrdiff_t(top + y) * f.pitch)[left + x];
    };
    const uint16_t p = at(20, 20);
    for (int32_t x : {130, 250, 370, 480})
        if (at(x, 20) != p) return 0;
    if (p == 0) return 0;
    const auto channel = [p](uint32_t mask) { return double(p & mask) / double(mask); };
    const double r = channel(f.format.redMask), g = channel(f.format.greenMask), b = channel(f.format.blueMask);
    if (b > g && g > r) return 1;
    if (r > g && g > b) return 2;
    if (g > b && b > r) return 3;
    return 0;
}

// Notes, for every presented frame, the page it shows and what the level
// was doing meanwhile.
class PageWatch : public PacedDisplay {
public:
    struct Seen {
        int page;
        uint32_t time;
        bool infoVisible, frozen, pointerMode;
    };
    std::vector<Seen> frames; // while the level runs
    LevelScreen* level = nullptr;
    // Where no page should open: one that does is closed again at once.
    bool closeAtOnce = false;
    // Pages that should not open are closed again (a panel pause's own
    // freeze frame is left alone).
    bool closePages = false;
    int modalFrames = 0;

    // The pages shown in order, each once per stretch of its frames.
    std::vector<int> Sequence() const {
        std::vector<int> out;
        int last = 0;
        for (const Seen& s : frames) {
            // A frame of the walk ends a visit; inside one the slides
            // between pages show none of them for a while.
            if (!s.pointerMode) last = 0;
            if (s.page == 0 || s.page == last) continue;
            out.push_back(s.page);
            last = s.page;
        }
        return out;
    }
    size_t PageFrames() const {
        size_t n = 0;
        for (const Seen& s : frames) n += s.page != 0;
        return n;
    }

protected:
    void PresentFrame(const os::SurfaceDesc& frame) override {
        const int page = PageOnFrame(frame);
        if (level)
            frames.push_back({page, Now(), level->infoPicture.IsVisible() != 0, level->freezeFrame != nullptr,
                              level->pointerMode != 0});
        // A page, or a dialog over the frozen view (an empty box shows no page).
        if (closeAtOnce && level && (page != 0 || level->freezeFrame)) {
            ++modalFrames;
            gMessageQueue.PostCode(EV_ESCAPE);
        }
        if (closePages && page != 0) gMessageQueue.PostCode(EV_ESCAPE);
        PacedDisplay::PresentFrame(frame);
    }
};

class MediaPages : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        if (IsSkipped()) return;
        os::Backend watched = InstalledBackend();
        watched.display = &watch;
        InstallBackend(watched);
        // The scripted pointer reaches the mouse as a real one would.
        translator.SetEventObserver([this](const SDL_Event& e) { mouse.Observe(e); });
        // An idle dialog loop spins on the fake clock: each of its polls
        // takes a millisecond, as the loop would on a real one.
        gDialogPollMouse = [] {
            os::Clock::Advance(1);
            gGame.PollMouse();
        };
    }
    void TearDown() override {
        translator.SetEventObserver(nullptr);
        LevelTest::TearDown();
    }
    // A screen position inside the hot spot (l, t)-(r, b) of a page, in the
    // page's own pixels.
    static Point InSpot(int32_t l, int32_t t, int32_t r, int32_t b) {
        const int32_t left = (gGame.width - kPageWidth - 10) / 2 + 5, top = (gGame.height - kPageHeight - 10) / 2 + 5;
        return Point{left + (l + r) / 2, top + (t + b) / 2};
    }

    // The watch looks at the level only while it runs: the program
    // presents frames of its own after the level is gone.
    struct Watching {
        PageWatch& watch;
        Watching(PageWatch& w, LevelScreen& level) : watch(w) { watch.level = &level; }
        ~Watching() { watch.level = nullptr; }
    };

    PageWatch watch;
    LevelDriver drive{watch, source, mouse};
    SavedGlobal<float> savedSpeed{gGame.mouseSpeed};
    SavedGlobal<void (*)()> savedPoll{gDialogPollMouse};
};

TEST_F(MediaPages, F1AtTheStartShowsTheFirstPageHotSpotsChainAndTheWalkGoesOn) {
    bool ran = false;
    RunScript([&](ScriptedLevel& level) {
        ran = true;
        Watching watching(watch, level);
        gGame.mouseSpeed = 1.0f;
        const uint32_t start = Now();
        // Walking into nothing but the turn: the yaw tells each step.
        gSimulationParams.S_SIM_PER_SEC = 100;
        // F1 once the zone scan has seen the start's zone; page 1's right
        // box leads to page 3, whose box leads back to page 1; then back.
        drive.KeyLater(SDL_SCANCODE_F1, 300);
        const Point toPage3 = InSpot(280, 60, 460, 300), toPage1 = InSpot(300, 200, 460, 320);
        drive.ClickLater(toPage3, 1500);
        drive.ClickLater(toPage1, 3500);
        drive.KeyLater(SDL_SCANCODE_ESCAPE, 5500);

        drive.TurnUntil(level, start, 250);
        ASSERT_EQ(level.zones[0].active, 1u) << "the start stands in zone 0";
        ASSERT_TRUE(level.infoPicture.IsVisible());
        ASSERT_EQ(watch.PageFrames(), 0u);
        // The turn that handles F1 returns after the last page has closed.
        uint32_t stepsBefore = 0, simStartBefore = 0, turnStart = 0, turnTime = 0;
        while (Now() - start < 5000) {
            stepsBefore = uint32_t(level.stepsDone);
            simStartBefore = level.simStart;
            turnStart = Now();
            level.RunTurn();
            turnTime = Now() - turnStart;
            if (turnTime > 1000) break;
        }
        ASSERT_GT(turnTime, 1000u) << "the pages never opened";
        EXPECT_EQ(watch.Sequence(), (std::vector<int>{1, 3, 1}));
        size_t infoShown = 0, live = 0, walking = 0;
        for (const PageWatch::Seen& s : watch.frames) {
            if (s.page == 0) continue;
            infoShown += s.infoVisible;
            live += !s.frozen;
            walking += !s.pointerMode;
        }
        EXPECT_EQ(infoShown, 0u) << "the info picture hides behind the pages";
        EXPECT_EQ(live, 0u) << "the view stands frozen";
        EXPECT_EQ(walking, 0u);
        // Back in the walk: the clock skipped the visit and half a second,
        // so no step ran for the time the pages stood.
        EXPECT_EQ(level.pointerMode, 0u);
        EXPECT_EQ(level.freezeFrame, nullptr);
        EXPECT_EQ(level.pageSet, 0);
        EXPECT_TRUE(level.infoPicture.IsVisible());
        EXPECT_EQ(level.pointerWidget.IsVisible(), 0u);
        EXPECT_EQ(uint32_t(level.stepsDone), stepsBefore);
        EXPECT_NEAR(double(level.simStart - simStartBefore), double(turnTime) + 500, 50);
        const uint32_t resumed = Now();
        const int32_t steps = level.stepsDone;
        while (Now() - resumed < 400) level.RunTurn();
        EXPECT_LE(level.stepsDone, steps + 1) << "the walk stands for half a second";
        while (Now() - resumed < 1500) level.RunTurn();
        EXPECT_NEAR(double(level.stepsDone - steps), (Now() - resumed - 500) / 10.0, 5);
        EXPECT_EQ(level.pointerMode, 0u);
    });
    EXPECT_TRUE(ran) << ReportText();
}

// The music starts half a second into the level. Pages opened before then
// (their queue cleared, their slides posted and removed) leave it due: it
// starts once they are closed, as late as the pages stood.
TEST_F(MediaPages, TheMusicStartsAfterPagesOpenedBeforeItWasDue) {
    RunScript([&](ScriptedLevel& level) {
        Watching watching(watch, level);
        gSimulationParams.S_SIM_PER_SEC = 100;
        const uint32_t start = Now();
        drive.KeyLater(SDL_SCANCODE_F1, 300);
        drive.KeyLater(SDL_SCANCODE_ESCAPE, 1500);
        drive.TurnUntil(level, start, 250);
        ASSERT_EQ(level.zones[0].active, 1u);
        ASSERT_NE(gCdPlayer.state, CdPlayer::kPlaying);
        const uint32_t visit = drive.LongTurn(level, 2000);
        ASSERT_GT(visit, 0u) << "the pages never opened";
        ASSERT_LT(Now() - start, 500 + visit) << "the pages opened after the music was due";
        EXPECT_NE(gCdPlayer.state, CdPlayer::kPlaying);
        const uint32_t closed = Now();
        drive.TurnUntil(level, closed, 1500);
        EXPECT_EQ(gCdPlayer.state, CdPlayer::kPlaying) << ReportText();
    });
}

TEST_F(MediaPages, NothingOpensWhenStoppedPausedOutsideTheZoneOrForAMissingPage) {
    RunScript([&](ScriptedLevel& level) {
        Watching watching(watch, level);
        watch.closeAtOnce = true;
        gSimulationParams.S_SIM_PER_SEC = 100;
        const uint32_t start = Now();
        drive.TurnUntil(level, start, 250);
        ASSERT_EQ(level.zones[0].active, 1u);
        MediaEntity* media = level.zones[0].media;
        ASSERT_NE(media, nullptr);
        char savedName[MediaEntity::kNameSize];
        std::memcpy(savedName, media->mediaName, sizeof savedName);
        float origin[3];
        uint16_t angles[3];
        ASSERT_EQ(GetPlayerStart(origin, angles), 1);

        struct Case {
            const char* what;
            int32_t state;
            SDL_Scancode key;
            bool outside;
            const char* mediaName;
        } cases[] = {
                {"recorder stopped", REC_STOP, SDL_SCANCODE_F1, false, nullptr},
                {"recorder paused", REC_PAUSE, SDL_SCANCODE_F1, false, nullptr},
                {"zone 1 is not where the viewer stands", REC_IDLE, SDL_SCANCODE_1, false, nullptr},
                {"outside every zone", REC_IDLE, SDL_SCANCODE_F1, true, nullptr},
                {"a page the directory does not hold", REC_IDLE, SDL_SCANCODE_F1, false, "no such page"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            level.recorder.state = c.state;
            if (c.outside) level.player->SetOrigin(-512, 256, 60);
            if (c.mediaName) std::snprintf(media->mediaName, sizeof media->mediaName, "%s", c.mediaName);
            // A zone scan first, so the zone reflects where the viewer stands.
            const uint32_t from = Now();
            drive.TurnUntil(level, from, 150);
            ASSERT_EQ(level.zones[0].active, c.outside ? 0u : 1u);
            const int32_t steps = level.stepsDone;
            const uint32_t keyAt = Now();
            drive.KeyLater(c.key, 10);
            uint32_t longest = 0;
            while (Now() - keyAt < 300) {
                const uint32_t t = Now();
                level.RunTurn();
                longest = std::max(longest, Now() - t);
            }
            EXPECT_EQ(watch.PageFrames(), 0u);
            EXPECT_EQ(watch.modalFrames, 0);
            EXPECT_LT(longest, 100u);
            EXPECT_EQ(level.pointerMode, 0u);
            EXPECT_EQ(level.freezeFrame, nullptr);
            EXPECT_EQ(level.pageSet, -1) << "no viewer ran";
            // The walk went on: about a step every 10 ms.
            EXPECT_NEAR(double(level.stepsDone - steps), (Now() - keyAt) / 10.0, 5);
            EXPECT_EQ(level.infoPicture.IsVisible() != 0, !c.outside);
            std::memcpy(media->mediaName, savedName, sizeof savedName);
            level.player->SetOrigin(origin[0], origin[1], origin[2]);
            level.recorder.state = REC_IDLE;
        }
        EXPECT_EQ(level.chosenZone, 0u);
    });
    EXPECT_NE(ReportText().find("Media page no such page not found."), std::string::npos) << ReportText();
}

// With the recorder panel shown F1 comes through the recorder's key table:
// the pages open while recording and while playing, and the recording's
// or the replay's clock skips the visit (once, and without the half second
// the walk stands); stopped or paused, F1 opens nothing.
TEST_F(MediaPages, WithThePanelThePagesOpenWhileRecordingOrPlayingAndTheirClockSkipsTheVisit) {
    RunScript([&](ScriptedLevel& level) {
        Watching watching(watch, level);
        watch.closePages = false;
        drive.TurnUntil(level, Now(), 250);
        ASSERT_EQ(level.zones[0].active, 1u);
        drive.KeyLater(SDL_SCANCODE_R, 10, KMOD_LALT);
        drive.TurnUntil(level, Now(), 100);
        ASSERT_EQ(level.recorder.panelShown, 1u);
        ASSERT_EQ(gGame.acceleratorId, uint32_t(kAccelRecorder));
        drive.KeyLater(SDL_SCANCODE_R, 10);
        drive.TurnUntil(level, Now(), 2000);
        ASSERT_EQ(level.recorder.GetState(), REC_RECORD);

        const uint32_t recordBase = level.recorder.recordBase;
        drive.KeyLater(SDL_SCANCODE_F1, 10);
        drive.KeyLater(SDL_SCANCODE_ESCAPE, 1200);
        uint32_t visit = drive.LongTurn(level, 3000);
        ASSERT_GT(visit, 0u) << "the pages did not open while recording";
        EXPECT_EQ(watch.Sequence(), (std::vector<int>{1}));
        EXPECT_EQ(level.recorder.GetState(), REC_RECORD);
        EXPECT_NEAR(double(level.recorder.recordBase - recordBase), double(visit), 40);
        EXPECT_EQ(gGame.acceleratorId, uint32_t(kAccelRecorder));

        drive.KeyLater(SDL_SCANCODE_S, 10);
        drive.TurnUntil(level, Now(), 100);
        ASSERT_EQ(level.recorder.GetState(), REC_STOP);
        watch.closePages = true;
        drive.KeyLater(SDL_SCANCODE_F1, 10);
        EXPECT_EQ(drive.LongTurn(level, 300), 0u) << "stopped";
        watch.closePages = false;

        drive.KeyLater(SDL_SCANCODE_P, 10);
        drive.TurnUntil(level, Now(), 100);
        ASSERT_EQ(level.recorder.GetState(), REC_PLAY);
        const uint32_t playBase = level.recorder.playBase;
        drive.KeyLater(SDL_SCANCODE_F1, 10);
        drive.KeyLater(SDL_SCANCODE_ESCAPE, 1200);
        visit = drive.LongTurn(level, 3000);
        ASSERT_GT(visit, 0u) << "the pages did not open while playing";
        EXPECT_EQ(watch.Sequence(), (std::vector<int>{1, 1}));
        EXPECT_EQ(level.recorder.GetState(), REC_PLAY);
        EXPECT_NEAR(double(level.recorder.playBase - playBase), double(visit), 40);

        drive.KeyLater(SDL_SCANCODE_SPACE, 10);
        drive.TurnUntil(level, Now(), 100);
        ASSERT_EQ(level.recorder.GetState(), REC_PAUSE);
        watch.closePages = true;
        drive.KeyLater(SDL_SCANCODE_F1, 10);
        EXPECT_EQ(drive.LongTurn(level, 300), 0u) << "paused";
        watch.closePages = false;
        EXPECT_EQ(watch.Sequence(), (std::vector<int>{1, 1}));

        drive.KeyLater(SDL_SCANCODE_R, 10, KMOD_LALT);
        drive.TurnUntil(level, Now(), 100);
        EXPECT_EQ(level.recorder.panelShown, 0u);
        EXPECT_EQ(level.pointerMode, 0u);
    });
}

} // namespace
