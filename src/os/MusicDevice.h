// The music device: a directory of track files (trackNN.wav, .flac or .ogg)
// played like an audio disc through the mixer's music bus, with the verbs
// of a disc device (open, play from/to, pause, resume, stop, status, door)
// and notifications delivered on the main thread. Tracks are decoded on the
// main thread as they play, a few seconds ahead of what is heard (pieces of
// a bounded length, a bounded number of them held), so a track of any
// length costs the same memory and time per call; the audio thread only
// mixes.
// Also the auxiliary CD volume over the music bus gain.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "os/Mixer.h"
#include "os/MusicDecoder.h"

namespace os {

enum class MusicMode { NotReady, Stopped, Playing, Paused, Open };

// Notification flags.
constexpr uint32_t kMusicNotifySuccessful = 1;
constexpr uint32_t kMusicNotifySuperseded = 2;
constexpr uint32_t kMusicNotifyAborted = 4;

struct MusicNotification {
    uint32_t flags = 0;
    uint32_t deviceId = 0;
};

struct MusicPosition {
    int track = 0;       // 1-based; 0 when closed
    uint32_t millis = 0; // within that track
};

// Play's `from`: the current position; Play's `to`: the end of the disc.
constexpr int kMusicFromCurrent = 0;
constexpr int kMusicToEnd = 0;

// The auxiliary device's capabilities.
struct AuxCaps {
    bool cdAudio = false;
    bool volume = false;
    bool leftRightVolume = false;
};

class MusicDevice {
public:
    // mixer: the bus to play into (null: no audio device, every open fails).
    // directory: the Linux path of the track directory.
    MusicDevice(Mixer* mixer, std::string directory);
    ~MusicDevice();
    MusicDevice(const MusicDevice&) = delete;
    MusicDevice& operator=(const MusicDevice&) = delete;

    // Opens the device and returns its id (never the same twice), or 0 when
    // there is no drive: no mixer, or (with the door closed) the directory is
    // missing or holds no track. Opening while open closes first.
    uint32_t Open();
    // Stops a play (its pending notification is aborted) and closes.
    void Close();
    bool IsOpen() const { return open_; }
    uint32_t DeviceId() const { return open_ ? id_ : 0; }

    // Plays from the start of track `from` (kMusicFromCurrent: from the
    // current position) to the start of track `to` (kMusicToEnd: to the end
    // of the disc). Refused (false) while closed, with the door open, or for
    // tracks out of range or `to` not after `from`. With notify, the end of
    // the range posts Successful; a play still pending is superseded.
    bool Play(int from, int to, bool notify);
    // Pause supersedes the pending notification of the play; Resume
    // continues the paused range, and with notify its end posts Successful.
    bool Pause(bool notify);
    bool Resume(bool notify);
    // Stops (the pending notification of a play is aborted); the position
    // stays where the play was.
    bool Stop(bool notify);
    // Door open: stops and reports no disc (mode Open, no tracks). Door
    // closed: scans the directory again.
    bool SetDoor(bool open, bool notify);
    // Every verb with notify also posts Successful for itself once done.

    // Status. Mode is NotReady while closed or when the disc holds no track.
    MusicMode Mode();
    int TrackCount();
    MusicPosition Position();
    uint32_t TrackLengthMs(int track); // 0 for a missing track

    // Where lines go about track files that cannot be played (a file that
    // is no sound file, a FIFO put at a track's path).
    void SetReporter(std::function<void(const std::string&)> reporter) { reporter_ = std::move(reporter); }

    // Takes the next notification (main thread); false when there is none.
    // It also decodes ahead and notices the end of a play, so the main loop
    // should call it regularly (the SDL backend's music event is the hint
    // that the bus ran dry). By the time a Successful notification is
    // taken, Mode already reads Stopped.
    bool PollNotification(MusicNotification* out);
    // Decodes ahead and notices the end of a play without taking a
    // notification: for a main loop that waits without handling them.
    void Feed() { Update(); }

    // How much decoded music the device holds (queued in the bus, the
    // piece playing included): never more than kBufferMs.
    static constexpr uint32_t kPieceMs = 250;
    static constexpr size_t kPiecesAhead = 12;
    static constexpr uint32_t kBufferMs = kPieceMs * kPiecesAhead;
    // Pieces decoded in one call at most, so no call holds the window long
    // (more than a wait of the inactive window plays, so it keeps up).
    static constexpr size_t kPiecesPerCall = 6;
    uint32_t BufferedMs() const;

    // The auxiliary CD volume: one device (while a mixer exists) of the CD
    // type with volume and left/right support; the value's low 16 bits are
    // the left channel, the high 16 bits the right.
    int AuxDeviceCount() const { return mixer_ ? 1 : 0; }
    bool AuxGetCaps(int device, AuxCaps* caps) const;
    bool AuxSetVolume(int device, uint32_t value);
    bool AuxGetVolume(int device, uint32_t* value);

private:
    struct Track {
        std::string path; // empty: silent track of length 0
        uint64_t frames = 0;
        uint32_t rate = 0;
    };

    bool Scan();
    void Update();
    void QueueAhead();
    void Finish();
    void Post(uint32_t flags);
    void CancelPending(uint32_t flags);

    // Each line once: the directory is scanned again at every open.
    void Tell(const std::string& line) {
        if (reporter_ && told_.insert(line).second) reporter_(line);
    }

    Mixer* mixer_;
    std::string directory_;
    std::function<void(const std::string&)> reporter_;
    std::set<std::string> told_;
    bool open_ = false;
    bool doorOpen_ = false;
    uint32_t id_ = 0;
    uint32_t nextId_ = 1;
    std::vector<Track> tracks_; // track n at n - 1
    MusicMode mode_ = MusicMode::Stopped;
    int rangeEnd_ = 0;        // exclusive track number of the play
    int nextTrack_ = 0;       // next track to open once the decoder's is done
    uint64_t startFrame_ = 0; // where the next track opened begins (a play from the current position)
    bool pending_ = false;
    int posTrack_ = 1;
    uint64_t posFrame_ = 0;
    MusicDecoder decoder_; // the track being decoded
    // What the bus plays, held here so the audio thread never frees it.
    std::deque<std::shared_ptr<const MusicTrackData>> held_;
    std::deque<MusicNotification> notifications_;
};

} // namespace os
