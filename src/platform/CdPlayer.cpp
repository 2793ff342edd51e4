/*
 * Plays the disc's music one track at a time through the music device and sets the CD volume
 * through the auxiliary device. Reinit opens the device once to count the tracks and read the
 * track settings, then closes it. Each play reopens the device and is closed by the next play, a
 * stop or a door move. The `state` field tells OnNotify whether a stopped device means a track ran
 * out, which is the only case that advances to the next track.
 */
#include "platform/CdPlayer.h"

#include <algorithm>

#include "core/Range.h"
#include "core/Settings.h"
#include "os/MusicDevice.h"

namespace {

// The auxiliary device of the CD type (the last one found) and what it
// supports; false without one.
bool FindCdAux(os::MusicDevice* device, int* index, os::AuxCaps* caps) {
    if (!device) return false;
    bool found = false;
    for (int i = 0; i < device->AuxDeviceCount(); ++i) {
        os::AuxCaps c;
        if (device->AuxGetCaps(i, &c) && c.cdAudio) {
            *index = i;
            *caps = c;
            found = true;
        }
    }
    // Finding a CD device is not enough: one without volume control also gives false.
    return found && caps->volume;
}

} // namespace

void SetCdVolume(os::MusicDevice* device, int32_t v) {
    v = ClampToRange(v, 0, kCdVolumeSteps);
    int index = 0;
    os::AuxCaps caps;
    if (!FindCdAux(device, &index, &caps)) return;
    // Each step is 2048. For example, 16 gives 32768, and 32 gives 65536, which is capped to
    // 65535.
    const uint32_t level = std::min<uint32_t>(uint32_t(v) << 11, 65535);
    // A device with separate left and right volume takes the same level in both 16-bit halves.
    device->AuxSetVolume(index, caps.leftRightVolume ? level | level << 16 : level);
}

int32_t GetCdVolume(os::MusicDevice* device) {
    int index = 0;
    os::AuxCaps caps;
    uint32_t value = 0;
    if (!FindCdAux(device, &index, &caps) || !device->AuxGetVolume(index, &value)) return -1;
    if (!caps.leftRightVolume) return int32_t((value & 0xFFFF) >> 11);
    // The two channels are averaged before scaling back, so 65535 in both reads as 31.
    return int32_t((((value & 0xFFFF) + (value >> 16)) / 2) >> 11);
}

void SetCdVolume(int32_t v) { SetCdVolume(gCdPlayer.Device(), v); }
int32_t GetCdVolume() { return GetCdVolume(gCdPlayer.Device()); }

CdPlayer::CdPlayer(os::MusicDevice* device, Settings* settings) : device_(device), settings_(settings) {}

bool CdPlayer::OpenDevice() {
    const uint32_t id = device_ ? device_->Open() : 0;
    if (!id) {
        open = 0;
        return false;
    }
    deviceId = id;
    return true;
}

void CdPlayer::CloseDevice() {
    if (device_) device_->Close();
    open = 0;
}

void CdPlayer::Init() {
    if (runFromCd) return;
    available = 1;
    Reinit();
}

int CdPlayer::Reinit() {
    available = 1;
    state = kIdle;
    if (open) CloseDevice();
    if (!OpenDevice()) {
        available = 0;
        return 0;
    }
    trackCount = device_->TrackCount();
    if (trackCount <= 1) {
        // No music on the disc: the track settings keep what they hold.
        available = 0;
    } else {
        Settings& s = settings_ ? *settings_ : gSettings;
        // Track 1 is the disc's data; the others lie between the first and the last.
        firstTrack = s.ReadIntInRange(setting::kFirstCdTrack, 2, 2, trackCount);
        lastTrack = s.ReadIntInRange(setting::kLastCdTrack, trackCount, firstTrack, trackCount);
        introTrack = s.ReadIntInRange(setting::kIntroTrack, trackCount, firstTrack, trackCount);
        creditsTrack = s.ReadIntInRange(setting::kCreditsTrack, trackCount, firstTrack, trackCount);
    }
    CloseDevice();
    track = firstTrack;
    // Writes back the level just read, snapped to a whole step: 40000 reads as 19 and is written
    // as 38912.
    SetCdVolume(device_, GetCdVolume(device_));
    return 1;
}

void CdPlayer::PlayTrack(int32_t n) {
    if (!available || !enabled) return;
    int64_t t;
    // kIntro and kCredits are negative, so they are tested before the general n <= 0 case.
    if (n == kIntro)
        t = introTrack;
    else if (n == kCredits)
        t = creditsTrack;
    else if (n <= 0)
        t = firstTrack;
    else
        t = int64_t(firstTrack) + n - 1;
    // Only trackCount bounds this, not lastTrack.
    if (t > trackCount) t = firstTrack;

    state = kIdle;
    if (open) CloseDevice();
    if (!OpenDevice()) return;
    track = int32_t(t);
    PlayCurrent();
}

// One track at a time: its end is the notification that advances.
void CdPlayer::PlayCurrent() {
    // Playing stops at the start of the next track, or at the disc's end for the last one, so each
    // track end posts its own notification.
    const int to = track < trackCount ? track + 1 : os::kMusicToEnd;
    state = kPlaying;
    if (device_->Play(track, to, true)) {
        open = 1;
    } else {
        CloseDevice();
    }
}

void CdPlayer::Advance(int32_t step) {
    track += step;
    // The track wraps within first..last: with 2..10, 10 + 1 becomes 2, and 2 - 1 becomes 10.
    if (track > lastTrack) track = firstTrack;
    if (track < firstTrack) track = lastTrack;
    // Turns the track number back into PlayTrack's index that counts from firstTrack.
    PlayTrack(track - firstTrack + 1);
}

int CdPlayer::OnNotify(uint32_t /*flags*/, uint32_t id) {
    if (id != deviceId || !available || !device_) return 0;
    // A stop or pause sets kStopped or kPaused first, so only a track running out advances.
    if (device_->Mode() == os::MusicMode::Stopped && (state == kPlaying || state == kResumed)) {
        state = kIdle;
        Advance(1);
    }
    return 1;
}

void CdPlayer::Poll() {
    if (!device_) return;
    // A bounded number per turn: on a disc whose tracks are all silent each
    // play ends at once and posts the next notification.
    os::MusicNotification n;
    for (int i = 0; i < 8 && device_->PollNotification(&n); ++i) OnNotify(n.flags, n.deviceId);
}

void CdPlayer::Feed() {
    if (device_) device_->Feed();
}

void CdPlayer::NextTrack() {
    if (!available || !enabled) return;
    Stop();
    Advance(1);
}

void CdPlayer::PreviousTrack() {
    if (!available || !enabled) return;
    Stop();
    Advance(-1);
}

void CdPlayer::Stop() {
    if (!available || !open) return;
    // The state is set before stopping, so the notification this stop causes does not advance.
    state = kStopped;
    device_->Stop(true);
    CloseDevice();
}

void CdPlayer::Pause() {
    if (!available || !open) return;
    state = kPaused;
    device_->Pause(true);
}

void CdPlayer::Resume() {
    if (!available || !open) return;
    state = kResumed;
    device_->Resume(true);
    // Stopped inside the current track: play on to its end, no further.
    if (device_->Mode() == os::MusicMode::Stopped && device_->Position().track == track) {
        const int to = track < trackCount ? track + 1 : os::kMusicToEnd;
        device_->Play(os::kMusicFromCurrent, to, true);
    }
}

void CdPlayer::OpenDoor() {
    if (!available) return;
    if (!open && !OpenDevice()) return;
    device_->Stop(true);
    device_->SetDoor(true, true);
    CloseDevice();
    state = kDoorMoved;
}

void CdPlayer::CloseDoor() {
    // Unlike OpenDoor, this does not check `available`: Reinit afterwards re-reads the disc that
    // was put in.
    if (!open && !OpenDevice()) return;
    device_->Stop(true);
    device_->SetDoor(false, true);
    CloseDevice();
    state = kDoorMoved;
    Reinit();
    PlayTrack(1);
}

void CdPlayer::SetEnabled(uint32_t flag) {
    enabled = flag;
    if (!flag) Stop();
}

void CdPlayer::SetFirstTrack(int32_t t) {
    // Clamped to 1..lastTrack. If the current track now lies before it, playback restarts from the
    // new first track.
    firstTrack = std::max(1, std::min(t, lastTrack));
    if (track < firstTrack) {
        Stop();
        PlayTrack(1);
    }
}
