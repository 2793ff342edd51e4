/*
 * Tests os::Mixer by playing synthetic tones through a HeadlessAudio device and measuring the
 * interleaved stereo float output it returns from Pull. The output is measured by RMS level, level
 * ratios in decibels and a zero-crossing pitch estimate. The MixerTest fixture opens a 22050 Hz
 * device, and ToneBuffer makes a one-second, 441 Hz, 16-bit mono buffer by default. The tests
 * cover format checks, control ranges, stale handles, the volume and pan law, resampling,
 * one-shots against loops, duplicates, 3-D distance and pan, muting, and music tracks queued in
 * pieces.
 */
#include "os/Mixer.h"
#include "os/headless/HeadlessAudio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using os::BufferId;
using os::Vec3;

constexpr double kPi = 3.14159265358979323846;

// A 16-bit mono sine of `frames` frames at `rate`.
std::vector<int16_t> Tone(uint32_t rate, double hz, size_t frames, double amplitude = 0.5) {
    // With the default amplitude 0.5 the peak is lround(16383.5) = 16384. At 22050 Hz a 441 Hz
    // period is exactly 50 frames, so one second holds 441 whole periods.
    std::vector<int16_t> s(frames);
    for (size_t i = 0; i < frames; ++i)
        s[i] = int16_t(std::lround(amplitude * 32767 * std::sin(2 * kPi * hz * double(i) / rate)));
    return s;
}

// Samples are interleaved L,R, so the scan starts at 2*from+channel and steps by 2; `from` counts
// frames to skip. A 0.5-amplitude sine gives 0.5/√2 ≈ 0.354, the level many tests expect; an empty
// range gives 0.
double Rms(const std::vector<float>& stereo, int channel, size_t from = 0) {
    double sum = 0;
    size_t n = 0;
    for (size_t i = 2 * from + size_t(channel); i < stereo.size(); i += 2, ++n) sum += double(stereo[i]) * stereo[i];
    return n ? std::sqrt(sum / double(n)) : 0;
}

// This is an amplitude ratio in decibels, so -20 means a factor of 0.1. A zero `b` gives infinity,
// which is why callers measuring a silent side add 1e-12.
double Db(double a, double b) { return 20 * std::log10(a / b); }

// Rising zero crossings per second of one channel.
double Frequency(const std::vector<float>& stereo, uint32_t rate) {
    // Only the left channel is scanned, since i steps by 2 from index 0. The count is divided by
    // the duration in seconds: for example, 11025 frames at 22050 Hz is 0.5 s, and about 220
    // crossings in that time gives about 440 Hz.
    int crossings = 0;
    for (size_t i = 2; i < stereo.size(); i += 2)
        if (stereo[i - 2] < 0 && stereo[i] >= 0) ++crossings;
    return crossings * double(rate) / double(stereo.size() / 2);
}

struct MixerTest : ::testing::Test {
    // The constructor argument is the device's output rate; MixerPitch varies it while Frequency
    // divides by it.
    os::HeadlessAudio audio{22050};
    os::Mixer* mixer = nullptr;
    void SetUp() override {
        // If Open fails, the ASSERT ends the test here and `mixer` stays null.
        ASSERT_TRUE(audio.Open(22050));
        mixer = audio.GetMixer();
    }
    BufferId ToneBuffer(uint32_t rate = 22050, double hz = 441, size_t frames = 22050, bool with3D = false) {
        const auto s = Tone(rate, hz, frames);
        // The byte count is twice the frame count because each 16-bit mono frame is 2 bytes.
        return mixer->CreateBuffer(os::SoundFormat{rate, 1, 16}, s.data(), s.size() * 2, with3D);
    }
};

TEST(HeadlessAudio, FailingOpenGivesNoMixer) {
    os::HeadlessAudio audio;
    audio.SetFailOpen(true);
    EXPECT_FALSE(audio.Open(22050));
    EXPECT_EQ(audio.GetMixer(), nullptr);
    EXPECT_TRUE(audio.Pull(16).empty());
}

TEST_F(MixerTest, AcceptsPcmOfOneOrTwoChannelsAndEightOrSixteenBitsOnly) {
    struct Case {
        uint32_t rate;
        uint16_t channels, bits;
        size_t bytes;
        bool ok;
    };
    // One byte is less than a 2-byte 16-bit mono frame, and 3 bytes is less than a 4-byte 16-bit
    // stereo frame. Rates of 0, 50 and 400000 are refused along with the bad channel and bit
    // counts.
    const Case cases[] = {
            {22050, 1, 8, 100, true},   {22050, 2, 8, 100, true},    {11025, 1, 16, 100, true},
            {44100, 2, 16, 100, true},  {22050, 1, 16, 1, false}, // less than one frame
            {22050, 2, 16, 3, false},                             // less than one frame
            {22050, 3, 16, 100, false}, {22050, 0, 16, 100, false},  {22050, 1, 24, 100, false},
            {22050, 1, 32, 100, false}, {22050, 1, 0, 100, false},   {0, 1, 16, 100, false},
            {50, 1, 16, 100, false},    {400000, 1, 16, 100, false},
    };
    // 0x80 is silence for unsigned 8-bit data; the same bytes are also used for the 16-bit cases.
    const std::vector<uint8_t> data(100, 0x80);
    for (const Case& c : cases) {
        const BufferId id =
                mixer->CreateBuffer(os::SoundFormat{c.rate, c.channels, c.bits}, data.data(), c.bytes, false);
        EXPECT_EQ(id != 0, c.ok) << c.rate << " Hz, " << c.channels << " ch, " << c.bits << " bits, " << c.bytes
                                 << " bytes";
        mixer->ReleaseBuffer(id);
    }
}

TEST_F(MixerTest, ControlsOutOfRangeAndStaleHandlesAreRefused) {
    const BufferId id = ToneBuffer();
    // Volume 0 is the top of the range, so 1 is refused, as are values below -10000. Pan is
    // refused outside ±10000.
    EXPECT_FALSE(mixer->SetVolume(id, 1));
    EXPECT_FALSE(mixer->SetVolume(id, -10001));
    EXPECT_FALSE(mixer->SetPan(id, 10001));
    EXPECT_FALSE(mixer->SetPan(id, -10001));
    EXPECT_FALSE(mixer->SetFrequency(id, 99));
    EXPECT_FALSE(mixer->SetMode3D(id, os::Mode3D::Normal)); // made without 3-D control
    // 22050*2 is both the buffer's byte size and twice its frame count, so it is past the end in
    // either unit.
    EXPECT_FALSE(mixer->SetCurrentPosition(id, 22050 * 2)); // past the end
    int32_t v = 1;
    ASSERT_TRUE(mixer->GetVolume(id, &v));
    // A new buffer starts at volume 0, which is full level.
    EXPECT_EQ(v, 0);
    mixer->ReleaseBuffer(id);
    const BufferId other = ToneBuffer(); // reuses the slot
    EXPECT_NE(other, id);
    // The released id must not reach the buffer now in its slot: Play fails and the status reads
    // 0.
    EXPECT_FALSE(mixer->Play(id, false));
    EXPECT_EQ(mixer->GetStatus(id), 0u);
    EXPECT_TRUE(mixer->Play(other, false));
}

TEST_F(MixerTest, VolumeAndPanFollowTheDecibelLaw) {
    struct Case {
        int32_t volume, pan;
        double leftDb, rightDb;
    }; // relative to full volume at the centre
    // Units are hundredths of a decibel, so -2000 is -20 dB. A positive pan cuts only the left and
    // a negative pan only the right. For example, volume -1000 with pan -4000 gives left -10 dB
    // and right -10 - 40 = -50 dB.
    const Case cases[] = {
            {0, 0, 0, 0},      {0, -2000, 0, -20},   {0, 2000, -20, 0},
            {0, 1000, -10, 0}, {-2000, 0, -20, -20}, {-1000, -4000, -10, -50},
    };
    const BufferId ref = ToneBuffer();
    ASSERT_TRUE(mixer->Play(ref, true));
    // The reference is 4410 frames (200 ms) at full volume and centre pan.
    const auto base = audio.Pull(4410);
    mixer->ReleaseBuffer(ref);
    for (const Case& c : cases) {
        const BufferId id = ToneBuffer();
        ASSERT_TRUE(mixer->SetVolume(id, c.volume));
        ASSERT_TRUE(mixer->SetPan(id, c.pan));
        ASSERT_TRUE(mixer->Play(id, true));
        const auto out = audio.Pull(4410);
        EXPECT_NEAR(Db(Rms(out, 0), Rms(base, 0)), c.leftDb, 0.01) << c.volume << " / " << c.pan;
        EXPECT_NEAR(Db(Rms(out, 1), Rms(base, 1)), c.rightDb, 0.01) << c.volume << " / " << c.pan;
        mixer->ReleaseBuffer(id);
    }
    // At the centre both channels keep the full 0.354 level, so the centre has no pan-law loss.
    EXPECT_NEAR(Rms(base, 0), Rms(base, 1), 1e-9);
    EXPECT_NEAR(Rms(base, 0), 0.5 / std::sqrt(2.0), 0.01);
}

TEST(MixerPitch, ToneKeepsItsPitchAtAnySampleAndDeviceRate) {
    struct Case {
        uint32_t sampleRate, deviceRate;
        uint16_t bits;
    };
    const Case cases[] = {
            {11025, 22050, 16}, {22050, 22050, 16}, {11025, 48000, 8}, {22050, 48000, 16}, {44100, 22050, 16}};
    for (const Case& c : cases) {
        os::HeadlessAudio audio(c.deviceRate);
        ASSERT_TRUE(audio.Open(22050));
        os::Mixer& m = *audio.GetMixer();
        // This is one second of tone at the sample's own rate, so it is long enough for the
        // half-second pull and the later quarter-second pull.
        const auto s = Tone(c.sampleRate, 441, c.sampleRate);
        std::vector<uint8_t> bytes;
        if (c.bits == 8)
            for (int16_t v : s) bytes.push_back(uint8_t((v >> 8) + 128));
        const BufferId id =
                c.bits == 8 ? m.CreateBuffer(os::SoundFormat{c.sampleRate, 1, 8}, bytes.data(), bytes.size(), false)
                            : m.CreateBuffer(os::SoundFormat{c.sampleRate, 1, 16}, s.data(), s.size() * 2, false);
        ASSERT_TRUE(m.Play(id, false));
        const auto out = audio.Pull(c.deviceRate / 2); // half a second
        // Half a second of 441 Hz has about 220 rising crossings, so the 4 Hz tolerance allows
        // about two crossings of error.
        EXPECT_NEAR(Frequency(out, c.deviceRate), 441, 4) << c.sampleRate << " into " << c.deviceRate;
        EXPECT_NEAR(Rms(out, 0), 0.5 / std::sqrt(2.0), 0.01);
        // The frequency control changes the pitch: twice the rate, an octave up.
        ASSERT_TRUE(m.SetFrequency(id, c.sampleRate * 2 <= os::kFrequencyMax ? c.sampleRate * 2 : c.sampleRate));
        // The rewind matters because, at double speed, a quarter second of output reads half a
        // second of source. Starting from 0 keeps this well inside the one-second buffer rather
        // than right at its end.
        ASSERT_TRUE(m.SetCurrentPosition(id, 0));
        const auto up = audio.Pull(c.deviceRate / 4);
        if (c.sampleRate * 2 <= os::kFrequencyMax) {
            EXPECT_NEAR(Frequency(up, c.deviceRate), 882, 8);
        }
    }
}

TEST_F(MixerTest, OneShotEndsAndRewindsWhileALoopPlaysOn) {
    // 2205 frames at 22050 Hz is 100 ms.
    const BufferId once = ToneBuffer(22050, 441, 2205); // 100 ms
    const BufferId loop = ToneBuffer(22050, 441, 2205);
    ASSERT_TRUE(mixer->SetPan(once, -10000)); // once on the left only
    ASSERT_TRUE(mixer->SetPan(loop, 10000));  // loop on the right only
    ASSERT_TRUE(mixer->Play(once, false));
    ASSERT_TRUE(mixer->Play(loop, true));
    EXPECT_EQ(mixer->GetStatus(once), os::kBufferPlaying);
    EXPECT_EQ(mixer->GetStatus(loop), os::kBufferPlaying | os::kBufferLooping);
    audio.Pull(2000);
    EXPECT_EQ(mixer->GetStatus(once), os::kBufferPlaying);
    // After 2000 + 6615 = 8615 frames, the one-shot has long passed its 2205 frames while the loop
    // has wrapped more than three times.
    const auto out = audio.Pull(6615); // to 390 ms: three lengths and more
    EXPECT_EQ(mixer->GetStatus(once), 0u);
    EXPECT_EQ(mixer->GetStatus(loop), os::kBufferPlaying | os::kBufferLooping);
    // Skipping 400 frames of this pull means measuring from frame 2400 overall, which is past the
    // one-shot's end.
    EXPECT_LT(Rms(out, 0, 400), 1e-4); // the one-shot has ended after its 2205 frames
    EXPECT_NEAR(Rms(out, 1, 400), 0.5 / std::sqrt(2.0), 0.01);
    uint32_t pos = 1;
    ASSERT_TRUE(mixer->GetCurrentPosition(once, &pos));
    // A one-shot that ran to its end reads position 0, so playing it again starts at the
    // beginning.
    EXPECT_EQ(pos, 0u);
    // Played again, it starts from the beginning.
    ASSERT_TRUE(mixer->Play(once, false));
    audio.Pull(1000);
    EXPECT_EQ(mixer->GetStatus(once), os::kBufferPlaying);
    // Stop keeps the position.
    ASSERT_TRUE(mixer->Stop(loop));
    ASSERT_TRUE(mixer->GetCurrentPosition(loop, &pos));
    const uint32_t stoppedAt = pos;
    audio.Pull(500);
    ASSERT_TRUE(mixer->GetCurrentPosition(loop, &pos));
    EXPECT_EQ(pos, stoppedAt);
    EXPECT_EQ(mixer->GetStatus(loop), 0u);
}

TEST_F(MixerTest, DuplicatesAreIndependentVoicesOnSharedData) {
    const BufferId a = ToneBuffer();
    // At -6 dB each voice peaks near 0.25, so two voices in phase peak near 0.5, well under full
    // scale.
    ASSERT_TRUE(mixer->SetVolume(a, -600));
    const BufferId b = mixer->DuplicateBuffer(a);
    ASSERT_NE(b, 0u);
    int32_t v = 0;
    ASSERT_TRUE(mixer->GetVolume(b, &v));
    EXPECT_EQ(v, -600);                 // settings copied
    EXPECT_EQ(mixer->GetStatus(b), 0u); // but not playing
    ASSERT_TRUE(mixer->Play(a, true));
    const auto one = audio.Pull(2205);
    ASSERT_TRUE(mixer->SetCurrentPosition(a, 0));
    // Rewinding `a` puts both voices at frame 0, in phase, so the summed RMS is exactly twice one
    // voice's RMS.
    ASSERT_TRUE(mixer->Play(b, true)); // in phase with a: twice the amplitude
    const auto two = audio.Pull(2205);
    EXPECT_NEAR(Rms(two, 0) / Rms(one, 0), 2.0, 0.01);
    // The duplicate's own controls do not touch the original.
    ASSERT_TRUE(mixer->SetPan(b, 10000));
    ASSERT_TRUE(mixer->GetPan(a, &v));
    EXPECT_EQ(v, 0);
    // Releasing the original leaves the duplicate playing its data.
    mixer->ReleaseBuffer(a);
    EXPECT_EQ(mixer->GetStatus(b), os::kBufferPlaying | os::kBufferLooping);
    const auto rest = audio.Pull(2205);
    // With `b` panned fully right, its right channel is at full level. That matches `a` alone at
    // the centre, because pan never cuts the near side.
    EXPECT_NEAR(Rms(rest, 1), Rms(one, 1), 0.01);
    // Once released, `a` is a stale id, and duplicating it fails with 0.
    EXPECT_EQ(mixer->DuplicateBuffer(a), 0u);
    mixer->ReleaseBuffer(b);
    EXPECT_LT(Rms(audio.Pull(100), 0), 1e-9);
}

TEST_F(MixerTest, NearerIsLouderAndMinimumDistanceIsOne) {
    struct Case {
        float distance;
        double gain;
    };
    // Gain is 1/distance, with distances below 1 treated as 1.
    const Case cases[] = {{0.0f, 1}, {0.5f, 1}, {1, 1}, {2, 0.5}, {4, 0.25}, {10, 0.1}};
    double fullRms = 0;
    for (const Case& c : cases) {
        const BufferId id = ToneBuffer(22050, 441, 22050, true);
        // Straight ahead of the default listener (front +z, top +y) keeps pan 0.
        ASSERT_TRUE(mixer->SetPosition3D(id, Vec3{0, 0, c.distance}));
        ASSERT_TRUE(mixer->Play(id, true));
        const auto out = audio.Pull(2205);
        // The first case, at distance 0, sets the full-level reference for all the others.
        if (fullRms == 0) fullRms = Rms(out, 0);
        EXPECT_NEAR(Rms(out, 0) / fullRms, c.gain, 1e-3) << c.distance;
        EXPECT_NEAR(Rms(out, 1) / fullRms, c.gain, 1e-3) << c.distance;
        mixer->ReleaseBuffer(id);
    }
}

// The listener of the walk-through at yaw γ: front (−sin γ, −cos γ, 0), top
// (0, 0, 1); the view's right is then (cos γ, −sin γ, 0).
TEST_F(MixerTest, SoundOnTheListenersRightIsLouderOnTheRight) {
    const BufferId id = ToneBuffer(22050, 441, 22050, true);
    ASSERT_TRUE(mixer->Play(id, true));
    const Vec3 listener{5, -3, 2};
    mixer->SetListenerPosition(listener);
    for (double turns : {0.0, 0.25, 0.5, 0.75, 0.125}) {
        const double g = 2 * kPi * turns;
        ASSERT_TRUE(mixer->SetListenerOrientation(Vec3{float(-std::sin(g)), float(-std::cos(g)), 0}, Vec3{0, 0, 1}));
        const Vec3 right{float(std::cos(g)), float(-std::sin(g)), 0};
        for (int side : {1, -1}) {
            // The source is placed 10 units along the listener's right (side 1) or left (side -1),
            // at the listener's height.
            ASSERT_TRUE(mixer->SetPosition3D(
                    id, Vec3{listener.x + side * 10 * right.x, listener.y + side * 10 * right.y, listener.z}));
            const auto out = audio.Pull(2205);
            // Fully to one side: pan ±10000, 100 dB down on the far side.
            const double diff = Db(Rms(out, 1) + 1e-12, Rms(out, 0) + 1e-12);
            EXPECT_GT(side * diff, 60) << "yaw " << turns << " side " << side;
        }
    }
    // Straight ahead, both sides alike; half way to the right, pan 7071.
    const double g = 0.3;
    ASSERT_TRUE(mixer->SetListenerOrientation(Vec3{float(-std::sin(g)), float(-std::cos(g)), 0}, Vec3{0, 0, 1}));
    const Vec3 front{float(-std::sin(g)), float(-std::cos(g)), 0}, right{float(std::cos(g)), float(-std::sin(g)), 0};
    ASSERT_TRUE(mixer->SetPosition3D(id, Vec3{listener.x + 3 * front.x, listener.y + 3 * front.y, listener.z}));
    auto out = audio.Pull(2205);
    EXPECT_NEAR(Db(Rms(out, 1), Rms(out, 0)), 0, 0.01);
    ASSERT_TRUE(mixer->SetPosition3D(
            id, Vec3{listener.x + 3 * (front.x + right.x), listener.y + 3 * (front.y + right.y), listener.z}));
    out = audio.Pull(2205);
    EXPECT_NEAR(Db(Rms(out, 1), Rms(out, 0)), 10000 * std::sqrt(0.5) / 100, 0.05);
}

TEST_F(MixerTest, DisabledThreeDPlaysAsPlainTwoD) {
    const BufferId id = ToneBuffer(22050, 441, 22050, true);
    ASSERT_TRUE(mixer->SetPosition3D(id, Vec3{40, 0, 0})); // far to the right
    // In Disabled mode the position set above is ignored, and the buffer uses its own volume and
    // pan.
    ASSERT_TRUE(mixer->SetMode3D(id, os::Mode3D::Disabled));
    ASSERT_TRUE(mixer->SetPan(id, -2000));
    ASSERT_TRUE(mixer->Play(id, true));
    auto out = audio.Pull(2205);
    EXPECT_NEAR(Rms(out, 0), 0.5 / std::sqrt(2.0), 0.01); // no distance loss
    // Pan -2000 cuts the right by 20 dB, so left over right is 20 dB.
    EXPECT_NEAR(Db(Rms(out, 0), Rms(out, 1)), 20, 0.01);  // its own pan
    ASSERT_TRUE(mixer->SetMode3D(id, os::Mode3D::Normal));
    out = audio.Pull(2205);
    // Back in Normal mode, the source at distance 40 fully to the right gives a gain of 1/40 on
    // the right and silence on the left.
    EXPECT_NEAR(Rms(out, 1), 0.5 / std::sqrt(2.0) / 40, 0.001);
    EXPECT_LT(Rms(out, 0), 1e-5);
}

TEST_F(MixerTest, MuteSilencesVoicesThatKeepRunning) {
    // This one-shot is 4410 frames (200 ms) long.
    const BufferId id = ToneBuffer(22050, 441, 4410);
    ASSERT_TRUE(mixer->Play(id, false));
    mixer->SetMuted(true);
    EXPECT_LT(Rms(audio.Pull(2205), 0), 1e-9);
    mixer->SetMuted(false);
    EXPECT_GT(Rms(audio.Pull(1000), 0), 0.3);
    // The total pulled is 2205 + 1000 + 1300 = 4505 frames, which is past 4410, so the voice has
    // ended even though part of it was muted.
    audio.Pull(1300);
    EXPECT_EQ(mixer->GetStatus(id), 0u); // its time ran on while muted
}

} // namespace

namespace {

// A music track queued in pieces sounds exactly as the whole track does:
// the seams interpolate across and keep the position's fraction, and the
// bus reports the frame within the track, not within the piece.
TEST(MixerMusic, PiecesOfATrackPlayAsTheWholeTrack) {
    constexpr uint32_t kRate = 8000, kDevice = 22050;
    // 3001 frames leaves a short last piece for every piece size tried: 5 frames for size 7 and 1
    // frame for size 1000. Since 8000 to 22050 is not a whole ratio, the seams fall at fractional
    // source positions.
    constexpr size_t kFrames = 3001;
    const std::vector<int16_t> mono = Tone(kRate, 440, kFrames);
    // Each piece holds interleaved stereo frames with the right channel the negation of the left.
    // firstFrame gives the piece's place in the track.
    auto piece = [&](size_t first, size_t count) {
        auto data = std::make_shared<os::MusicTrackData>();
        data->track = 2;
        data->rate = kRate;
        data->firstFrame = first;
        for (size_t i = first; i < first + count; ++i) {
            data->frames.push_back(mono[i]);
            data->frames.push_back(int16_t(-mono[i]));
        }
        return data;
    };
    auto play = [&](size_t pieceFrames, std::vector<uint64_t>* positions) {
        os::Mixer mixer(kDevice);
        for (size_t first = 0; first < kFrames; first += pieceFrames)
            mixer.MusicQueue(piece(first, std::min(pieceFrames, kFrames - first)), 0, first + pieceFrames >= kFrames);
        std::vector<float> out, block(2 * 100);
        // 90 blocks of 100 is 9000 device frames. The track lasts 3001/8000 s, about 8270 device
        // frames, so the track has ended by the last block.
        for (int b = 0; b < 90; ++b) {
            mixer.PullLocked(block.data(), 100);
            out.insert(out.end(), block.begin(), block.end());
            positions->push_back(mixer.GetMusicState().frame);
        }
        EXPECT_TRUE(mixer.GetMusicState().ended);
        return out;
    };
    std::vector<uint64_t> wholeAt;
    const std::vector<float> whole = play(kFrames, &wholeAt);
    for (size_t pieceFrames : {size_t(1), size_t(7), size_t(1000)}) {
        SCOPED_TRACE(pieceFrames);
        std::vector<uint64_t> at;
        const std::vector<float> pieces = play(pieceFrames, &at);
        // The comparison is exact equality, so each seam must give the same float samples as the
        // whole track.
        EXPECT_EQ(pieces, whole);
        EXPECT_EQ(at, wholeAt);
    }
}

} // namespace
