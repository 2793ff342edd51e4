// Reads of the settings store on a large settings file (many user lines):
// each read costs a look at the file's stamp, not a parse of the file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/Settings.h"

namespace {

// A settings file of about `bytes` bytes in a fresh directory; empty when
// none could be made.
std::string WriteLargeFile(size_t bytes) {
    char dir[] = "/tmp/zor_settings_bench_XXXXXX";
    if (!mkdtemp(dir)) {
        return {};
    }
    const std::string file = std::string(dir) + "/registry.reg";
    std::string text =
            "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Tessaron\\ZOR Presentation\\GameMode]\n"
            "\"Game Resolution\"=\"800\"\n\n";
    for (int64_t k = 0; text.size() < bytes; ++k) {
        text += "[HKEY_CURRENT_USER\\Software\\Other\\Key " + std::to_string(k) + "]\n";
        for (int v = 0; v < 20; ++v) text += "\"Value " + std::to_string(v) + "\"=\"some text of a user\"\n";
        text += "\n";
    }
    if (FILE* f = std::fopen(file.c_str(), "wb")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    return file;
}

// The first read: the file is read and parsed.
void SettingsFirstReadOfALargeFile(benchmark::State& state) {
    const std::string file = WriteLargeFile(size_t(state.range(0)));
    if (file.empty()) return state.SkipWithError("no temporary directory");
    for (auto _ : state) {
        Settings settings("Software", setting::kCompany, setting::kProgram);
        settings.SetFilePath(file);
        benchmark::DoNotOptimize(settings.ReadInt("GameMode", "Game Resolution", 640));
    }
    std::filesystem::remove_all(std::filesystem::path(file).parent_path());
}
BENCHMARK(SettingsFirstReadOfALargeFile)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

// Every later read, as the start makes over a hundred of them.
void SettingsLaterReadsOfALargeFile(benchmark::State& state) {
    const std::string file = WriteLargeFile(size_t(state.range(0)));
    if (file.empty()) return state.SkipWithError("no temporary directory");
    Settings settings("Software", setting::kCompany, setting::kProgram);
    settings.SetFilePath(file);
    settings.ReadInt("GameMode", "Game Resolution", 640);
    for (auto _ : state) benchmark::DoNotOptimize(settings.ReadInt("GameMode", "Game Resolution", 640));
    std::filesystem::remove_all(std::filesystem::path(file).parent_path());
}
BENCHMARK(SettingsLaterReadsOfALargeFile)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMicrosecond);

} // namespace
