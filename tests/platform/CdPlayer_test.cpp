// The CD player on generated tone tracks, heard through the headless mixer.
#include "platform/CdPlayer.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <vector>

#include "core/Report.h"
#include "core/Settings.h"
#include "os/MusicDevice.h"
#include "os/headless/HeadlessAudio.h"
#include "support/TempDir.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr uint32_t kRate = 22050;
constexpr size_t kBlock = 441; // 20 ms

void WriteTone(const std::string& path, double hz, uint32_t ms) {
    SF_INFO info{};
    info.samplerate = int(kRate);
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr);
    const size_t frames = size_t(kRate) * ms / 1000;
    std::vector<short> s(frames * 2);
    for (size_t i = 0; i < frames; ++i)
        s[2 * i] = s[2 * i + 1] = short(std::lround(16000 * std::sin(2 * kPi * hz * double(i) / kRate)));
    sf_writef_short(f, s.data(), sf_count_t(frames));
    sf_close(f);
}

// The tone of a block rounded to 100 Hz, 0 for silence.
int Tone(const std::vector<float>& stereo) {
    double sum = 0;
    int crossings = 0;
    for (size_t i = 0; i < stereo.size(); i += 2) {
        sum += double(stereo[i]) * stereo[i];
        if (i >= 2 && stereo[i - 2] < 0 && stereo[i] >= 0) ++crossings;
    }
    if (std::sqrt(sum / double(stereo.size() / 2)) < 0.05) return 0;
    return int(std::lround(crossings * double(kRate) / double(stereo.size() / 2) / 100) * 100);
}

// A disc of a data track and three music tracks of 400, 600 and 800 Hz,
// 100 ms each.
struct CdPlayerTest : ::testing::Test {
    TempDir dir;
    os::HeadlessAudio audio{kRate};
    Settings settings;
    std::unique_ptr<os::MusicDevice> music;
    std::unique_ptr<CdPlayer> cd;

    void SetUp() override {
        settings.SetFilePath(dir / "settings.reg");
        ASSERT_TRUE(audio.Open(kRate));
    }
    void MakeDisc() {
        std::filesystem::create_directories(dir / "cdaudio");
        WriteTone(dir / "cdaudio/track02.wav", 400, 100);
        WriteTone(dir / "cdaudio/track03.wav", 600, 100);
        WriteTone(dir / "cdaudio/track04.wav", 800, 100);
    }
    void Start() {
        music = std::make_unique<os::MusicDevice>(audio.GetMixer(), dir / "cdaudio");
        cd = std::make_unique<CdPlayer>(music.get(), &settings);
        cd->Init();
    }
    // Pulls blocks as the main loop would, polling the player each turn;
    // the distinct tones heard in order and the tracks the player named.
    void Listen(int blocks, std::vector<int>* tones, std::vector<int>* tracks) {
        for (int b = 0; b < blocks; ++b) {
            const int t = Tone(audio.Pull(kBlock));
            cd->Poll();
            if (t && (tones->empty() || tones->back() != t)) tones->push_back(t);
            if (tracks->empty() || tracks->back() != cd->GetTrack()) tracks->push_back(cd->GetTrack());
        }
    }
    std::string SettingsText() { return dir.Read("settings.reg"); }
};

TEST_F(CdPlayerTest, TracksAreHeardInOrderOneAtATimeAndWrap) {
    MakeDisc();
    Start();
    ASSERT_EQ(cd->available, 1u);
    EXPECT_EQ(cd->trackCount, 4);
    cd->PlayTrack(1);
    std::vector<int> tones, tracks;
    Listen(22, &tones, &tracks); // 440 ms: 300 ms of music, the gaps and the wrap
    tones.resize(4);
    tracks.resize(4);
    EXPECT_EQ(tones, (std::vector<int>{400, 600, 800, 400}));
    EXPECT_EQ(tracks, (std::vector<int>{2, 3, 4, 2})); // a notification at each end
    EXPECT_EQ(cd->state, CdPlayer::kPlaying);
}

TEST_F(CdPlayerTest, PauseAndResumeKeepThePositionAndPlayOnlyTheTrack) {
    MakeDisc();
    Start();
    cd->PlayTrack(1);
    std::vector<int> tones, tracks;
    Listen(2, &tones, &tracks);
    cd->Pause();
    const uint32_t at = music->Position().millis;
    EXPECT_GT(at, 20u);
    EXPECT_LT(at, 80u);
    tones.clear();
    Listen(5, &tones, &tracks);
    EXPECT_TRUE(tones.empty()); // silent while paused
    EXPECT_EQ(music->Position().millis, at);
    EXPECT_EQ(cd->GetTrack(), 2);

    cd->Resume();
    EXPECT_EQ(music->Position().millis, at);
    // The rest of track 2, then each track by its own notification: a
    // resume that ran on to the end of the disc would come back to track 3.
    Listen(22, &tones, &tracks);
    tones.resize(4);
    tracks.resize(4);
    EXPECT_EQ(tones, (std::vector<int>{400, 600, 800, 400}));
    EXPECT_EQ(tracks, (std::vector<int>{2, 3, 4, 2}));
}

TEST_F(CdPlayerTest, NextAndPreviousWrap) {
    MakeDisc();
    Start();
    cd->PlayTrack(3);
    EXPECT_EQ(cd->GetTrack(), 4);
    cd->NextTrack();
    EXPECT_EQ(cd->GetTrack(), 2);
    cd->PreviousTrack();
    EXPECT_EQ(cd->GetTrack(), 4);
    std::vector<int> tones, tracks;
    Listen(3, &tones, &tracks);
    EXPECT_EQ(tones, (std::vector<int>{800}));
    cd->Stop();
    EXPECT_EQ(cd->state, CdPlayer::kStopped);
    tones.clear();
    Listen(8, &tones, &tracks);
    EXPECT_TRUE(tones.empty()); // a stop does not advance
}

TEST_F(CdPlayerTest, ADiscOfSilentTracksDoesNotHoldUpThePoll) {
    dir.Write("cdaudio/track02.wav", "not a sound");
    dir.Write("cdaudio/track03.wav", "nor this");
    Start();
    ASSERT_EQ(cd->available, 1u);
    cd->PlayTrack(1);
    std::vector<int> tones, tracks;
    Listen(3, &tones, &tracks); // returns: each play ends at once
    EXPECT_TRUE(tones.empty());
}

TEST_F(CdPlayerTest, VolumeRoundTrip) {
    MakeDisc();
    Start();
    struct Case {
        int32_t set, get;
    };
    for (const Case c : {Case{32, 31}, Case{40, 31}, Case{10, 10}, Case{0, 0}, Case{-3, 0}, Case{31, 31}}) {
        SetCdVolume(music.get(), c.set);
        EXPECT_EQ(GetCdVolume(music.get()), c.get) << c.set;
    }
    SetCdVolume(music.get(), 32);
    EXPECT_EQ(audio.GetMixer()->GetMusicVolume(), 0xFFFFFFFFu);
    EXPECT_EQ(GetCdVolume(nullptr), -1);
}

TEST_F(CdPlayerTest, NoDriveAndNoMusicLeaveTheSettingsUntouched) {
    Start(); // no track directory
    EXPECT_EQ(cd->available, 0u);
    EXPECT_EQ(cd->Reinit(), 0);
    cd->PlayTrack(1);
    EXPECT_FALSE(music->IsOpen());
    EXPECT_EQ(SettingsText().find("CD Track"), std::string::npos);

    // A disc with its data track only.
    std::filesystem::create_directories(dir / "cdaudio");
    WriteTone(dir / "cdaudio/track01.wav", 400, 50);
    Start();
    EXPECT_EQ(cd->available, 0u);
    EXPECT_EQ(cd->trackCount, 1);
    EXPECT_EQ(SettingsText().find("CD Track"), std::string::npos);
}

TEST_F(CdPlayerTest, TrackSettingsAndTrackNumbers) {
    MakeDisc();
    Start();
    EXPECT_EQ(cd->firstTrack, 2);
    EXPECT_EQ(cd->lastTrack, 4);
    EXPECT_EQ(cd->introTrack, 4);
    EXPECT_EQ(cd->creditsTrack, 4);
    EXPECT_NE(SettingsText().find("First CD Track"), std::string::npos); // defaults written back

    settings.WriteInt("CDAudio Status", "First CD Track", 1);
    settings.WriteInt("CDAudio Status", "Last CD Track", 1);
    settings.WriteInt("CDAudio Status", "Intro Track", 0);
    settings.WriteInt("CDAudio Status", "Credits Track", 99);
    ReportRedirect((dir / "report.txt").c_str());
    ASSERT_EQ(cd->Reinit(), 1);
    ReportRedirect(nullptr);
    EXPECT_EQ(cd->firstTrack, 2);   // at least 2
    EXPECT_EQ(cd->lastTrack, 2);    // at least the first
    EXPECT_EQ(cd->introTrack, 2);   // at least the first
    EXPECT_EQ(cd->creditsTrack, 4); // at most the count
    // Each value brought into its range has its line.
    const std::string report = dir.Read("report.txt");
    for (const char* line :
         {"\"First CD Track\" in ", "is 1, outside 2 to 4; 2 is used", "\"Last CD Track\" in ",
          "is 1, outside 2 to 4; 2 is used", "\"Intro Track\" in ", "is 0, outside 2 to 4; 2 is used",
          "\"Credits Track\" in ", "is 99, outside 2 to 4; 4 is used"})
        EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;

    settings.WriteInt("CDAudio Status", "Last CD Track", 4);
    settings.WriteInt("CDAudio Status", "Intro Track", 3);
    ASSERT_EQ(cd->Reinit(), 1);
    struct Case {
        int32_t n, track;
    };
    for (const Case c : {Case{1, 2}, Case{2, 3}, Case{3, 4}, Case{4, 2}, Case{0, 2}, Case{-5, 2}, Case{INT_MAX, 2},
                         Case{INT_MIN, 2}, Case{CdPlayer::kIntro, 3}, Case{CdPlayer::kCredits, 4}}) {
        cd->PlayTrack(c.n);
        EXPECT_EQ(cd->GetTrack(), c.track) << c.n;
        EXPECT_EQ(music->Mode(), os::MusicMode::Playing) << c.n;
    }
    cd->SetFirstTrack(1); // the data track may be chosen by hand
    EXPECT_EQ(cd->GetFirstTrack(), 1);
}

} // namespace
