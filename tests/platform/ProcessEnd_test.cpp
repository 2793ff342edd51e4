// The process ended by exit() in the middle of a run, as the display
// library ends it when the display goes: the global objects go in the
// reverse order of their making, and none of them reaches one already gone.
#include "support/HeadlessPlatform.h"

#include <cstdlib>

#include "os/headless/HeadlessAudio.h"
#include "platform/AudioSetUp.h"
#include "platform/SoundSystem.h"
#include "support/SoundTestSupport.h"

namespace {

using ProcessEndDeathTest = HeadlessPlatform;

// A started game with sound: channels of a loaded group, one playing, and
// the mouse speed changed since the start, so that only the release the
// game's destructor runs at exit writes it. The sound system's channels
// stop through the outputs, and the release writes the settings: both must
// still stand then.
TEST_F(ProcessEndDeathTest, ExitInTheMiddleOfARunLeavesTheSettingsWhole) {
    ASSERT_TRUE(writers::WriteSoundFile(temp / "W_GAME.BMB", SmallSoundFile()));
    std::snprintf(gWavSetPath, sizeof gWavSetPath, "%s", (temp / "W_GAME.BMB").c_str());
    EXPECT_EXIT(
            {
                // exit() unwinds nothing: the device stays to the end, as
                // the program's backend on main's stack does.
                os::HeadlessAudio audio{22050};
                os::Backend withAudio = backend->Contract();
                withAudio.audio = &audio;
                InstallBackend(withAudio);
                if (!gGame.Init() || !gSound.initialised) std::exit(2);
                gSound.LoadGroup(1);
                if (!gSound.GetChannel(1)) std::exit(3);
                gSound.Play(1, 0, 0, 0, 0);
                gGame.SetMouseSpeed(1.5f);
                std::exit(0);
            },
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
    ASSERT_TRUE(writers::WriteSoundFile(temp / "W_GAME.BMB", SmallSoundFile()));
    std::snprintf(gWavSetPath, sizeof gWavSetPath, "%s", (temp / "W_GAME.BMB").c_str());
    EXPECT_EXIT(
            {
                os::HeadlessAudio audio{22050};
                os::Backend withAudio = backend->Contract();
                withAudio.audio = &audio;
                InstallBackend(withAudio);
                PrepareAudio();
                if (!gSound.Init(22050)) std::exit(2);
                gSound.LoadGroup(1);
                if (!gSound.GetChannel(1)) std::exit(3);
                gSound.Play(1, 0, 0, 0, 0);
                std::exit(0);
            },
            ::testing::ExitedWithCode(0), "");
}

} // namespace
