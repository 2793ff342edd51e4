// The outputs made over the program's audio device: attached by PrepareAudio
// and all let go by ReleaseAudio, before the device itself goes.
#include "platform/AudioSetUp.h"

#include <gtest/gtest.h>

#include "os/headless/HeadlessAudio.h"
#include "platform/CdPlayer.h"
#include "platform/InstalledBackend.h"
#include "platform/SoundSystem.h"

namespace {

TEST(AudioSetUp, ReleaseDetachesEveryOutputAndForgetsTheDevice) {
    {
        os::HeadlessAudio audio;
        os::Backend withAudio = os::IdleBackend();
        withAudio.audio = &audio;
        InstallBackend(withAudio);
        PrepareAudio();
        EXPECT_NE(gSound.Backend(), nullptr);
        EXPECT_NE(gCdPlayer.Device(), nullptr);
        ReleaseAudio();
        EXPECT_EQ(gSound.Backend(), nullptr);
        EXPECT_EQ(gCdPlayer.Device(), nullptr);
    }
    // The device is gone: a later start runs silent instead of reaching it,
    // and a shutdown after the release touches nothing.
    PrepareAudio();
    EXPECT_EQ(gSound.Backend(), nullptr);
    EXPECT_EQ(gCdPlayer.Device(), nullptr);
    gSound.Shutdown();
    gCdPlayer.Stop();
    RemoveBackend();
}

} // namespace
