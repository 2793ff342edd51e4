/*
 * Emulates a track-based music player on the mixer's music bus. Scan maps files named trackNN in a
 * directory onto numbered tracks and probes each one for rate and length. Play sets a range of
 * tracks, and QueueAhead decodes pieces with MusicDecoder, keeps them in held_ and queues them on
 * the mixer. Update runs at the start of most public methods: it drops held pieces the bus has
 * finished, copies the bus position into posTrack_/posFrame_, tops up the queue and calls Finish
 * when everything has played. A requested notification stays pending until it is posted as
 * successful, superseded or aborted, and PollNotification hands the posted ones out in order.
 */
#include "os/MusicDevice.h"

#include <sndfile.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <filesystem>
#include <map>

#include "os/Path.h"

namespace os {

namespace {

// Tracks are numbered 1..kMaxTracks. A file whose rate is above kMaxRate is refused by the probe.
constexpr int kMaxTracks = 99;
constexpr uint32_t kMaxRate = 384000;
// Longer files are cut there (their lengths in milliseconds stay small).
constexpr uint64_t kMaxSeconds = 2 * 60 * 60;

// "trackNN.wav" / ".flac" / ".ogg" in any case: NN, else 0.
int TrackNumber(const std::string& name) {
    // "Track07.FLAC" lowers to "track07.flac" and gives 7. "track7.wav" fails because its sixth
    // character is '.', and "track00.wav" gives 0, which Scan treats as no track.
    std::string lower = name;
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (lower.size() < 9 || lower.compare(0, 5, "track") != 0) return 0;
    if (!std::isdigit(static_cast<unsigned char>(lower[5])) || !std::isdigit(static_cast<unsigned char>(lower[6])))
        return 0;
    const std::string ext = lower.substr(7);
    if (ext != ".wav" && ext != ".flac" && ext != ".ogg") return 0;
    return (lower[5] - '0') * 10 + (lower[6] - '0');
}

// A file's usable length: frames, capped, and its rate; false when it is no
// sound file we can play.
bool ProbeFile(const std::string& path, uint64_t* frames, uint32_t* rate, std::string* why) {
    // Looked at before it is opened: a FIFO, a directory or a device is
    // never opened by the scan.
    std::error_code ec;
    // The type is checked before opening, so a non-regular file gets a reason here and is never
    // handed to libsndfile.
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::is_regular_file(status)) {
        *why = OpenErrorText(ec ? ec.value() : EINVAL);
        return false;
    }
    SF_INFO info{};
    SNDFILE* f = OpenSoundFile(path, &info, why);
    if (!f) return false;
    sf_close(f);
    if (info.channels < 1 || info.samplerate < 1 || uint32_t(info.samplerate) > kMaxRate || info.frames < 0) {
        *why = "no sound format that can be played";
        return false;
    }
    *rate = uint32_t(info.samplerate);
    *frames = std::min<uint64_t>(uint64_t(info.frames), kMaxSeconds * *rate);
    return true;
}

} // namespace

MusicDevice::MusicDevice(Mixer* mixer, std::string directory) : mixer_(mixer), directory_(std::move(directory)) {}

MusicDevice::~MusicDevice() { Close(); }

bool MusicDevice::Scan() {
    // Cleared first, so a failed scan leaves no tracks behind.
    tracks_.clear();
    std::error_code ec;
    if (!std::filesystem::is_directory(directory_, ec)) return false;
    // number → its names in sorted order. A name that is no regular file or
    // cannot be decoded is refused with a line and gives way to the next
    // name of the same number; a number with no playable name is silent.
    std::map<int, std::vector<std::string>> found;
    std::vector<std::string> names;
    for (auto it = std::filesystem::directory_iterator(directory_, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        names.push_back(it->path().filename().string());
    }
    // Sorting fixes which name of a number is tried first: "track03.flac" before "track03.ogg"
    // before "track03.wav".
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const int n = TrackNumber(name);
        if (n >= 1 && n <= kMaxTracks) found[n].push_back(name);
    }
    if (found.empty()) return false;
    // Sized to the highest number found. A number without a file stays an empty Track, with no
    // path, and plays as silence.
    tracks_.resize(size_t(found.rbegin()->first));
    for (const auto& [n, candidates] : found) {
        Track& t = tracks_[size_t(n - 1)];
        for (const std::string& name : candidates) {
            const std::string path = directory_ + "/" + name;
            std::string why;
            if (!ProbeFile(path, &t.frames, &t.rate, &why)) Tell("Music track " + path + " cannot be played: " + why);
            // A name is taken only when the probe gave no reason and found frames. Otherwise the
            // Track is reset so that a failed probe's values do not stay; a zero-length file falls
            // through silently.
            if (why.empty() && t.frames > 0) {
                t.path = path;
                break;
            }
            t = Track{};
        }
    }
    return true;
}

uint32_t MusicDevice::Open() {
    if (open_) Close();
    if (!mixer_) return 0;
    // While the door is open, opening succeeds without a scan.
    if (!doorOpen_ && !Scan()) return 0;
    open_ = true;
    id_ = nextId_++;
    // Ids wrap around but skip 0.
    if (nextId_ == 0) nextId_ = 1;
    mode_ = MusicMode::Stopped;
    posTrack_ = 1;
    posFrame_ = 0;
    return id_;
}

void MusicDevice::Close() {
    if (!open_) return;
    Stop(false);
    open_ = false;
}

// Each notification is tagged with the id of the current open.
void MusicDevice::Post(uint32_t flags) { notifications_.push_back(MusicNotification{flags, id_}); }

void MusicDevice::CancelPending(uint32_t flags) {
    if (pending_) Post(flags);
    pending_ = false;
}

void MusicDevice::QueueAhead() {
    // At most kPiecesPerCall pieces are decoded per call, and held_ never grows past kPiecesAhead.
    // Skipped tracks do not count toward decoded, so the loop goes on through them.
    for (size_t decoded = 0; decoded < kPiecesPerCall && held_.size() < kPiecesAhead;) {
        if (!decoder_.IsOpen()) {
            if (nextTrack_ >= rangeEnd_) break;
            const int track = nextTrack_++;
            const Track& t = tracks_[size_t(track - 1)];
            // The start frame applies only to the first track opened.
            const uint64_t start = startFrame_;
            startFrame_ = 0;
            // A silent track (or one that cannot be read) passes at once.
            if (t.path.empty()) continue;
            if (std::string why; !decoder_.Open(t.path, track, start, t.frames, &why)) {
                Tell("Music track " + t.path + " cannot be played: " + why);
                continue;
            }
        }
        // Pieces of kPieceMs at the track's own rate, and never less than one frame.
        auto piece = decoder_.Read(std::max<uint64_t>(1, uint64_t(decoder_.Rate()) * kPieceMs / 1000));
        if (!piece) continue; // the track ended early; the decoder closed
        ++decoded;
        held_.push_back(piece);
        // A piece is marked last only when its track is done and no track follows. When only
        // silent tracks follow, the check after the loop marks the end once they have been
        // skipped.
        mixer_->MusicQueue(piece, 0, !decoder_.IsOpen() && nextTrack_ >= rangeEnd_);
    }
    // Only silent tracks left: what is queued ends the play.
    if (!decoder_.IsOpen() && nextTrack_ >= rangeEnd_ && !held_.empty()) mixer_->MusicSetLast(true);
}

uint32_t MusicDevice::BufferedMs() const {
    uint64_t ms = 0;
    // Each piece is rounded down to whole milliseconds, so the sum can fall a little short.
    for (const auto& piece : held_) ms += piece->FrameCount() * 1000 / piece->rate;
    return uint32_t(ms);
}

void MusicDevice::Finish() {
    mode_ = MusicMode::Stopped;
    decoder_.Close();
    held_.clear();
    mixer_->MusicClear();
    const int count = int(tracks_.size());
    // The position moves to the start of the track after the range, or to the end of the last
    // track. With 10 tracks played to the end, rangeEnd_ is 11, so the position becomes track 10
    // at its last frame.
    if (rangeEnd_ <= count) {
        posTrack_ = rangeEnd_;
        posFrame_ = 0;
    } else {
        posTrack_ = count;
        posFrame_ = tracks_[size_t(count - 1)].frames;
    }
    CancelPending(kMusicNotifySuccessful);
}

void MusicDevice::Update() {
    if (!open_ || doorOpen_ || mode_ != MusicMode::Playing) return;
    MusicBusState s = mixer_->GetMusicState();
    while (held_.size() > s.queued) held_.pop_front();
    // Track 0 means nothing is playing, and the last position is kept.
    if (s.track) {
        posTrack_ = s.track;
        posFrame_ = s.frame;
    }
    if (held_.size() < kPiecesAhead && (decoder_.IsOpen() || nextTrack_ < rangeEnd_)) {
        QueueAhead();
        s = mixer_->GetMusicState();
        while (held_.size() > s.queued) held_.pop_front();
    }
    if (held_.empty() && !decoder_.IsOpen() && nextTrack_ >= rangeEnd_) Finish();
}

bool MusicDevice::Play(int from, int to, bool notify) {
    if (!open_ || doorOpen_ || tracks_.empty()) return false;
    const int count = int(tracks_.size());
    Update();
    int startTrack = from;
    uint64_t startFrame = 0;
    // Resumes at the stored position, with the track clamped to the existing ones.
    if (from == kMusicFromCurrent) {
        startTrack = std::clamp(posTrack_, 1, count);
        startFrame = posFrame_;
    } else if (from < 1 || from > count) {
        return false;
    }
    // The end is exclusive: with 5 tracks, from 2 to 4 plays tracks 2 and 3, kMusicToEnd gives 6,
    // and from 3 to 3 is refused.
    const int end = to == kMusicToEnd ? count + 1 : to;
    if (to != kMusicToEnd && (to < 1 || to > count)) return false;
    if (end <= startTrack) return false;

    // A notification left over from the previous play is answered as superseded before the new one
    // replaces it.
    CancelPending(kMusicNotifySuperseded);
    mixer_->MusicClear();
    held_.clear();
    decoder_.Close();
    rangeEnd_ = end;
    nextTrack_ = startTrack;
    startFrame_ = startFrame;
    posTrack_ = startTrack;
    posFrame_ = startFrame;
    mode_ = MusicMode::Playing;
    pending_ = notify;
    QueueAhead();
    Update(); // a range of silent tracks ends at once
    return true;
}

bool MusicDevice::Pause(bool notify) {
    if (!open_ || doorOpen_) return false;
    Update();
    // The position is taken after pausing, so a later Play from kMusicFromCurrent starts where the
    // sound stopped.
    if (mode_ == MusicMode::Playing) {
        mixer_->MusicSetPaused(true);
        const MusicBusState s = mixer_->GetMusicState();
        if (s.track) {
            posTrack_ = s.track;
            posFrame_ = s.frame;
        }
        mode_ = MusicMode::Paused;
        CancelPending(kMusicNotifySuperseded);
    }
    // A notify is answered as successful even when nothing was playing.
    if (notify) Post(kMusicNotifySuccessful);
    return true;
}

bool MusicDevice::Resume(bool notify) {
    if (!open_ || doorOpen_) return false;
    if (mode_ == MusicMode::Paused) {
        mixer_->MusicSetPaused(false);
        mode_ = MusicMode::Playing;
        // The notification pending before the pause was already superseded by Pause, so this only
        // sets the new request.
        pending_ = notify;
        Update();
    } else if (notify) {
        Post(kMusicNotifySuccessful);
    }
    return true;
}

bool MusicDevice::Stop(bool notify) {
    if (!open_) return false;
    Update();
    // This also runs while the door is open, where Update returns early and mode_ is already
    // Stopped.
    if (mode_ == MusicMode::Playing || mode_ == MusicMode::Paused) {
        const MusicBusState s = mixer_->GetMusicState();
        if (s.track) {
            posTrack_ = s.track;
            posFrame_ = s.frame;
        }
        mixer_->MusicClear();
        held_.clear();
        decoder_.Close();
        mode_ = MusicMode::Stopped;
        CancelPending(kMusicNotifyAborted);
    }
    if (notify) Post(kMusicNotifySuccessful);
    return true;
}

bool MusicDevice::SetDoor(bool open, bool notify) {
    if (!open_) return false;
    // Opening the door stops play and forgets the tracks until it is closed again. Closing rescans
    // and starts over at track 1.
    if (open) {
        Stop(false);
        doorOpen_ = true;
        tracks_.clear();
    } else if (doorOpen_) {
        doorOpen_ = false;
        Scan();
        mode_ = MusicMode::Stopped;
        posTrack_ = 1;
        posFrame_ = 0;
    }
    if (notify) Post(kMusicNotifySuccessful);
    return true;
}

MusicMode MusicDevice::Mode() {
    // Checked in order: not open, door open, no tracks, and only then the updated mode.
    if (!open_) return MusicMode::NotReady;
    if (doorOpen_) return MusicMode::Open;
    if (tracks_.empty()) return MusicMode::NotReady;
    Update();
    return mode_;
}

int MusicDevice::TrackCount() { return open_ && !doorOpen_ ? int(tracks_.size()) : 0; }

MusicPosition MusicDevice::Position() {
    if (!open_) return MusicPosition{};
    Update();
    MusicPosition p;
    p.track = posTrack_;
    if (posTrack_ >= 1 && posTrack_ <= int(tracks_.size())) {
        const Track& t = tracks_[size_t(posTrack_ - 1)];
        // For example, 88200 frames at 44100 Hz give 2000 ms.
        if (t.rate) p.millis = uint32_t(posFrame_ * 1000 / t.rate);
    }
    return p;
}

uint32_t MusicDevice::TrackLengthMs(int track) {
    if (!open_ || track < 1 || track > int(tracks_.size())) return 0;
    const Track& t = tracks_[size_t(track - 1)];
    return t.rate ? uint32_t(t.frames * 1000 / t.rate) : 0;
}

bool MusicDevice::PollNotification(MusicNotification* out) {
    // Updating first lets a finished play post its notification before the queue is read.
    Update();
    if (notifications_.empty()) return false;
    *out = notifications_.front();
    notifications_.pop_front();
    return true;
}

bool MusicDevice::AuxGetCaps(int device, AuxCaps* caps) const {
    // Only auxiliary device 0 exists, and only while a mixer is present.
    if (!mixer_ || device != 0) return false;
    *caps = AuxCaps{true, true, true};
    return true;
}

bool MusicDevice::AuxSetVolume(int device, uint32_t value) {
    if (!mixer_ || device != 0) return false;
    // The value is passed on unchanged; the mixer splits it into the left and right gains.
    mixer_->SetMusicVolume(value);
    return true;
}

bool MusicDevice::AuxGetVolume(int device, uint32_t* value) {
    if (!mixer_ || device != 0) return false;
    *value = mixer_->GetMusicVolume();
    return true;
}

} // namespace os
