/*
 * Assembles the sound file layout in memory and writes it, and turns files read through libsndfile
 * into PCM sounds. BuildSoundFile emits all headers before any data, so each sound's data offset
 * is computed ahead of time from the header sizes; PcmFormat supplies the derived format fields
 * for both Pcm16Sound and ReadWaveSound.
 */
#include "SoundFileWriter.h"

#include <sndfile.h>

#include <cstdio>
#include <cstring>

#include "os/Path.h"

namespace writers {

namespace {

// Little-endian whatever the host's byte order.
void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

} // namespace

SoundWaveFormat PcmFormat(uint32_t rate, uint16_t channels, uint16_t bits) {
    SoundWaveFormat f{};
    f.formatTag = kWaveFormatPcm;
    f.channels = channels;
    f.samplesPerSec = rate;
    // Stereo 16-bit at 44100 gives blockAlign 4 and 176400 bytes per second.
    f.blockAlign = uint16_t(channels * bits / 8);
    f.avgBytesPerSec = rate * f.blockAlign;
    f.bitsPerSample = bits;
    return f;
}

SoundFileSound Pcm16Sound(uint32_t rate, const std::vector<int16_t>& samples) {
    SoundFileSound s;
    s.format = PcmFormat(rate, 1, 16);
    s.data.resize(samples.size() * 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        // The cast through uint16_t keeps the two's-complement bits: -2 is stored as FE FF.
        s.data[2 * i] = uint8_t(uint16_t(samples[i]));
        s.data[2 * i + 1] = uint8_t(uint16_t(samples[i]) >> 8);
    }
    return s;
}

std::vector<uint8_t> BuildSoundFile(const SoundFileImage& image) {
    const char magic[8] = {'m', 'a', 'g', 'i', 'c', ' ', ' ', 0};
    std::vector<uint8_t> out(magic, magic + 8);
    Put32(out, 0);
    Put32(out, image.fileId);
    Put32(out, 0);
    Put32(out, uint32_t(image.sets.size()));
    Put32(out, 0);
    Put32(out, uint32_t(image.sounds.size()));
    for (const SoundSetHeader& s : image.sets) {
        Put32(out, s.firstSound);
        Put32(out, s.endSound);
    }
    // Data starts after the header, the set headers and all the sound headers; each sound header
    // below appends 24 bytes, so this holds only while kSoundHeaderSize is 24. With one set and
    // sounds of 100 and 50 bytes, 32 + 8 + 48 gives offsets 88 and 188.
    uint32_t offset = uint32_t(out.size() + image.sounds.size() * kSoundHeaderSize);
    for (const SoundFileSound& s : image.sounds) {
        Put16(out, s.format.formatTag);
        Put16(out, s.format.channels);
        Put32(out, s.format.samplesPerSec);
        Put32(out, s.format.avgBytesPerSec);
        Put16(out, s.format.blockAlign);
        Put16(out, s.format.bitsPerSample);
        Put32(out, offset);
        Put32(out, uint32_t(s.data.size()));
        offset += uint32_t(s.data.size());
    }
    for (const SoundFileSound& s : image.sounds) out.insert(out.end(), s.data.begin(), s.data.end());
    return out;
}

bool WriteSoundFile(const std::string& path, const SoundFileImage& image) {
    const std::vector<uint8_t> bytes = BuildSoundFile(image);
    if (!os::CreateParentDirectories(path)) return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

bool ReadWaveSound(const std::string& path, SoundFileSound* out, std::string* error) {
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) {
        if (error) *error = path + ": " + sf_strerror(nullptr);
        return false;
    }
    if (info.channels < 1 || info.channels > 2 || info.samplerate < 1 || info.frames <= 0 ||
        info.frames > sf_count_t(info.samplerate) * 600) {
        sf_close(f);
        if (error) *error = path + ": not a mono or stereo sound of up to ten minutes";
        return false;
    }
    const uint16_t channels = uint16_t(info.channels);
    const bool eightBit = (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_U8 ||
                          (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_S8;
    std::vector<short> samples(size_t(info.frames) * channels);
    // Reads interleaved frames converted to 16-bit whatever the stored format; a short read is
    // accepted and trimmed below.
    const sf_count_t got = sf_readf_short(f, samples.data(), info.frames);
    sf_close(f);
    if (got <= 0) {
        if (error) *error = path + ": no samples";
        return false;
    }
    samples.resize(size_t(got) * channels);
    out->format = PcmFormat(uint32_t(info.samplerate), channels, eightBit ? 8 : 16);
    out->data.clear();
    for (short s : samples) {
        if (eightBit) {
            // The top byte, offset to unsigned: -32768 gives 0 and 32767 gives 255.
            out->data.push_back(uint8_t((s >> 8) + 128));
        } else {
            out->data.push_back(uint8_t(uint16_t(s)));
            out->data.push_back(uint8_t(uint16_t(s) >> 8));
        }
    }
    return true;
}

} // namespace writers
