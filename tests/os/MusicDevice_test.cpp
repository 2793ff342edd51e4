#include "os/MusicDevice.h"
#include "os/headless/HeadlessAudio.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr uint32_t kDeviceRate = 22050;
constexpr size_t kBlock = 441; // 20 ms of pulled audio

// A stereo tone file (left and right alike) of `ms` milliseconds.
void WriteTone(const std::string& path, int format, uint32_t rate, double hz, uint32_t ms, int channels = 2) {
    SF_INFO info{};
    info.samplerate = int(rate);
    info.channels = channels;
    info.format = format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
    const size_t frames = size_t(rate) * ms / 1000;
    std::vector<short> s(frames * size_t(channels));
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            s[i * size_t(channels) + size_t(c)] = short(std::lround(16000 * std::sin(2 * kPi * hz * double(i) / rate)));
    ASSERT_EQ(sf_writef_short(f, s.data(), sf_count_t(frames)), sf_count_t(frames));
    sf_close(f);
}

// A 44-byte header of 16-bit stereo PCM claiming `dataBytes` of sound at
// `rate`, over a sparse file of that real size (silence).
void WriteClaimingHeader(const std::string& path, uint32_t rate, uint32_t dataBytes) {
    std::string h;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) h += char((v >> (8 * i)) & 0xFF);
    };
    auto u16 = [&](uint16_t v) {
        h += char(v & 0xFF);
        h += char(v >> 8);
    };
    h += "RIFF";
    u32(dataBytes > 0xFFFFFFFFu - 36 ? 0xFFFFFFFFu : dataBytes + 36);
    h += "WAVEfmt ";
    u32(16);
    u16(1); // PCM
    u16(2);
    u32(rate);
    u32(rate * 4);
    u16(4);
    u16(16);
    h += "data";
    u32(dataBytes);
    {
        std::ofstream out(path, std::ios::binary);
        out.write(h.data(), std::streamsize(h.size()));
    }
    std::filesystem::resize_file(path, h.size() + dataBytes);
}

const int kWav = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
const int kFlac = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;

double Rms(const std::vector<float>& stereo, int channel) {
    double sum = 0;
    for (size_t i = size_t(channel); i < stereo.size(); i += 2) sum += double(stereo[i]) * stereo[i];
    return stereo.empty() ? 0 : std::sqrt(sum / double(stereo.size() / 2));
}

double Frequency(const std::vector<float>& stereo) {
    int crossings = 0;
    for (size_t i = 2; i < stereo.size(); i += 2)
        if (stereo[i - 2] < 0 && stereo[i] >= 0) ++crossings;
    return crossings * double(kDeviceRate) / double(stereo.size() / 2);
}

// What a block of pulled audio sounded like.
struct Heard {
    int tone; // 0 silence, else the tone's frequency rounded to 100 Hz
    std::vector<os::MusicNotification> notes;
    os::MusicMode modeAtNote;
};

// A disc: track 1 missing (a data track), tracks 2 and 3 as tones of 400
// and 800 Hz, 200 and 300 ms long, at different rates, formats and channels.
struct MusicTest : ::testing::Test {
    TempDir dir;
    os::HeadlessAudio audio{kDeviceRate};
    std::unique_ptr<os::MusicDevice> music;

    void SetUp() override {
        std::filesystem::create_directories(dir / "cdaudio");
        WriteTone(dir / "cdaudio/track02.wav", kWav, 22050, 400, 200);
        WriteTone(dir / "cdaudio/Track03.FLAC", kFlac, 8000, 800, 300, 1);
        ASSERT_TRUE(audio.Open(22050));
        music = std::make_unique<os::MusicDevice>(audio.GetMixer(), dir / "cdaudio");
    }

    // Pulls `blocks` blocks, polling notifications between them as the main
    // loop does.
    std::vector<Heard> Listen(int blocks) {
        std::vector<Heard> heard;
        for (int b = 0; b < blocks; ++b) {
            const auto out = audio.Pull(kBlock);
            Heard h{0, {}, os::MusicMode::NotReady};
            if (Rms(out, 0) > 0.05) h.tone = int(std::lround(Frequency(out) / 100) * 100);
            os::MusicNotification n;
            while (music->PollNotification(&n)) {
                h.notes.push_back(n);
                h.modeAtNote = music->Mode();
            }
            heard.push_back(h);
        }
        return heard;
    }

    // `path` made anew by `make`, then a device of its own on the disc that
    // keeps the lines it reports in `lines`, scanned: its disc still holds
    // three tracks. Null (a failure) where the scan finds no disc.
    std::unique_ptr<os::MusicDevice> ScanWith(const std::string& path, const std::function<void()>& make,
                                              std::vector<std::string>& lines) {
        std::filesystem::remove_all(path);
        make();
        auto device = std::make_unique<os::MusicDevice>(audio.GetMixer(), dir / "cdaudio");
        device->SetReporter([&lines](const std::string& line) { lines.push_back(line); });
        if (device->Open() == 0) {
            ADD_FAILURE() << "the scan found no disc";
            return nullptr;
        }
        EXPECT_EQ(device->TrackCount(), 3);
        return device;
    }
};

TEST(MusicDevice, NoDriveWithoutTracksOrDevice) {
    TempDir dir;
    os::HeadlessAudio audio;
    ASSERT_TRUE(audio.Open(22050));
    EXPECT_EQ(os::MusicDevice(audio.GetMixer(), dir / "cdaudio").Open(), 0u); // no directory
    dir.Write("cdaudio/readme.txt", "not a track");
    dir.Write("cdaudio/track7.wav", "one digit is not a track name");
    EXPECT_EQ(os::MusicDevice(audio.GetMixer(), dir / "cdaudio").Open(), 0u); // no track
    WriteTone(dir / "cdaudio/track02.wav", kWav, 22050, 400, 50);
    EXPECT_EQ(os::MusicDevice(nullptr, dir / "cdaudio").Open(), 0u); // no audio device
    os::MusicDevice music(audio.GetMixer(), dir / "cdaudio");
    EXPECT_NE(music.Open(), 0u);
    EXPECT_EQ(music.TrackCount(), 2);
}

TEST_F(MusicTest, TrackCountIsTheHighestNumberAndMissingTracksAreSilent) {
    dir.Write("cdaudio/track05.ogg", "garbage, not a sound file");
    const uint32_t id = music->Open();
    ASSERT_NE(id, 0u);
    EXPECT_EQ(music->TrackCount(), 5);
    EXPECT_EQ(music->Mode(), os::MusicMode::Stopped);
    EXPECT_EQ(music->TrackLengthMs(1), 0u);
    EXPECT_EQ(music->TrackLengthMs(2), 200u);
    EXPECT_EQ(music->TrackLengthMs(3), 300u);
    EXPECT_EQ(music->TrackLengthMs(4), 0u);
    EXPECT_EQ(music->TrackLengthMs(5), 0u); // unreadable: silent
    // Each open is a new device id.
    const uint32_t again = music->Open();
    EXPECT_NE(again, 0u);
    EXPECT_NE(again, id);
    // Plays out of range are refused.
    for (auto [from, to] : {std::pair{0, 1}, {6, 0}, {-1, 0}, {3, 2}, {3, 3}, {2, 6}})
        EXPECT_FALSE(music->Play(from, to, true)) << from << "-" << to;
    EXPECT_EQ(music->Mode(), os::MusicMode::Stopped);
}

// A track scanned as a file and swapped for a FIFO before it plays would
// hold the main thread in the decoder's open: it is refused with a line,
// as silence, and the play goes on with the next track; a track that is no
// sound file gets its line at the scan.
TEST_F(MusicTest, AFifoSwappedInAtATrackIsSkippedWithALine) {
    std::vector<std::string> lines;
    music->SetReporter([&](const std::string& line) { lines.push_back(line); });
    dir.Write("cdaudio/track05.ogg", "garbage, not a sound file");
    ASSERT_NE(music->Open(), 0u);
    const std::string track2 = dir / "cdaudio/track02.wav";
    std::filesystem::remove(track2);
    ASSERT_EQ(::mkfifo(track2.c_str(), 0600), 0);
    ASSERT_TRUE(music->Play(2, 4, true));
    std::vector<int> tones;
    for (const Heard& h : Listen(25))
        if (h.tone && (tones.empty() || tones.back() != h.tone)) tones.push_back(h.tone);
    EXPECT_EQ(tones, std::vector<int>{800});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("Music track " + dir / "cdaudio/track05.ogg" + " cannot be played: ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1], "Music track " + track2 + " cannot be played: not a regular file");
}

// A track that is no regular file is never opened by the scan (a FIFO
// would hold it, a device would be read): it is refused with a line and
// is a silent track, as one that cannot be decoded.
TEST_F(MusicTest, ATrackThatIsNoRegularFileIsRefusedByTheScanWithALine) {
    const std::string track2 = dir / "cdaudio/track02.wav";
    const std::string fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        const char* what;
        std::function<void()> make;
        std::string why;
    } cases[] = {
            {"a FIFO", [&] { ASSERT_EQ(::mkfifo(track2.c_str(), 0600), 0); }, "not a regular file"},
            {"a link to a FIFO", [&] { std::filesystem::create_symlink(fifo, track2); }, "not a regular file"},
            {"a directory", [&] { std::filesystem::create_directory(track2); }, "not a regular file"},
            {"a link to a device", [&] { std::filesystem::create_symlink("/dev/zero", track2); }, "not a regular file"},
            {"a link to nothing", [&] { std::filesystem::create_symlink(dir / "missing.wav", track2); },
             std::strerror(ENOENT)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> lines;
        const auto device = ScanWith(track2, c.make, lines);
        ASSERT_TRUE(device);
        EXPECT_EQ(device->TrackLengthMs(2), 0u);
        EXPECT_EQ(device->TrackLengthMs(3), 300u);
        EXPECT_EQ(lines, std::vector<std::string>{"Music track " + track2 + " cannot be played: " + c.why});
    }
}

// A refused name of a number gives way to a later name of the same number
// that plays: a directory "track02.flac" does not silence "track02.wav".
TEST_F(MusicTest, ARefusedNameGivesWayToAPlayableOneOfTheSameNumber) {
    const std::string refused = dir / "cdaudio/track02.flac"; // sorted before track02.wav
    const struct {
        const char* what;
        std::function<void()> make;
    } cases[] = {
            {"a directory", [&] { std::filesystem::create_directory(refused); }},
            {"a FIFO", [&] { ASSERT_EQ(::mkfifo(refused.c_str(), 0600), 0); }},
            {"no sound file", [&] { dir.Write("cdaudio/track02.flac", "garbage, not a sound file"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> lines;
        const auto device = ScanWith(refused, c.make, lines);
        ASSERT_TRUE(device);
        EXPECT_EQ(device->TrackLengthMs(2), 200u);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].rfind("Music track " + refused + " cannot be played: ", 0), 0u) << lines[0];
    }
    // The playable name is what plays.
    std::filesystem::remove_all(refused);
    std::filesystem::create_directory(refused);
    ASSERT_NE(music->Open(), 0u);
    ASSERT_TRUE(music->Play(2, 3, true));
    std::vector<int> tones;
    for (const Heard& h : Listen(15))
        if (h.tone && (tones.empty() || tones.back() != h.tone)) tones.push_back(h.tone);
    EXPECT_EQ(tones, std::vector<int>{400});
}

TEST_F(MusicTest, TracksPlayInOrderToTheEndOfTheDiscWithOneNotification) {
    const uint32_t id = music->Open();
    ASSERT_TRUE(music->Play(1, os::kMusicToEnd, true)); // track 1 is silent and passes at once
    EXPECT_EQ(music->Mode(), os::MusicMode::Playing);
    const auto heard = Listen(30); // 600 ms for 500 ms of music
    std::vector<int> tones;
    int notesAt = -1;
    for (size_t b = 0; b < heard.size(); ++b) {
        if (heard[b].tone && (tones.empty() || tones.back() != heard[b].tone)) tones.push_back(heard[b].tone);
        if (!heard[b].notes.empty()) {
            EXPECT_EQ(notesAt, -1) << "one notification only";
            notesAt = int(b);
            ASSERT_EQ(heard[b].notes.size(), 1u);
            EXPECT_EQ(heard[b].notes[0].flags, os::kMusicNotifySuccessful);
            EXPECT_EQ(heard[b].notes[0].deviceId, id);
            EXPECT_EQ(heard[b].modeAtNote, os::MusicMode::Stopped);
        }
    }
    EXPECT_EQ(tones, (std::vector<int>{400, 800}));
    EXPECT_NEAR(notesAt, 25, 1); // 500 ms in 20 ms blocks
}

TEST_F(MusicTest, OneTrackAtATimeNotifiesAtEachEnd) {
    const uint32_t id = music->Open();
    ASSERT_TRUE(music->Play(2, 3, true));
    std::vector<std::pair<int, int>> ends; // (block, tone heard before)
    int lastTone = 0, block = 0;
    for (; block < 40 && ends.size() < 2; ++block) {
        const auto h = Listen(1)[0];
        if (h.tone) lastTone = h.tone;
        for (const auto& n : h.notes) {
            EXPECT_EQ(n.flags, os::kMusicNotifySuccessful);
            EXPECT_EQ(n.deviceId, id);
            EXPECT_EQ(h.modeAtNote, os::MusicMode::Stopped);
            ends.push_back({block, lastTone});
            // As the CD player does: the next track on the notification.
            if (ends.size() == 1) {
                EXPECT_EQ(music->Position().track, 3);
                ASSERT_TRUE(music->Play(3, os::kMusicToEnd, true));
            }
        }
    }
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[0].second, 400);
    EXPECT_EQ(ends[1].second, 800);
    EXPECT_NEAR(ends[0].first, 10, 1);
    EXPECT_NEAR(ends[1].first - ends[0].first, 15, 1);
}

TEST_F(MusicTest, PauseAndResumeKeepThePosition) {
    music->Open();
    ASSERT_TRUE(music->Play(2, 3, true));
    Listen(5); // 100 ms
    ASSERT_TRUE(music->Pause(false));
    EXPECT_EQ(music->Mode(), os::MusicMode::Paused);
    const os::MusicPosition at = music->Position();
    EXPECT_EQ(at.track, 2);
    EXPECT_NEAR(double(at.millis), 100, 1);
    const auto paused = Listen(10);
    for (const auto& h : paused) EXPECT_EQ(h.tone, 0);
    ASSERT_EQ(paused[0].notes.size(), 1u); // the play's notification is superseded
    EXPECT_EQ(paused[0].notes[0].flags, os::kMusicNotifySuperseded);
    EXPECT_EQ(paused[0].modeAtNote, os::MusicMode::Paused);
    EXPECT_EQ(music->Position().millis, at.millis);
    ASSERT_TRUE(music->Resume(true));
    EXPECT_EQ(music->Mode(), os::MusicMode::Playing);
    // The remaining 100 ms of track 2, then the end of the resumed range.
    const auto rest = Listen(8);
    EXPECT_EQ(rest[0].tone, 400);
    int endBlock = -1;
    for (size_t b = 0; b < rest.size(); ++b)
        if (!rest[b].notes.empty()) {
            endBlock = int(b);
            EXPECT_EQ(rest[b].notes[0].flags, os::kMusicNotifySuccessful);
        }
    EXPECT_NEAR(endBlock, 5, 1);
}

TEST_F(MusicTest, StopAbortsAndANewPlaySupersedes) {
    const uint32_t id = music->Open();
    ASSERT_TRUE(music->Play(2, 3, true));
    Listen(2);
    ASSERT_TRUE(music->Play(3, os::kMusicToEnd, true));
    auto h = Listen(2);
    ASSERT_EQ(h[0].notes.size(), 1u);
    EXPECT_EQ(h[0].notes[0].flags, os::kMusicNotifySuperseded);
    EXPECT_EQ(h[1].tone, 800);
    ASSERT_TRUE(music->Stop(true));
    EXPECT_EQ(music->Mode(), os::MusicMode::Stopped);
    h = Listen(20);
    ASSERT_EQ(h[0].notes.size(), 2u);
    EXPECT_EQ(h[0].notes[0].flags, os::kMusicNotifyAborted);
    EXPECT_EQ(h[0].notes[1].flags, os::kMusicNotifySuccessful); // the stop's own
    EXPECT_EQ(h[0].notes[0].deviceId, id);
    for (const auto& b : h) EXPECT_EQ(b.tone, 0);
    for (size_t b = 1; b < h.size(); ++b) EXPECT_TRUE(h[b].notes.empty());
    EXPECT_EQ(music->Position().track, 3);
    // Closing while a play is pending aborts it as well.
    ASSERT_TRUE(music->Play(2, 3, true));
    music->Close();
    os::MusicNotification n;
    ASSERT_TRUE(music->PollNotification(&n));
    EXPECT_EQ(n.flags, os::kMusicNotifyAborted);
    EXPECT_FALSE(music->Play(2, 3, true));
    EXPECT_EQ(music->Mode(), os::MusicMode::NotReady);
}

TEST_F(MusicTest, OpenDoorReportsNoDiscAndClosingScansAgain) {
    music->Open();
    ASSERT_TRUE(music->Play(2, os::kMusicToEnd, false));
    ASSERT_TRUE(music->SetDoor(true, false));
    EXPECT_EQ(music->Mode(), os::MusicMode::Open);
    EXPECT_EQ(music->TrackCount(), 0);
    EXPECT_FALSE(music->Play(2, 3, false));
    for (const auto& h : Listen(3)) EXPECT_EQ(h.tone, 0);
    // The device opens with the door open, so the door can be closed again.
    music->Close();
    ASSERT_NE(music->Open(), 0u);
    WriteTone(dir / "cdaudio/track04.wav", kWav, 22050, 400, 100);
    ASSERT_TRUE(music->SetDoor(false, false));
    EXPECT_EQ(music->Mode(), os::MusicMode::Stopped);
    EXPECT_EQ(music->TrackCount(), 4);
    EXPECT_TRUE(music->Play(4, os::kMusicToEnd, false));
}

TEST_F(MusicTest, AuxVolumeScalesEachChannel) {
    EXPECT_EQ(music->AuxDeviceCount(), 1);
    os::AuxCaps caps;
    ASSERT_TRUE(music->AuxGetCaps(0, &caps));
    EXPECT_TRUE(caps.cdAudio && caps.volume && caps.leftRightVolume);
    EXPECT_FALSE(music->AuxGetCaps(1, &caps));
    music->Open();
    ASSERT_TRUE(music->Play(2, 3, false));
    const auto full = audio.Pull(2205);
    ASSERT_TRUE(music->Play(2, 3, false));
    ASSERT_TRUE(music->AuxSetVolume(0, 0x8000FFFFu)); // left full, right about half
    const auto half = audio.Pull(2205);
    uint32_t v = 0;
    ASSERT_TRUE(music->AuxGetVolume(0, &v));
    EXPECT_EQ(v, 0x8000FFFFu);
    EXPECT_NEAR(Rms(half, 0) / Rms(full, 0), 1.0, 1e-3);
    EXPECT_NEAR(Rms(half, 1) / Rms(full, 1), 32768.0 / 65535.0, 1e-3);
    os::MusicDevice none(nullptr, dir / "cdaudio");
    EXPECT_EQ(none.AuxDeviceCount(), 0);
    EXPECT_FALSE(none.AuxSetVolume(0, 0));
}

// A track is decoded as it plays: whatever its length, the device holds at
// most a few seconds of it, and the pieces play as one stream (no gap, the
// position running on). A header claiming 4 GiB at 384 kHz over a file of
// that size plays the same way.
TEST_F(MusicTest, TracksOfAnyLengthPlayFromABoundedBuffer) {
    WriteTone(dir / "cdaudio/track04.wav", kWav, 8000, 800, 20000, 1); // 20 s
    WriteClaimingHeader(dir / "cdaudio/track05.wav", 384000, 0xFFFFFFF0u);
    music->Open();
    ASSERT_EQ(music->TrackCount(), 5);
    EXPECT_EQ(music->TrackLengthMs(4), 20000u);
    EXPECT_EQ(music->TrackLengthMs(5), uint32_t(uint64_t(0xFFFFFFF0u / 4) * 1000 / 384000));

    ASSERT_TRUE(music->Play(4, 5, true));
    uint32_t most = 0;
    for (const Heard& h : Listen(100)) { // 2 s: eight pieces and more
        EXPECT_EQ(h.tone, 800);
        EXPECT_TRUE(h.notes.empty());
        most = std::max(most, music->BufferedMs());
    }
    EXPECT_LE(most, os::MusicDevice::kBufferMs);
    EXPECT_GT(music->BufferedMs(), 0u);
    EXPECT_NEAR(double(music->Position().millis), 2000, 25);

    ASSERT_TRUE(music->Play(5, os::kMusicToEnd, true));
    EXPECT_EQ(music->Mode(), os::MusicMode::Playing);
    most = 0;
    for (const Heard& h : Listen(50)) {
        EXPECT_TRUE(h.notes.empty() || h.notes[0].flags == os::kMusicNotifySuperseded);
        most = std::max(most, music->BufferedMs());
    }
    EXPECT_LE(most, os::MusicDevice::kBufferMs);
    EXPECT_GT(music->BufferedMs(), 0u);
    EXPECT_EQ(music->Mode(), os::MusicMode::Playing);
    EXPECT_EQ(music->Position().track, 5);
    EXPECT_NEAR(double(music->Position().millis), 1000, 25);
    // From the current position after a stop: the decoder seeks, it does
    // not read the track up to there.
    ASSERT_TRUE(music->Stop(false));
    ASSERT_TRUE(music->Play(os::kMusicFromCurrent, os::kMusicToEnd, false));
    EXPECT_LE(music->BufferedMs(), os::MusicDevice::kBufferMs);
    EXPECT_NEAR(double(music->Position().millis), 1000, 25);
}

} // namespace
