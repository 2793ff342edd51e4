// The process ended by exit() in the middle of a run, as the display
// library ends it when the display goes: the global objects go in the
// reverse order of their making, and none of them reaches one already gone.
#include "support/HeadlessPlatform.h"

#include <cstdlib>
#include <functional>

#include "os/headless/HeadlessAudio.h"
#include "platform/AudioSetUp.h"
#include "platform/SoundSystem.h"
#include "support/SoundTestSupport.h"

namespace {

// Each test with the sound file of group 1 where the sound system looks for it.
class ProcessEndDeathTest : public HeadlessPlatform {
protected:
    void SetUp() override {
        HeadlessPlatform::SetUp();
        ASSERT_TRUE(writers::WriteSoundFile(temp / "W_GAME.BMB", SmallSoundFile()));
        std::snprintf(gWavSetPath, sizeof gWavSetPath, "%s", (temp / "W_GAME.BMB").c_str());
    }

    // In the process that is to end: the sound is started by `start` over a
    // headless audio device, a channel of the loaded group plays, `last`
    // runs, and exit(0) ends the process mid-run (2: the sound did not
    // start, 3: the group has no channel). exit() unwinds nothing: the
    // device stays to the end, as the program's backend on main's stack does.
    [[noreturn]] void PlayAndExit(const std::function<bool()>& start, const std::function<void()>& last = nullptr) {
        os::HeadlessAudio audio{22050};
        os::Backend withAudio = backend->Contract();
        withAudio.audio = &audio;
        InstallBackend(withAudio);
        if (!start()) std::exit(2);
        gSound.LoadGroup(1);
        if (!gSound.GetChannel(1)) std::exit(3);
        gSound.Play(1, 0, 0, 0, 0);
        if (last) last();
        std::exit(0);
    }
};

// A started game with sound: channels of a loaded group, one playing, and
// the mouse speed changed since the start, so that only the release the
// game's destructor runs at exit writes it. The sound system's channels
// stop through the outputs, and the release writes the settings: both must
// still stand then.
TEST_F(ProcessEndDeathTest, ExitInTheMiddleOfARunLeavesTheSettingsWhole) {
    EXPECT_EXIT(PlayAndExit([] { return gGame.Init() && gSound.initialised; }, [] { gGame.SetMouseSpeed(1.5f); }),
                ::testing::ExitedWithCode(0), "");
    const std::string settings = temp.Read("config/registry.reg");
    EXPECT_EQ(settings.rfind("REGEDIT4", 0), 0u) << settings;
    EXPECT_NE(settings.find("\"Mouse Speed\"=\"1.500000\""), std::string::npos) << settings;
}

// The sound system's own end releases what still plays through the outputs:
// with no started game to stop it first (the game's release stops the sound
// before the sound system goes), a playing channel at exit is released
// through the outputs, which must still stand then.
TEST_F(ProcessEndDeathTest, TheSoundSystemEndsWhileTheOutputsItPlaysThroughStand) {
    EXPECT_EXIT(PlayAndExit([] {
                    PrepareAudio();
                    return gSound.Init(22050);
                }),
                ::testing::ExitedWithCode(0), "");
}

} // namespace
