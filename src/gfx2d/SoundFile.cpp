/*
 * Opens the sound file, checks its header's magic and id, then reads the sound-set table and the
 * sound-header table that follow the header back to back. Each set and sound is checked as it is
 * read; a bad range or an unplayable format marks just that entry unusable in setUsable_ or
 * soundUsable_ instead of failing the open. Later queries look sets and sounds up by number from
 * 1, refuse marked ones, and read sample bytes from the FILE, which stays open until CloseSoundWad
 * or the destructor. A failed open closes everything and leaves its reason in refusal_.
 */
#include "gfx2d/SoundFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/ByteOrder.h"
#include "core/Report.h"
#include "os/Path.h"

namespace {

const char kMagic[] = "magic  ";

// A format the mixer can play: PCM, mono or stereo, 8 or 16 bits, with a
// rate and a block alignment.
bool FormatUsable(const SoundWaveFormat& f) {
    return f.formatTag == kWaveFormatPcm && (f.channels == 1 || f.channels == 2) &&
           (f.bitsPerSample == 8 || f.bitsPerSample == 16) && f.samplesPerSec != 0 && f.blockAlign != 0;
}

} // namespace

int SoundFile::OpenSoundWad(const char* name, uint32_t expectedId) {
    // Closing first means any failure below finds no earlier file still open.
    CloseSoundWad();
    if (!name) return 0;
    refusal_.clear();
    // The header's refusals leave no report line of their own: the caller
    // decides what to say (Refusal()).
    auto refuse = [&](FILE* f, const char* why) {
        if (f) std::fclose(f);
        refusal_ = why;
        return 0;
    };
    FILE* f = os::OpenFile(name, "rb");
    // EINVAL is reported as "not a regular file"; any other failure uses the system's text for
    // errno.
    if (!f) return refuse(nullptr, errno == EINVAL ? "not a regular file" : std::strerror(errno));
    uint8_t raw[kSoundWadHeaderSize];
    if (std::fread(raw, 1, sizeof raw, f) != sizeof raw) return refuse(f, "shorter than its header");
    SoundWadHeader h{};
    std::memcpy(h.magic, raw, 8);
    h.reserved0 = Get32(raw + 8);
    h.fileId = Get32(raw + 12);
    h.reserved1 = Get32(raw + 16);
    h.soundSetCount = Get32(raw + 20);
    h.reserved2 = Get32(raw + 24);
    h.soundCount = Get32(raw + 28);
    // Zero-terminated comparison: the eighth byte must be the terminator.
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0) return refuse(f, "no sound file (wrong magic)");
    if (expectedId != 0 && h.fileId != expectedId) return refuse(f, "a sound file of another id");
    // The size comes from seeking to the end; the file is then put back just past the header,
    // because ReadTables reads both tables in order from there.
    long size = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
    if (size < 0 || std::fseek(f, long(kSoundWadHeaderSize), SEEK_SET) != 0) return refuse(f, "cannot be read");
    file_ = f;
    header_ = h;
    // file_ and header_ are set before ReadTables because it reads through them; on failure
    // CloseSoundWad drops the half-built tables.
    if (!ReadTables(uint64_t(size))) {
        CloseSoundWad();
        refusal_ = "its tables do not fit the file";
        return 0;
    }
    return 1;
}

bool SoundFile::ReadTables(uint64_t fileSize) {
    // The tables must fit in the file before anything is allocated for them.
    const uint64_t tableEnd = uint64_t(kSoundWadHeaderSize) + uint64_t(header_.soundSetCount) * kSoundSetHeaderSize;
    if (tableEnd > fileSize) {
        Report("[GraphicServer] Cannot read sound sets headers ");
        return false;
    }
    if (tableEnd + uint64_t(header_.soundCount) * kSoundHeaderSize > fileSize) {
        Report("[GraphicServer] Cannot read sound headers ");
        return false;
    }

    std::vector<uint8_t> raw(size_t(header_.soundSetCount) * kSoundSetHeaderSize);
    if (!raw.empty() && std::fread(raw.data(), 1, raw.size(), file_) != raw.size()) {
        Report("[GraphicServer] Cannot read sound sets headers ");
        return false;
    }
    soundSets_.resize(header_.soundSetCount);
    setUsable_.assign(header_.soundSetCount, 1);
    for (uint32_t i = 0; i < header_.soundSetCount; ++i) {
        SoundSetHeader& s = soundSets_[i];
        s.firstSound = Get32(&raw[size_t(i) * kSoundSetHeaderSize]);
        s.endSound = Get32(&raw[size_t(i) * kSoundSetHeaderSize + 4]);
        // An empty set (first == end) is fine; otherwise 1..soundCount.
        const bool empty = s.firstSound == s.endSound;
        // With 5 sounds, 3..6 is accepted and covers sounds 3, 4 and 5; 0..0 is an empty set and
        // accepted; 2..1 or 4..7 is refused.
        if (!empty && (s.firstSound < 1 || s.firstSound > s.endSound ||
                       uint64_t(s.endSound) > uint64_t(header_.soundCount) + 1)) {
            Report("[GraphicServer] Bad sound set %u range %u..%u", i + 1, s.firstSound, s.endSound);
            setUsable_[i] = 0;
        }
    }

    raw.resize(size_t(header_.soundCount) * kSoundHeaderSize);
    if (!raw.empty() && std::fread(raw.data(), 1, raw.size(), file_) != raw.size()) {
        Report("[GraphicServer] Cannot read sound headers ");
        return false;
    }
    soundHeaders_.resize(header_.soundCount);
    soundUsable_.assign(header_.soundCount, 1);
    for (uint32_t i = 0; i < header_.soundCount; ++i) {
        const uint8_t* p = &raw[size_t(i) * kSoundHeaderSize];
        SoundHeader& s = soundHeaders_[i];
        s.format.formatTag = Get16(p);
        s.format.channels = Get16(p + 2);
        s.format.samplesPerSec = Get32(p + 4);
        s.format.avgBytesPerSec = Get32(p + 8);
        s.format.blockAlign = Get16(p + 12);
        s.format.bitsPerSample = Get16(p + 14);
        s.dataOffset = Get32(p + 16);
        s.dataSize = Get32(p + 20);
        if (!FormatUsable(s.format)) {
            Report("[GraphicServer] Sound %u has a format that cannot be played", i + 1);
            soundUsable_[i] = 0;
        } else if (uint64_t(s.dataOffset) + s.dataSize > fileSize || s.dataSize > 0x7FFFFFFFu) {
            Report("[GraphicServer] Sound %u data lies outside the file", i + 1);
            soundUsable_[i] = 0;
        }
    }
    return true;
}

uint32_t SoundFile::RefusedSets() const {
    // Counts the entries marked 0 at opening; a closed file gives 0.
    return IsOpen() ? uint32_t(std::count(setUsable_.begin(), setUsable_.end(), 0)) : 0;
}

uint32_t SoundFile::RefusedSounds() const {
    return IsOpen() ? uint32_t(std::count(soundUsable_.begin(), soundUsable_.end(), 0)) : 0;
}

int SoundFile::CloseSoundWad() {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    header_ = SoundWadHeader{};
    soundSets_.clear();
    soundHeaders_.clear();
    setUsable_.clear();
    soundUsable_.clear();
    return 1;
}

int SoundFile::GetSoundFormat(int32_t sound, SoundWaveFormat* format, uint32_t* bytes) {
    // Sound n is entry n - 1; the usable flag is checked only after the range check has made that
    // index valid.
    if (!IsOpen() || sound < 1 || uint32_t(sound) > header_.soundCount || !soundUsable_[size_t(sound - 1)]) return 0;
    const SoundHeader& s = soundHeaders_[size_t(sound - 1)];
    if (format) *format = s.format;
    if (bytes) *bytes = s.dataSize;
    return 1;
}

int32_t SoundFile::ReadSoundData(int32_t sound, void* buffer, int32_t max) {
    if (!IsOpen() || !buffer || sound < 1 || uint32_t(sound) > header_.soundCount || !soundUsable_[size_t(sound - 1)])
        return 0;
    const SoundHeader& s = soundHeaders_[size_t(sound - 1)];
    // Each call seeks to the data's start, so every read begins at the sound's first byte, not
    // where a previous read stopped.
    if (std::fseek(file_, long(s.dataOffset), SEEK_SET) != 0) {
        Report("[GraphicServer] Cannot positione sound data (%d)", int32_t(s.dataOffset));
        return 0;
    }
    int32_t count = int32_t(s.dataSize);
    // count is the smaller of dataSize and max; a short read returns 0, never a partial count.
    if (max < count) count = max;
    if (count <= 0) return 0;
    return std::fread(buffer, 1, size_t(count), file_) == size_t(count) ? count : 0;
}

int SoundFile::GetSoundSetRange(int32_t set, int32_t* first, int32_t* end) {
    // The stored pair is returned as it is; an empty set may hold any two equal numbers.
    if (!IsOpen() || set < 1 || uint32_t(set) > header_.soundSetCount || !setUsable_[size_t(set - 1)]) return 0;
    const SoundSetHeader& s = soundSets_[size_t(set - 1)];
    if (first) *first = int32_t(s.firstSound);
    if (end) *end = int32_t(s.endSound);
    return 1;
}
