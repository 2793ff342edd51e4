/*
 * Decodes one track file into pieces for the mixer's music bus. Open checks the range, opens the
 * file through OpenSoundFile and seeks to the start frame. Each Read then pulls up to maxFrames
 * frames in chunks of kChunkFrames, converts them to interleaved stereo 16-bit and advances next_.
 * The decoder closes itself at the end of the range or on a failed read, which is what IsOpen
 * reports to callers.
 */
#include "os/MusicDecoder.h"

#include <fcntl.h>
#include <sndfile.h>

#include <algorithm>
#include <cerrno>

#include "os/Path.h"

namespace os {

namespace {

// Frames read from the file at a time, converted into the piece.
constexpr size_t kChunkFrames = 4096;

} // namespace

SNDFILE* OpenSoundFile(const std::string& path, SF_INFO* info, std::string* why) {
    const int fd = OpenRegularFile(path, O_RDONLY);
    if (fd < 0) {
        if (why) *why = OpenErrorText(errno);
        return nullptr;
    }
    SNDFILE* f = sf_open_fd(fd, SFM_READ, info, SF_TRUE); // closes fd, also on failure
    // With a null handle, sf_strerror reports the error of the last failed open.
    if (!f && why) *why = sf_strerror(nullptr);
    return f;
}

MusicDecoder::~MusicDecoder() { Close(); }

bool MusicDecoder::Open(const std::string& path, int track, uint64_t startFrame, uint64_t frames, std::string* why) {
    Close();
    // Refused before any file is opened. For example, a track of zero frames always fails here.
    if (startFrame >= frames) {
        if (why) *why = "nothing left to play";
        return false;
    }
    SF_INFO info{};
    SNDFILE* f = OpenSoundFile(path, &info, why);
    if (!f) return false;
    // No channels or rate, or a seek that lands elsewhere, means the file no longer matches what
    // the scan probed.
    if (info.channels < 1 || info.samplerate < 1 ||
        (startFrame > 0 && sf_seek(f, sf_count_t(startFrame), SEEK_SET) != sf_count_t(startFrame))) {
        sf_close(f);
        if (why) *why = "no longer the file that was scanned";
        return false;
    }
    file_ = f;
    track_ = track;
    channels_ = info.channels;
    rate_ = uint32_t(info.samplerate);
    next_ = startFrame;
    end_ = frames;
    // Room for kChunkFrames frames of every channel in the file, not just two.
    chunk_.resize(kChunkFrames * size_t(channels_));
    return true;
}

void MusicDecoder::Close() {
    if (file_) sf_close(file_);
    file_ = nullptr;
}

std::shared_ptr<MusicTrackData> MusicDecoder::Read(uint64_t maxFrames) {
    if (!file_ || maxFrames == 0) return nullptr;
    auto piece = std::make_shared<MusicTrackData>();
    piece->track = track_;
    piece->rate = rate_;
    piece->firstFrame = next_;
    // Bounded by what remains: with next_ 1000, end_ 1500 and maxFrames 4096, want is 500.
    const uint64_t want = std::min(maxFrames, end_ - next_);
    piece->frames.reserve(size_t(want) * 2);
    bool failed = false;
    while (piece->FrameCount() < want) {
        const sf_count_t ask = sf_count_t(std::min<uint64_t>(kChunkFrames, want - piece->FrameCount()));
        const sf_count_t got = sf_readf_short(file_, chunk_.data(), ask);
        if (got <= 0) {
            failed = true; // the file holds less than its header said
            break;
        }
        for (sf_count_t i = 0; i < got; ++i) {
            const short* frame = &chunk_[size_t(i) * size_t(channels_)];
            piece->frames.push_back(frame[0]);
            // A mono frame is copied to both sides, and channels beyond the second are dropped.
            piece->frames.push_back(channels_ > 1 ? frame[1] : frame[0]);
        }
    }
    next_ += piece->FrameCount();
    // A short piece is still returned after a failed read if it got any frames. Only an empty one
    // gives null.
    if (failed || next_ >= end_) Close();
    if (piece->FrameCount() == 0) return nullptr;
    return piece;
}

} // namespace os
