// The sound system heard through the layer's mixer on the headless device.
#include "platform/MixerSoundBackend.h"
#include "platform/SoundSystem.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/MessageQueue.h"
#include "core/Report.h"
#include "gfx2d/SoundFile.h"
#include "os/headless/HeadlessAudio.h"
#include "support/SoundTestSupport.h"
#include "support/TempDir.h"

namespace {

double Rms(const std::vector<float>& stereo, int channel, size_t from = 0) {
    double sum = 0;
    size_t n = 0;
    for (size_t i = from * 2 + size_t(channel); i < stereo.size(); i += 2, ++n) sum += double(stereo[i]) * stereo[i];
    return n ? std::sqrt(sum / double(n)) : 0;
}

struct SoundMixerTest : ::testing::Test {
    TempDir dir;
    os::HeadlessAudio audio{22050};
    MixerSoundBackend out{&audio};
    SoundFile file;
    SoundSystem sound{&out, &file};

    void SetUp() override {
        gMessageQueue.Clear();
        ReportRedirect((dir / "report.txt").c_str());
        ASSERT_TRUE(writers::WriteSoundFile(dir / "w.bmb", SmallSoundFile()));
        sound.SetSoundFilePath(dir / "w.bmb");
        ASSERT_EQ(sound.Init(22050), 1);
        ASSERT_NE(audio.GetMixer(), nullptr); // the sound system opened the layer's device
    }
    void TearDown() override {
        sound.Shutdown();
        gMessageQueue.Clear();
        ReportRedirect(nullptr);
    }
    void Load(bool use3D) {
        sound.ReleaseChannels();
        sound.use3D = use3D ? 1 : 0;
        sound.LoadGroup(1);
    }
};

// The screen's right at yaw g is (cos g, -sin g, 0): a sound placed there
// must be heard on the right, whichever positioning is in use.
TEST_F(SoundMixerTest, ASoundOnTheScreensRightIsHeardOnTheRight) {
    constexpr double kTurn = 2 * 3.14159265358979323846;
    for (bool use3D : {false, true}) {
        for (uint16_t yaw : {uint16_t(0), uint16_t(16384), uint16_t(40000)}) {
            Load(use3D);
            sound.SetListenerPosition(0, 0, 0);
            sound.SetListenerOrientation(0, 0, yaw);
            const double g = yaw * kTurn / 65536;
            sound.Play(1, float(10 * std::cos(g)), float(-10 * std::sin(g)), 0, 0);
            const auto heard = audio.Pull(2205);
            EXPECT_GT(Rms(heard, 1), 0.01) << use3D << " " << yaw;
            EXPECT_GT(Rms(heard, 1), 2 * Rms(heard, 0)) << use3D << " " << yaw;
        }
    }
}

TEST_F(SoundMixerTest, OneShotEndsLoopContinuesDuplicatesPlayBesideIt) {
    Load(false);
    SoundChannel* ch = sound.GetChannel(2); // 0.1 s
    ASSERT_NE(ch, nullptr);
    ASSERT_EQ(ch->Play(0, 0, 0, 0), ch);
    auto heard = audio.Pull(4410); // 0.2 s
    EXPECT_GT(Rms(heard, 0, 0), 0.01);
    EXPECT_EQ(Rms(heard, 0, 2300), 0.0); // over after 1102 bytes at 11025 Hz
    EXPECT_FALSE(out.IsPlaying(ch->buffer));

    ASSERT_EQ(ch->Play(0, 0, 0, 1), ch);
    heard = audio.Pull(6615); // three times its length
    EXPECT_GT(Rms(heard, 0, 4410), 0.01);
    SoundChannel* dup = ch->Play(0, 0, 0, 1);
    ASSERT_NE(dup, nullptr);
    ASSERT_NE(dup, ch);
    ch->Stop(); // the first voice stops; its duplicate plays on by itself
    heard = audio.Pull(4410);
    EXPECT_GT(Rms(heard, 0), 0.01);
    dup->Stop();
    heard = audio.Pull(441);
    EXPECT_EQ(Rms(heard, 0), 0.0);
}

TEST_F(SoundMixerTest, ReleasedChannelsLeaveTheMixerSilent) {
    Load(true);
    sound.GetChannel(2)->Play(0, 0, 0, 1);
    sound.GetChannel(2)->Play(0, 0, 0, 1);
    EXPECT_GT(Rms(audio.Pull(441), 0), 0.0);
    sound.ReleaseChannels();
    EXPECT_EQ(Rms(audio.Pull(441), 0), 0.0);
}

} // namespace

namespace {

TEST(SoundOnTheLayersDevice, NoDeviceMeansSilenceAndShutdownLeavesTheDeviceToMusic) {
    TempDir dir;
    ASSERT_TRUE(writers::WriteSoundFile(dir / "w.bmb", SmallSoundFile()));
    os::HeadlessAudio audio(22050);
    MixerSoundBackend out(&audio);
    SoundFile file;
    SoundSystem sound(&out, &file);
    sound.SetSoundFilePath(dir / "w.bmb");

    audio.SetFailOpen(true);
    EXPECT_EQ(sound.Init(22050), 0);
    EXPECT_FALSE(file.IsOpen());

    audio.SetFailOpen(false);
    ASSERT_EQ(sound.Init(22050), 1);
    sound.Shutdown();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_NE(audio.GetMixer(), nullptr); // the layer's device stays open for the music
}

} // namespace
