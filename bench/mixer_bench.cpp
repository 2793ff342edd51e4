// The mixer's cost per device buffer: many voices resampled into 1024 frames
// of 48 kHz stereo.
#include "os/Mixer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

void MixVoices(benchmark::State& state) {
    const int voices = int(state.range(0));
    os::Mixer mixer(48000);
    // Sample rates and formats as the sound file holds them: 11025 and
    // 22050 Hz, 8 and 16 bits, mono and stereo, all looping.
    const uint32_t rates[] = {11025, 22050, 22050, 44100};
    std::vector<uint8_t> data(44100 * 4);
    for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(128 + 100 * std::sin(double(i) * 0.05));
    for (int v = 0; v < voices; ++v) {
        const os::SoundFormat format{rates[v % 4], uint16_t(1 + v % 2), uint16_t(v % 3 ? 16 : 8)};
        const os::BufferId id = mixer.CreateBuffer(format, data.data(), data.size(), v % 2 == 0);
        mixer.SetVolume(id, -(v % 10) * 100);
        mixer.SetPan(id, (v % 21 - 10) * 500);
        mixer.SetPosition3D(id, os::Vec3{float(v % 7), 1.0f, float(v % 5)});
        mixer.Play(id, true);
    }
    std::vector<float> out(2 * 1024);
    for (auto _ : state) {
        mixer.PullLocked(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 1024 * voices);
}
BENCHMARK(MixVoices)->Arg(64)->Arg(256);

} // namespace
