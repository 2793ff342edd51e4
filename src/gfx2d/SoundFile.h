// The sound file ("data\W_GAME.BMB"): a header, the sound sets (ranges of
// sound numbers) and one header per sound with its wave format and the
// place of its sample bytes. Opened once for the sound system and kept
// open; every table is checked against the file when it is opened, so the
// questions asked afterwards never read outside it.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The wave format of one sound, as stored (16 bytes).
struct SoundWaveFormat {
    uint16_t formatTag; // 1 = PCM
    uint16_t channels;
    uint32_t samplesPerSec;
    uint32_t avgBytesPerSec;
    uint16_t blockAlign;
    uint16_t bitsPerSample;
};

struct SoundWadHeader {
    char magic[8]; // "magic  " and a zero byte
    uint32_t reserved0;
    uint32_t fileId;
    uint32_t reserved1;
    uint32_t soundSetCount;
    uint32_t reserved2;
    uint32_t soundCount;
};

struct SoundSetHeader {
    uint32_t firstSound;
    uint32_t endSound; // exclusive
};

struct SoundHeader {
    SoundWaveFormat format;
    uint32_t dataOffset;
    uint32_t dataSize;
};

constexpr uint32_t kSoundWadHeaderSize = 32;
constexpr uint32_t kSoundSetHeaderSize = 8;
constexpr uint32_t kSoundHeaderSize = 24;
constexpr uint16_t kWaveFormatPcm = 1;

class SoundFile {
public:
    SoundFile() = default;
    ~SoundFile() { CloseSoundWad(); }
    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;

    // Opens an engine path, closing an open file first; expectedId 0 takes
    // any file id. 1/0; a failure leaves the file closed.
    int OpenSoundWad(const char* name, uint32_t expectedId);
    // Always 1.
    int CloseSoundWad();
    // Why the last OpenSoundWad failed (empty after a success).
    const std::string& Refusal() const { return refusal_; }
    // Sound numbers run from 1. A sound whose format or data range was
    // refused at opening, or a number outside the file, gives 0.
    int GetSoundFormat(int32_t sound, SoundWaveFormat* format, uint32_t* bytes);
    // Reads at most `max` bytes of the sound's samples: the number read, or 0.
    int32_t ReadSoundData(int32_t sound, void* buffer, int32_t max);
    // Set numbers run from 1; a number outside the file or a set whose range
    // was refused gives 0.
    int GetSoundSetRange(int32_t set, int32_t* first, int32_t* end);

    bool IsOpen() const { return file_ != nullptr; }
    uint32_t SoundCount() const { return IsOpen() ? header_.soundCount : 0; }
    uint32_t SoundSetCount() const { return IsOpen() ? header_.soundSetCount : 0; }
    // The sets and sounds of the open file refused at opening (a range or a
    // format that cannot be used, data outside the file).
    uint32_t RefusedSets() const;
    uint32_t RefusedSounds() const;

private:
    bool ReadTables(uint64_t fileSize);

    FILE* file_ = nullptr;
    SoundWadHeader header_{};
    std::vector<SoundSetHeader> soundSets_;
    std::vector<SoundHeader> soundHeaders_;
    std::vector<uint8_t> setUsable_;   // one per set
    std::vector<uint8_t> soundUsable_; // one per sound
    std::string refusal_;
};
