// The sound environment over a recording sound output: the ambient ramps,
// the capacities, the placement of the entities' loops around the viewer.
#include "sim/SoundEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/MessageQueue.h"
#include "core/Report.h"
#include "core/StatusCode.h"
#include "gfx2d/SoundFile.h"
#include "os/Clock.h"
#include "platform/SoundSystem.h"
#include "sim/LevelScreen.h"
#include "support/SoundTestSupport.h"
#include "support/TempDir.h"
#include "world/Entity.h"
#include "world/SoundEntities.h"

namespace {

class SoundEnvironmentTest : public ::testing::Test {
protected:
    void SetUp() override {
        os::Clock::UseFake();
        gMessageQueue.Clear();
        ReportRedirect((dir / "report.txt").c_str());
        ASSERT_TRUE(writers::WriteSoundFile(dir / "w.bmb", SmallSoundFile()));
        gSound.SetBackend(&out);
        gSound.SetSoundFile(&file);
        gSound.SetSoundFilePath(dir / "w.bmb");
        ASSERT_EQ(gSound.Init(22050), 1);
        gSound.use3D = 0;
        gSound.LoadGroup(1);
        gEntities.Clear();
        params = SimulationParams{};
        params.S_AMBIENT_LEVEL = 60;
        params.S_AMBIENT_FADE = 15;
        params.S_MULTI_AMBIENT_FADE = 20;
        env->SetParams(nullptr, nullptr, nullptr, &params);
    }
    void TearDown() override {
        env.reset();
        gEntities.Clear();
        gSound.ReleaseChannels();
        gSound.Shutdown();
        gMessageQueue.Clear();
        ReportRedirect(nullptr);
        os::Clock::UseReal();
    }
    template <typename T>
    T* Add(float x, float y, float z, int32_t sample, float volume = 1.0f) {
        T* e = new T;
        e->origin[0] = x;
        e->origin[1] = y;
        e->origin[2] = z;
        e->soundIndex = sample;
        e->volume = volume;
        gEntities.Append(e);
        return e;
    }
    // Runs the due timed messages through the environment, 25 ms apart,
    // and gives the row's volume after each.
    std::vector<int> RunRamp(int row) {
        std::vector<int> volumes{env->ambient[row].currentVolume};
        for (int i = 0; i < 100 && gMessageQueue.TimedCount(); ++i) {
            os::Clock::Advance(25);
            Message m;
            while (gMessageQueue.TakeDueTimed(&m)) {
                EXPECT_EQ(env->HandleEvent(&m), 1);
                volumes.push_back(env->ambient[row].currentVolume);
            }
        }
        return volumes;
    }
    RecordingBackend::Buffer& Buf(SoundChannel* c) { return out.buffers.at(c->buffer); }

    TempDir dir;
    RecordingBackend out;
    SoundFile file;
    // Goes before the output and the file do.
    SavedSoundSystem savedSound;
    SimulationParams params{};
    std::unique_ptr<SoundEnvironment> env = std::make_unique<SoundEnvironment>();
};

// With 3-D sound the level's start gives the listener a Doppler factor of
// 10 and puts it at the origin; without it only the position is set.
TEST_F(SoundEnvironmentTest, TheLevelsSoundGivesTheListenerADopplerFactorOfTen) {
    for (const uint32_t use3D : {1u, 0u}) {
        SCOPED_TRACE(use3D);
        gSound.listenerDopplerFactor = 1.0f;
        gSound.use3D = use3D;
        gSound.SetListenerPosition(5, 6, 7);
        ScreenResult result;
        LevelScreen level(&result);
        level.PrepareSound();
        EXPECT_EQ(gSound.listenerDopplerFactor, use3D ? 10.0f : 1.0f);
        EXPECT_EQ(gListenerPosition[0], 0.0f);
        EXPECT_EQ(gListenerPosition[2], 0.0f);
        level.ReleaseSounds();
    }
    gSound.listenerDopplerFactor = 1.0f;
}

// b x (level x 0.01) with the single-precision 0.01 in double-precision
// products, truncated: just under the whole number at 60 and 100 percent.
TEST(LeafAmbientVolume, TruncatesTheProductOfTheByteAndTheLevel) {
    const struct {
        int32_t level;
        uint8_t b;
        int want;
    } cases[] = {
            {0, 0, 0},      {0, 128, 0}, {0, 255, 0},     {60, 0, 0},      {60, 128, 76},
            {60, 255, 152}, {100, 0, 0}, {100, 128, 127}, {100, 255, 254},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " " + std::to_string(c.b));
        EXPECT_EQ(LeafAmbientVolume(c.b, c.level), c.want);
    }
}

TEST_F(SoundEnvironmentTest, ARampRisesByTheFadeEvery25MsAndLandsOnItsTarget) {
    env->Init();
    // Level 60 of a leaf byte of 200: 119.
    env->SetAmbientTarget(0, uint32_t(200 * (60 * 0.01f)));
    const std::vector<int> expected = {15, 30, 45, 60, 75, 90, 105, 119, 119};
    EXPECT_EQ(RunRamp(0), expected);
    EXPECT_EQ(gMessageQueue.TimedCount(), 0u);

    // Turning in the middle of a ramp: one pending message per row.
    env->SetAmbientTarget(1, 200);
    env->SetAmbientTarget(1, 100);
    EXPECT_EQ(gMessageQueue.TimedCount(), 1u);
    const std::vector<int> down = RunRamp(1);
    EXPECT_EQ(down.back(), 100);
}

TEST_F(SoundEnvironmentTest, AFadeOfZeroJumpsToTheTarget) {
    env->Init();
    for (int32_t fade : {0, -3}) {
        SCOPED_TRACE(fade);
        params.S_AMBIENT_FADE = fade;
        env->SetAmbientTarget(2, 90);
        EXPECT_EQ(env->ambient[2].currentVolume, 90);
        EXPECT_EQ(gMessageQueue.TimedCount(), 0u);
        env->SetAmbientTarget(2, 0);
    }
}

TEST_F(SoundEnvironmentTest, EntitiesPastTheCapacitiesStaySilent) {
    for (int i = 0; i < 33; ++i) Add<SoundEntity>(float(i), 0, 0, 2);
    // Eleven distinct samples among the ambient entities.
    for (int i = 0; i < 11; ++i) Add<AmbientEntity>(0, float(i), 0, 100 + i);
    env->Init();
    EXPECT_EQ(env->entitySoundCount, 32);
    EXPECT_EQ(env->entityLoopCount, 10);
    auto* last = static_cast<AmbientEntity*>(gEntities.At(32));
    EXPECT_EQ(last->soundHandle, SoundEnvironment::kNoSlot);
    EXPECT_EQ(static_cast<AmbientEntity*>(gEntities.At(43))->soundHandle, SoundEnvironment::kNoSlot);
    // Sound entities have their own loops: none in the shared ones.
    for (int r = 0; r < env->entityLoopCount; ++r) EXPECT_NE(env->entityLoops[r].soundId, 2);
    env->UpdateEntitySounds(Vector3{}, Angles{});
    env->UpdateEntityLoops(Vector3{}, Angles{});
}

TEST_F(SoundEnvironmentTest, TwoAmbientEntitiesOfASampleShareALoop) {
    AmbientEntity* a = Add<AmbientEntity>(100, 0, 0, 2);
    AmbientEntity* b = Add<AmbientEntity>(0, 300, 0, 2);
    AmbientEntity* c = Add<AmbientEntity>(0, 0, 50, 3);
    env->Init();
    EXPECT_EQ(env->entityLoopCount, 2);
    EXPECT_EQ(a->soundHandle, 0);
    EXPECT_EQ(b->soundHandle, 0);
    EXPECT_EQ(c->soundHandle, 1);
}

TEST_F(SoundEnvironmentTest, AViewerAtASourceHearsItThereAndSilentSourcesStayFar) {
    Add<AmbientEntity>(100, 200, 0, 2);
    AmbientEntity* quiet = Add<AmbientEntity>(0, 0, 0, 1, 0.0f);
    env->Init();
    ASSERT_NE(env->entityLoops[0].channel, nullptr);
    ASSERT_NE(env->entityLoops[1].channel, nullptr);
    env->UpdateEntityLoops(Vector3{100, 200, 0}, Angles{});
    for (int r = 0; r < 2; ++r)
        for (float v : env->entityLoops[r].channel->position) EXPECT_TRUE(std::isfinite(v)) << r;
    // Where the source is: at the listener.
    for (float v : env->entityLoops[0].channel->position) EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(quiet->soundHandle, 1);
    // The loop whose only source has volume 0 is not put at the listener.
    env->UpdateEntityLoops(Vector3{}, Angles{});
    const float* far = env->entityLoops[1].channel->position;
    EXPECT_GT(std::fabs(far[0]) + std::fabs(far[1]) + std::fabs(far[2]), 1000.0f);
}

TEST_F(SoundEnvironmentTest, ASourceOnTheRightIsHeardOnTheRight) {
    SoundEntity* e = Add<SoundEntity>(300, 0, 0, 2);
    env->Init();
    SoundChannel* c = env->entitySounds[0].channel;
    ASSERT_NE(c, nullptr);
    // Yaw 0 looks along +y: +x is the right.
    env->UpdateEntitySounds(Vector3{0, 0, 0}, Angles{0, 0, 0});
    EXPECT_GT(Buf(c).pan, 0);
    e->origin[0] = -300;
    env->UpdateEntitySounds(Vector3{0, 0, 0}, Angles{0, 0, 0});
    EXPECT_LT(Buf(c).pan, 0);
}

} // namespace

namespace {

// Pinned: an ambient entity on a leaf row's sample shares that row's channel;
// its loop plays as a duplicate of it, which every volume change reaches.
TEST_F(SoundEnvironmentTest, AnAmbientEntityOnALeafSampleSharesTheRowsChannel) {
    // With 3-D sound the volume is the channel's own, not the distance's.
    gSound.ReleaseChannels();
    gSound.use3D = 1;
    gSound.LoadGroup(1);
    Add<AmbientEntity>(100, 0, 0, 1); // "WATER_1", the leaf row 1 plays it too
    params.S_AMBIENT_FADE = 255;
    env->Init();
    ASSERT_NE(env->ambient[1].channel, nullptr);
    EXPECT_EQ(env->entityLoops[0].channel, env->ambient[1].channel);
    env->SetAmbientTarget(1, 40);
    const os::BufferId source = env->ambient[1].channel->buffer;
    int duplicates = 0;
    for (const auto& [id, b] : out.buffers) {
        if (b.source != source) continue;
        ++duplicates;
        EXPECT_TRUE(b.playing);
        EXPECT_EQ(b.volume, out.buffers.at(source).volume);
    }
    EXPECT_EQ(duplicates, 1);
}

} // namespace
