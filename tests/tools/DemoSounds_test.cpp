/*
 * Writes the demo sounds and music into a temporary directory and reads them back through the
 * program's own readers: SoundFile opens the written sound wad, and MusicDevice, on a headless
 * mixer, opens the cdaudio folder. Samples returns a sound's samples, or an empty vector on any
 * failure, so tests use it both as a readability check and to inspect content. The last test feeds
 * ReadWaveSound 8- and 16-bit wave files written with libsndfile, plus a file that is not a sound.
 */
#include "writers/DemoSounds.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdlib>
#include <vector>

#include "gfx2d/SoundFile.h"
#include "os/MusicDevice.h"
#include "os/headless/HeadlessAudio.h"
#include "support/TempDir.h"
#include "writers/SoundFileWriter.h"

namespace {

// Reads the data as 16-bit samples, bytes / 2 of them, which holds because the first test checks
// every sound is 16-bit; a failed format query or a short read gives an empty vector.
std::vector<int16_t> Samples(SoundFile& file, int id) {
    SoundWaveFormat f{};
    uint32_t bytes = 0;
    if (!file.GetSoundFormat(id, &f, &bytes)) return {};
    std::vector<int16_t> s(bytes / 2);
    if (file.ReadSoundData(id, s.data(), int32_t(bytes)) != int32_t(bytes)) return {};
    return s;
}

TEST(DemoSounds, GroupsTheScreensLoadAndPlayableSounds) {
    TempDir dir;
    ASSERT_TRUE(writers::WriteDemoSounds(dir.path()));
    SoundFile file;
    ASSERT_EQ(file.OpenSoundWad((dir / "data/W_GAME.BMB").c_str(), 0), 1);
    EXPECT_LT(file.SoundCount(), 256u);
    int32_t first = 0, end = 0;
    // The end of a set range is exclusive, so the range must hold ids 28 to 30, e.g. first 20 and
    // end 31.
    ASSERT_EQ(file.GetSoundSetRange(2, &first, &end), 1); // the menu's and the level's
    EXPECT_TRUE(first <= 28 && 30 < end) << first << ".." << end;
    ASSERT_EQ(file.GetSoundSetRange(1, &first, &end), 1); // the level's own
    for (int id : {1, 4, 5, 6, 7, 15, 17, 18, 19, 20}) EXPECT_TRUE(first <= id && id < end) << id;
    // Sound ids run from 1 to SoundCount inclusive, so every written sound is queried once.
    for (uint32_t id = 1; id <= file.SoundCount(); ++id) {
        SoundWaveFormat f{};
        uint32_t bytes = 0;
        ASSERT_EQ(file.GetSoundFormat(int32_t(id), &f, &bytes), 1) << id;
        EXPECT_EQ(f.bitsPerSample, 16);
        EXPECT_GT(bytes, 100u) << id;
        EXPECT_FALSE(Samples(file, int(id)).empty()) << id;
    }
}

// A loop must join up: the step from its last sample to its first is no
// bigger than the steps inside it.
TEST(DemoSounds, LoopsAreSeamless) {
    TempDir dir;
    ASSERT_TRUE(writers::WriteDemoSounds(dir.path()));
    SoundFile file;
    ASSERT_EQ(file.OpenSoundWad((dir / "data/W_GAME.BMB").c_str(), 0), 1);
    for (int id : {1, 4, 5, 6, 9, 30}) {
        const std::vector<int16_t> s = Samples(file, id);
        ASSERT_GT(s.size(), 1000u);
        int largest = 0;
        // Samples are promoted to int before subtracting, so a step such as -32768 to 32767
        // (65535) cannot overflow.
        for (size_t i = 1; i < s.size(); ++i) largest = std::max(largest, std::abs(s[i] - s[i - 1]));
        EXPECT_LE(std::abs(s.front() - s.back()), largest) << id;
        // Without this check, a silent sound would pass the seam test trivially with both steps at
        // 0.
        EXPECT_GT(largest, 0) << id;
    }
}

TEST(DemoMusic, TracksFromTwoOnward) {
    TempDir dir;
    ASSERT_TRUE(writers::WriteDemoMusic(dir.path()));
    os::HeadlessAudio audio(22050);
    ASSERT_TRUE(audio.Open(22050));
    os::MusicDevice music(audio.GetMixer(), dir / "cdaudio");
    ASSERT_NE(music.Open(), 0u);
    EXPECT_EQ(music.TrackCount(), 4);
    // Track 1 reports length 0, so music counts from track 2 and TrackCount still includes the
    // data track.
    EXPECT_EQ(music.TrackLengthMs(1), 0u); // the data track
    for (int t = 2; t <= 4; ++t) EXPECT_GT(music.TrackLengthMs(t), 3000u) << t;
}

TEST(SoundFileWriter, ReadsWaveFilesOfEightAndSixteenBits) {
    TempDir dir;
    for (int format : {SF_FORMAT_PCM_U8, SF_FORMAT_PCM_16}) {
        SF_INFO info{};
        info.samplerate = 11025;
        info.channels = 2;
        info.format = SF_FORMAT_WAV | format;
        SNDFILE* f = sf_open((dir / "in.wav").c_str(), SFM_WRITE, &info);
        ASSERT_NE(f, nullptr);
        // Three stereo frames, six values in all, written in both formats.
        const short frames[] = {0, 1000, -16384, 16384, 256, -256};
        sf_writef_short(f, frames, 3);
        sf_close(f);
        writers::SoundFileSound s;
        std::string error;
        ASSERT_TRUE(writers::ReadWaveSound(dir / "in.wav", &s, &error)) << error;
        const uint16_t bits = format == SF_FORMAT_PCM_U8 ? 8 : 16;
        EXPECT_EQ(s.format.bitsPerSample, bits);
        EXPECT_EQ(s.format.channels, 2);
        EXPECT_EQ(s.format.blockAlign, 2 * bits / 8);
        // 3 frames × 2 channels × bytes per sample: 6 bytes at 8 bits, 12 at 16.
        EXPECT_EQ(s.data.size(), size_t(3 * 2 * bits / 8));
        if (bits == 8) {
            // data[2] is the left sample of the second frame.
            EXPECT_EQ(s.data[2], 128 - 64); // unsigned: -16384 is a quarter below the middle
        }
    }
    writers::SoundFileSound s;
    std::string error;
    // The reader must both refuse this file and fill in error.
    dir.Write("bad.wav", "not a sound");
    EXPECT_FALSE(writers::ReadWaveSound(dir / "bad.wav", &s, &error));
    EXPECT_FALSE(error.empty());
}

} // namespace
