// Writes sound files (the program's "W_GAME.BMB" layout): sound sets as
// ranges of sound numbers and the sounds' PCM data, for the tests, the
// zor-soundfile command and the demo data builder.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gfx2d/SoundFile.h"

namespace writers {

struct SoundFileSound {
    SoundWaveFormat format{};
    std::vector<uint8_t> data;
};

struct SoundFileImage {
    uint32_t fileId = 0;
    std::vector<SoundSetHeader> sets;   // set n at n - 1
    std::vector<SoundFileSound> sounds; // sound n at n - 1
};

// The format of plain PCM with the derived block alignment and byte rate.
SoundWaveFormat PcmFormat(uint32_t rate, uint16_t channels, uint16_t bits);
// A sound of 16-bit mono samples.
SoundFileSound Pcm16Sound(uint32_t rate, const std::vector<int16_t>& samples);

// The whole file as bytes: header, set headers, sound headers, then the
// data of each sound in order.
std::vector<uint8_t> BuildSoundFile(const SoundFileImage& image);
// Writes it to a Linux path (creating directories); false on failure.
bool WriteSoundFile(const std::string& path, const SoundFileImage& image);

// Reads a WAV (or any file libsndfile reads) as a sound: 8-bit and 16-bit
// PCM mono and stereo keep their form, anything else becomes 16-bit.
// False with a message in *error when it cannot be read.
bool ReadWaveSound(const std::string& path, SoundFileSound* out, std::string* error);

} // namespace writers
