// The CD player: music tracks of the track directory played through the
// music device one track at a time, advancing to the next when one ends,
// and the CD volume through the auxiliary device. The device is opened
// anew for each play and closed by the next play, a stop or a door move.
// Window thread only: the main loop calls Poll each turn.
#pragma once
#include <cstdint>

class Settings;
namespace os {
class MusicDevice;
}

class CdPlayer {
public:
    // Track states.
    enum : int32_t { kIdle = 0, kPlaying = 1, kResumed = 2, kPaused = 3, kStopped = 4, kDoorMoved = 5 };
    static constexpr int32_t kIntro = -10;
    static constexpr int32_t kCredits = -11;

    // device: null plays nothing (no drive). settings: null uses gSettings.
    explicit CdPlayer(os::MusicDevice* device = nullptr, Settings* settings = nullptr);

    void SetDevice(os::MusicDevice* device) { device_ = device; }
    os::MusicDevice* Device() const { return device_; }

    void Init();
    int Reinit();
    void PlayTrack(int32_t n);
    void Stop();
    void Pause();
    void Resume();
    void NextTrack();
    void PreviousTrack();
    void OpenDoor();
    void CloseDoor();
    void SetEnabled(uint32_t flag);
    void SetFirstTrack(int32_t t);
    int32_t GetTrack() const { return track; }
    int32_t GetFirstTrack() const { return firstTrack; }
    void SetLoopMode(uint32_t flag) { loopMode = flag; }
    uint32_t GetLoopMode() const { return loopMode; }
    // The music device's notification; 1 when it was for this device and
    // the player is available.
    int OnNotify(uint32_t flags, uint32_t deviceId);
    // Hands the device's pending notifications to OnNotify (a few per call).
    void Poll();
    // Keeps the device's music decoded ahead without taking notifications:
    // for the wait of an inactive window, where music plays on.
    void Feed();

    uint32_t enabled = 1;
    uint32_t available = 0;
    uint32_t deviceId = 0;
    uint32_t loopMode = 0;
    uint32_t open = 0;
    int32_t track = 1;
    int32_t state = kIdle;
    int32_t introTrack = 0;
    int32_t firstTrack = 0;
    int32_t lastTrack = 0;
    int32_t creditsTrack = 0;
    int32_t trackCount = 1;
    uint32_t runFromCd = 0;

private:
    bool OpenDevice();
    void CloseDevice();
    void PlayCurrent();
    void Advance(int32_t step);

    os::MusicDevice* device_;
    Settings* settings_;
};

// The CD volume: 0..32 set, 0..31 read (-1 without a CD volume device):
// a step is 2048 of the device's 65535, so 32 sets 65535, which reads as 31.
constexpr int32_t kCdVolumeSteps = 32;
void SetCdVolume(os::MusicDevice* device, int32_t v);
int32_t GetCdVolume(os::MusicDevice* device);
// The same on gCdPlayer's device.
void SetCdVolume(int32_t v);
int32_t GetCdVolume();

extern CdPlayer gCdPlayer;
