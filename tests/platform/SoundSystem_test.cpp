#include "platform/SoundSystem.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <iterator>

#include "core/MessageQueue.h"
#include "core/Report.h"
#include "gfx2d/SoundFile.h"
#include "os/Clock.h"
#include "support/SoundTestSupport.h"
#include "support/TempDir.h"

namespace {

struct SoundSystemTest : ::testing::Test {
    TempDir dir;
    RecordingBackend out;
    SoundFile file;
    SoundSystem sound{&out, &file};

    void SetUp() override {
        ResetListener();
        os::Clock::UseFake();
        gMessageQueue.Clear();
        ReportRedirect((dir / "report.txt").c_str());
        ASSERT_TRUE(writers::WriteSoundFile(dir / "w.bmb", SmallSoundFile()));
        sound.SetSoundFilePath(dir / "w.bmb");
    }
    void TearDown() override {
        sound.Shutdown();
        ResetListener();
        gMessageQueue.Clear();
        ReportRedirect(nullptr);
        os::Clock::UseReal();
    }
    // The listener is shared by every sound system: at the origin, unturned.
    static void ResetListener() {
        std::fill(std::begin(gListenerPosition), std::end(gListenerPosition), 0.0f);
        std::fill(std::begin(gListenerAngles), std::end(gListenerAngles), uint16_t{0});
    }
    // Starts with 3-D sound on or off and loads group 1.
    void Start(bool use3D) {
        ASSERT_EQ(sound.Init(22050), 1);
        sound.use3D = use3D ? 1 : 0;
        sound.LoadGroup(1);
    }
    RecordingBackend::Buffer& Buf(uint32_t id) { return out.buffers.at(sound.GetChannel(id)->buffer); }
};

TEST_F(SoundSystemTest, SoftwarePanAndVolumeTable) {
    struct Case {
        float x, y, z;
        uint16_t yaw;
        int32_t master;
        int32_t pan, volume;
    };
    const Case cases[] = {
            {0, 0, 0, 0, 256, 0, -1136},          // at the listener: -1000 + (19 * 256 - 5000)
            {20, 0, 0, 0, 256, 4000, -4155},      // 20 units to the right
            {-20, 0, 0, 0, 256, -4000, -4155},    // and to the left
            {0, 3, 0, 0, 256, 0, -1136},          // nearer than about 5.8: the -1000 limit
            {0, 300, 0, 0, 256, 0, -10000},       // farther than about 229: silent
            {0, 0, 0, 0, 0, 0, -6000},            // master volume 0
            {0, -10, 0, 16384, 256, 2000, -2454}, // a quarter turn: -y is on the right
            {100, 0, 0, 0, 256, 10000, -8105},    // pan clamped to the legal range
    };
    Start(false);
    for (const Case& c : cases) {
        sound.SetVolume(c.master);
        sound.SetListenerOrientation(0, 0, c.yaw);
        SoundChannel* ch = sound.GetChannel(2);
        ASSERT_NE(ch, nullptr);
        ch->Stop();
        ch->position[0] = 12345; // force a fresh computation
        ASSERT_EQ(ch->Play(c.x, c.y, c.z, 0), ch);
        EXPECT_EQ(Buf(2).pan, c.pan) << c.x << "," << c.y;
        EXPECT_NEAR(Buf(2).volume, c.volume, 1) << c.x << "," << c.y;
    }
}

TEST_F(SoundSystemTest, SoundFinishedIsPostedInThreeDOnly) {
    Start(true);
    sound.Play(1, 0, 0, 0, 0);
    Message m;
    os::Clock::Advance(1999);
    EXPECT_EQ(gMessageQueue.TakeDueTimed(&m), 0);
    os::Clock::Advance(1);
    ASSERT_EQ(gMessageQueue.TakeDueTimed(&m), 1);
    EXPECT_EQ(m.type, EV_SOUND_DONE);
    EXPECT_EQ(m.a, 1);
    EXPECT_EQ(Buf(1).mode, os::Mode3D::Normal);
    Buf(1).playing = false;
    sound.OnSoundDone(1);
    EXPECT_EQ(Buf(1).mode, os::Mode3D::Disabled); // plays as 2-D until the next play
    EXPECT_EQ(sound.GetChannel(1)->playing, 0u);

    sound.ReleaseChannels();
    sound.Shutdown();
    Start(false);
    sound.Play(1, 0, 0, 0, 0);
    os::Clock::Advance(5000);
    EXPECT_EQ(gMessageQueue.TakeDueTimed(&m), 0);
}

TEST_F(SoundSystemTest, VolumeIsClampedAndReachesDuplicates) {
    EXPECT_EQ(sound.GetVolume(), 256u); // not initialised
    Start(true);
    sound.SetVolume(300);
    EXPECT_EQ(sound.GetVolume(), 256u);
    sound.SetVolume(-5);
    EXPECT_EQ(sound.GetVolume(), 0u);

    SoundChannel* ch = sound.GetChannel(2);
    SoundChannel* first = ch->Play(0, 0, 0, 1);
    SoundChannel* second = ch->Play(0, 0, 0, 1);
    SoundChannel* third = ch->Play(0, 0, 0, 1);
    ASSERT_EQ(first, ch);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(third, nullptr);
    // A third loop chains a further duplicate: all three keep playing.
    EXPECT_EQ(ch->duplicate, second);
    EXPECT_EQ(second->duplicate, third);
    EXPECT_TRUE(out.IsPlaying(ch->buffer) && out.IsPlaying(second->buffer) && out.IsPlaying(third->buffer));
    sound.SetVolume(100);
    for (SoundChannel* c : {ch, second, third}) EXPECT_EQ(out.buffers.at(c->buffer).volume, 19 * 100 - 5000);
    // A stopped duplicate is played again rather than a new one made.
    out.buffers.at(third->buffer).playing = false;
    EXPECT_EQ(ch->Play(0, 0, 0, 1), third);
    EXPECT_EQ(out.buffers.size(), 4u); // sounds 1 and 2, two duplicates

    // A one-shot that still plays is not restarted.
    EXPECT_EQ(ch->Play(0, 0, 0, 0), nullptr);
}

TEST_F(SoundSystemTest, RepeatGuard) {
    Start(false);
    struct Case {
        uint32_t gapMs;
        int plays;
    };
    for (const Case c : {Case{4, 1}, Case{5, 2}}) {
        sound.ReleaseChannels();
        sound.LoadGroup(2);
        sound.Play(2, 0, 0, 0, 1);
        Buf(2).playing = false;
        os::Clock::Advance(c.gapMs);
        sound.Play(2, 0, 0, 0, 1);
        EXPECT_EQ(Buf(2).plays, c.plays) << c.gapMs;
        os::Clock::Advance(100);
    }
}

TEST_F(SoundSystemTest, GroupsAndChannels) {
    Start(false);
    EXPECT_NE(sound.GetChannel(1), nullptr);
    EXPECT_EQ(sound.GetChannel(3), nullptr); // its format was refused: skipped
    EXPECT_EQ(sound.GetChannel(4), nullptr);
    sound.LoadGroup(1);
    EXPECT_EQ(sound.channels.Count(), 2u); // loading again creates nothing
    sound.LoadGroup(3);                    // no such set
    EXPECT_EQ(sound.groups[1].groupId, 0u);

    sound.SetListenerPosition(1, 2, 3);
    sound.ReleaseChannels();
    EXPECT_EQ(sound.GetChannel(1), nullptr);
    for (const auto& e : sound.byId) EXPECT_EQ(e.channel, nullptr); // no stale pointers
    EXPECT_TRUE(out.buffers.empty());
    EXPECT_EQ(gListenerPosition[0], 0.0f);
    // Group 2 alone: sound 1 is outside every loaded group.
    sound.LoadGroup(2);
    EXPECT_EQ(sound.GetChannel(1), nullptr);
    EXPECT_NE(sound.GetChannel(2), nullptr);
}

TEST_F(SoundSystemTest, InitFailsWithoutOutputOrSoundFile) {
    out.openWorks = false;
    EXPECT_EQ(sound.Init(22050), 0);
    EXPECT_EQ(sound.on, 0u);
    sound.LoadGroup(1);
    EXPECT_EQ(sound.GetChannel(1), nullptr);

    out.openWorks = true;
    sound.SetSoundFilePath(dir / "missing.bmb");
    EXPECT_EQ(sound.Init(22050), 0);
    EXPECT_FALSE(out.isOpen);
    EXPECT_EQ(sound.initialised, 0u);
    sound.Play(1, 0, 0, 0, 0);
    EXPECT_TRUE(out.buffers.empty());
}

TEST_F(SoundSystemTest, IdsFrom256AndA65thGroupAreRefused) {
    writers::SoundFileImage image;
    for (int n = 1; n <= 258; ++n) image.sounds.push_back(writers::Pcm16Sound(11025, {100, -100}));
    image.sets.push_back(SoundSetHeader{250, 259});
    for (int n = 2; n <= 66; ++n) image.sets.push_back(SoundSetHeader{uint32_t(n), uint32_t(n + 1)});
    ASSERT_TRUE(writers::WriteSoundFile(dir / "big.bmb", image));
    sound.SetSoundFilePath(dir / "big.bmb");
    ASSERT_EQ(sound.Init(22050), 1);
    sound.LoadGroup(1);
    EXPECT_NE(sound.GetChannel(255), nullptr);
    EXPECT_EQ(sound.channels.Count(), 6u); // 250..255
    EXPECT_NE(dir.Read("report.txt").find("256..258"), std::string::npos) << dir.Read("report.txt");
    for (uint32_t g = 2; g <= 65; ++g) sound.LoadGroup(g);
    EXPECT_NE(sound.GetChannel(64), nullptr); // group 64 took the last slot
    EXPECT_EQ(sound.GetChannel(65), nullptr); // group 65 found none
    EXPECT_NE(dir.Read("report.txt").find("Cannot load sound group 65"), std::string::npos);
}

TEST_F(SoundSystemTest, ThreeDListenerAndPositions) {
    Start(true);
    sound.SetListenerPosition(1, 2, 3);
    EXPECT_EQ(sound.SetListenerPosition(1, 2, 3), 1);
    EXPECT_EQ(out.listenerPosition.z, 3.0f);
    EXPECT_EQ(sound.SetListenerOrientation(0, 0, 16384), 0);
    EXPECT_NEAR(out.front.x, -1.0f, 1e-4);
    EXPECT_NEAR(out.front.y, 0.0f, 1e-4);
    EXPECT_EQ(out.top.z, 1.0f);
    sound.Play(2, 5, 6, 7, 0);
    EXPECT_EQ(Buf(2).position.y, 6.0f);
    EXPECT_EQ(Buf(2).volume, 19 * 256 - 5000);
}

} // namespace

// A sound file that is missing, damaged, or a FIFO (never waited for)
// leaves a report line that says why and that the program runs silent.
TEST_F(SoundSystemTest, UnusableSoundFileIsReportedWithItsReason) {
    const std::vector<uint8_t> good = writers::BuildSoundFile(SmallSoundFile());
    std::string wrongMagic(good.begin(), good.end());
    wrongMagic[0] = 'X';
    std::string hugeCount(good.begin(), good.begin() + 300);
    hugeCount[28] = hugeCount[29] = hugeCount[30] = char(0xFF);
    dir.Write("short.bmb", std::string(good.begin(), good.begin() + 20));
    dir.Write("magic.bmb", wrongMagic);
    dir.Write("count.bmb", hugeCount);
    ASSERT_EQ(mkfifo((dir / "fifo.bmb").c_str(), 0600), 0);
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
            {"missing.bmb", "No such file"},
            {"short.bmb", "shorter than its header"},
            {"magic.bmb", "no sound file (wrong magic)"},
            {"count.bmb", "its tables do not fit the file"},
            {"fifo.bmb", "not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReportRedirect((dir / "case.txt").c_str());
        sound.SetSoundFilePath(dir / c.name);
        EXPECT_EQ(sound.Init(22050), 0);
        ReportRedirect(nullptr);
        const std::string report = dir.Read("case.txt");
        EXPECT_NE(report.find("Sound file " + (dir / c.name) + ": " + c.reason), std::string::npos) << report;
        EXPECT_NE(report.find("cannot be used: the program runs without sound"), std::string::npos) << report;
    }
}

// A sound file whose header is whole but some of whose parts are refused (a
// sound whose format cannot be played, a set reaching past the sounds)
// still opens; those parts stay silent, and the report names the file with
// them, which the parts' own lines do not.
TEST_F(SoundSystemTest, RefusedPartsOfASoundFileAreReportedWithItsName) {
    writers::SoundFileImage image = SmallSoundFile();
    image.sets.push_back(SoundSetHeader{3, 9});
    ASSERT_TRUE(writers::WriteSoundFile(dir / "parts.bmb", image));
    sound.SetSoundFilePath(dir / "parts.bmb");
    ASSERT_EQ(sound.Init(22050), 1);
    const std::string report = dir.Read("report.txt");
    EXPECT_NE(
            report.find("Sound file " + (dir / "parts.bmb") + ": 1 sound sets and 1 sounds refused; they stay silent"),
            std::string::npos)
            << report;
}
