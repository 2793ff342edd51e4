#include "DemoSounds.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/AssetIds.h"
#include "os/Path.h"

namespace writers {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr uint32_t kRate = 22050;

using Samples = std::vector<double>; // -1..1

size_t Frames(double seconds) { return size_t(seconds * kRate); }

// A small deterministic noise source.
struct Noise {
    uint32_t state;
    double Next() {
        state = state * 1664525u + 1013904223u;
        return double(state >> 8) / double(1u << 23) - 1.0;
    }
};

std::vector<int16_t> ToPcm(const Samples& s, double gain) {
    std::vector<int16_t> out(s.size());
    for (size_t i = 0; i < s.size(); ++i) out[i] = int16_t(std::lround(std::clamp(s[i] * gain, -1.0, 1.0) * 32000));
    return out;
}

// Low-passed noise with a slow swell: wind, rushing water.
Samples FilteredNoise(size_t frames, uint32_t seed, double smooth, double swellHz, double swellDepth) {
    Noise n{seed};
    Samples out(frames);
    double low = 0, lower = 0;
    for (size_t i = 0; i < frames; ++i) {
        low += smooth * (n.Next() - low);
        lower += smooth * (low - lower);
        const double swell = 1.0 - swellDepth * 0.5 * (1 + std::sin(2 * kPi * swellHz * double(i) / kRate));
        out[i] = lower * swell;
    }
    return out;
}

// Turns `frames + fade` samples into a seamless loop of `frames`: the tail
// beyond the loop is faded into its start, so the last sample leads into
// the first as it did in the source.
Samples MakeLoop(const Samples& source, size_t frames, size_t fade) {
    Samples out(source.begin(), source.begin() + long(frames));
    for (size_t i = 0; i < fade; ++i) {
        const double t = double(i) / double(fade);
        out[i] = source[i] * t + source[frames + i] * (1 - t);
    }
    return out;
}

Samples NoiseLoop(double seconds, uint32_t seed, double smooth, double swellCycles, double swellDepth) {
    const size_t frames = Frames(seconds), fade = Frames(0.25);
    // The swell makes whole cycles over the loop, so it too joins up.
    return MakeLoop(FilteredNoise(frames + fade, seed, smooth, swellCycles / seconds, swellDepth), frames, fade);
}

// Bubbling water: noise with short tonal blips that rise in pitch.
Samples Bubbles(double seconds, uint32_t seed, int count, double baseHz) {
    Samples out(Frames(seconds));
    Noise n{seed};
    for (int b = 0; b < count; ++b) {
        const size_t start = size_t((n.Next() * 0.5 + 0.5) * double(out.size()) * 0.8);
        const double hz = baseHz * (1.0 + 0.5 * (n.Next() * 0.5 + 0.5));
        const size_t len = Frames(0.06);
        double phase = 0;
        for (size_t i = 0; i < len && start + i < out.size(); ++i) {
            const double t = double(i) / double(len);
            phase += 2 * kPi * hz * (1 + t) / kRate;
            out[start + i] += 0.5 * std::sin(phase) * std::sin(kPi * t);
        }
    }
    return out;
}

// Decaying partials: chimes and clicks.
Samples Chime(double seconds, const std::vector<double>& hz, double decay) {
    Samples out(Frames(seconds));
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        double v = 0;
        for (size_t k = 0; k < hz.size(); ++k) v += std::sin(2 * kPi * hz[k] * t) / double(k + 1);
        const double attack = std::min(1.0, t / 0.003);
        out[i] = v * attack * std::exp(-t * decay) / 1.5;
    }
    return out;
}

Samples Click(double seconds, double hz, uint32_t seed) {
    Samples out = Chime(seconds, {hz, hz * 2.7}, 180);
    Noise n{seed};
    for (size_t i = 0; i < out.size() && i < Frames(0.004); ++i) out[i] += 0.6 * n.Next();
    return out;
}

// A burst of noise whose brightness follows `bright` (0..1 over the sound).
Samples Splash(double seconds, uint32_t seed, const std::function<double(double)>& bright, double decay) {
    Samples out(Frames(seconds));
    Noise n{seed};
    double low = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / double(out.size());
        low += (0.02 + 0.5 * bright(t)) * (n.Next() - low);
        out[i] = low * std::exp(-t * decay) * std::min(1.0, t * 40);
    }
    return out;
}

// A chord of whole-cycle partials over the loop: a seamless tone.
Samples ToneLoop(double seconds, const std::vector<int>& hz, double wobbleCycles) {
    Samples out(Frames(seconds));
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        double v = 0;
        for (int f : hz) v += std::sin(2 * kPi * f * t);
        const double wobble = 0.8 + 0.2 * std::sin(2 * kPi * wobbleCycles / seconds * t);
        out[i] = v / double(hz.size()) * wobble;
    }
    return out;
}

SoundFileSound Sound(const Samples& s, double gain) { return Pcm16Sound(kRate, ToPcm(s, gain)); }

bool WriteTrack(const std::string& path, const std::vector<int>& notes, double beat, double tonic) {
    SF_INFO info{};
    info.samplerate = int(kRate);
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) return false;
    const size_t noteFrames = Frames(beat);
    std::vector<short> frames(notes.size() * noteFrames * 2);
    for (size_t n = 0; n < notes.size(); ++n) {
        const double hz = tonic * std::pow(2.0, notes[n] / 12.0);
        const double bass = tonic / 2 * std::pow(2.0, (notes[n] / 12 * 12) / 12.0);
        for (size_t i = 0; i < noteFrames; ++i) {
            const double t = double(i) / kRate;
            const double env = std::min(1.0, t / 0.01) * std::exp(-t * 3);
            const double lead = (std::sin(2 * kPi * hz * t) + 0.3 * std::sin(4 * kPi * hz * t)) * env;
            const double low = 0.5 * std::sin(2 * kPi * bass * t) * std::exp(-t * 1.5);
            // The lead a little to the left, the bass a little to the right.
            const size_t k = (n * noteFrames + i) * 2;
            frames[k] = short(std::lround(std::clamp(0.6 * lead + 0.4 * low, -1.0, 1.0) * 20000));
            frames[k + 1] = short(std::lround(std::clamp(0.4 * lead + 0.6 * low, -1.0, 1.0) * 20000));
        }
    }
    const sf_count_t count = sf_count_t(frames.size() / 2);
    const bool ok = sf_writef_short(f, frames.data(), count) == count;
    return sf_close(f) == 0 && ok;
}

} // namespace

SoundFileImage DemoSoundImage() {
    std::vector<SoundFileSound> s(30);
    auto at = [&](int id) -> SoundFileSound& { return s[size_t(id - 1)]; };
    // Leaf ambience (ambient bytes 0..3 use 1, 6, 5, 4): seamless loops.
    at(1) = Sound(NoiseLoop(2.0, 11, 0.12, 2, 0.35), 2.5); // running water
    at(6) = Sound(NoiseLoop(2.0, 12, 0.06, 2, 0.5), 4.0);  // brighter wind
    at(5) = Sound(NoiseLoop(1.5, 13, 0.15, 3, 0.3), 2.5);  // trickling water
    at(4) = Sound(NoiseLoop(2.0, 14, 0.08, 1, 0.2), 3.0);  // rushing water
    // Sounds of the level's own entities.
    at(2) = Sound(NoiseLoop(1.5, 21, 0.25, 2, 0.4), 2.0);  // fountain
    at(3) = Sound(ToneLoop(1.0, {55, 110, 165}, 2), 0.5);  // machine hum
    at(16) = Sound(Chime(0.3, {90, 140}, 18), 0.9);        // door clunk
    at(21) = Sound(ToneLoop(1.0, {80, 120, 240}, 4), 0.4); // platform moving
    at(22) = Sound(Chime(0.25, {70, 105}, 22), 0.9);       // platform stop
    at(23) = Sound(Chime(0.8, {660, 990, 1320}, 5), 0.7);  // trigger
    for (int id = 24; id <= 27; ++id) at(id) = Sound(Chime(0.6, {440.0 * std::pow(1.25, id - 24), 1760}, 6), 0.6);
    // Water: entering, leaving, under water, surfacing and under-water cues.
    at(7) = Sound(Splash(
                          0.6, 31, [](double t) { return 1 - t; }, 5),
                  1.5);
    at(8) = Sound(Splash(
                          0.5, 32, [](double t) { return t; }, 6),
                  1.5);
    at(9) = Sound(NoiseLoop(2.0, 33, 0.01, 2, 0.3), 8.0);
    at(10) = Sound(Splash(
                           0.4, 34, [](double t) { return 0.5 + 0.5 * t; }, 7),
                   1.3);
    for (int id = 11; id <= 15; ++id)
        at(id) = Sound(Bubbles(0.5, uint32_t(40 + id), 3 + id % 3, 300 + 60 * (id - 11)), 0.8);
    // Console opening (a rising pair) and scrolling (a tick).
    at(asset::kConsoleOpenSound) = Sound(Chime(0.4, {523.25, 784}, 8), 0.6);
    at(asset::kConsoleCloseSound) = Sound(Click(0.03, 2400, 18), 0.5);
    at(asset::kJumpSound) = Sound(Splash(
                                          0.3, 19, [](double t) { return 0.2 + 0.8 * t; }, 8),
                                  1.2);                                         // jump
    at(asset::kInfoSound) = Sound(Chime(1.2, {880, 1108.73, 1318.51}, 3), 0.6); // info zone
    // Menu: the click and the volume preview loop; the level's humming current.
    at(asset::kClickSound) = Sound(Click(0.04, 1800, 28), 0.8);
    at(29) = Sound(ToneLoop(1.0, {50, 100, 150, 250}, 5), 0.35); // electric hum, a seamless loop
    at(asset::kPreviewSound) = Sound(ToneLoop(1.0, {262, 330, 392}, 1), 0.5);

    SoundFileImage image;
    image.sounds = std::move(s);
    // A group's id is its place in the list, from 1: the level's sounds up
    // to the click, then the shared ones from the click to the preview.
    static_assert(asset::kLevelSoundGroup == 1 && asset::kSharedSoundGroup == 2);
    image.sets = {SoundSetHeader{1, asset::kClickSound}, SoundSetHeader{asset::kClickSound, asset::kPreviewSound + 1}};
    return image;
}

bool WriteDemoSounds(const std::string& buildDir) {
    return WriteSoundFile(buildDir + "/data/W_GAME.BMB", DemoSoundImage());
}

bool WriteDemoMusic(const std::string& buildDir) {
    const std::string dir = buildDir + "/cdaudio/";
    if (!os::CreateParentDirectories(dir + "track02.wav")) return false;
    // Semitones above the tonic, one per beat.
    const std::vector<int> a = {0, 4, 7, 12, 7, 4, 0, 4, 7, 12, 16, 12, 7, 4, 2, 0};
    const std::vector<int> b = {0, 3, 7, 10, 12, 10, 7, 3, 5, 8, 12, 8, 7, 3, 2, 0};
    const std::vector<int> c = {0, 7, 5, 4, 2, 4, 5, 7, 9, 7, 5, 4, 2, 0, -1, 0};
    return WriteTrack(dir + "track02.wav", a, 0.375, 261.63) && WriteTrack(dir + "track03.wav", b, 0.4, 220.0) &&
           WriteTrack(dir + "track04.wav", c, 0.35, 293.66);
}

} // namespace writers
