// Reads one music track file piece by piece (libsndfile), each piece as
// interleaved stereo 16-bit, so a track of any length costs the memory of
// the pieces asked for, never the whole track.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "os/Mixer.h"

struct sf_private_tag; // libsndfile's SNDFILE
struct SF_INFO;

namespace os {

// Opens a sound file for reading through a descriptor that was checked to
// be a regular file (a FIFO put at the path after a scan is refused, never
// waited for). Null, with the reason in why, on failure.
sf_private_tag* OpenSoundFile(const std::string& path, ::SF_INFO* info, std::string* why);

class MusicDecoder {
public:
    MusicDecoder() = default;
    ~MusicDecoder();
    MusicDecoder(const MusicDecoder&) = delete;
    MusicDecoder& operator=(const MusicDecoder&) = delete;

    // Opens the file of `track` to be read from `startFrame` up to `frames`
    // (its usable length). False when it cannot be opened or sought, or
    // nothing is left to read from there; why then says which (when given).
    bool Open(const std::string& path, int track, uint64_t startFrame, uint64_t frames, std::string* why = nullptr);
    void Close();
    bool IsOpen() const { return file_ != nullptr; }
    uint32_t Rate() const { return rate_; }

    // The next piece, at most maxFrames long; null when nothing more could
    // be read. Reaching the end of the track (or a read error) closes the
    // decoder, so IsOpen tells whether more of the track is to come.
    std::shared_ptr<MusicTrackData> Read(uint64_t maxFrames);

private:
    sf_private_tag* file_ = nullptr;
    int track_ = 0;
    int channels_ = 0;
    uint32_t rate_ = 0;
    uint64_t next_ = 0; // the next frame to read
    uint64_t end_ = 0;  // the frame after the last one to read
    std::vector<short> chunk_;
};

} // namespace os
