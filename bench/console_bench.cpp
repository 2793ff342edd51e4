// The console's configuration sets: LOAD of the default set (as every level
// start runs it) and SAVE, on a fresh settings file and on one that holds
// the default set and 20 other sets.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "console/Console.h"
#include "core/Settings.h"
#include "sim/ParameterBlocks.h"

namespace {

// The settings file's text before each run: none for a fresh file, else
// the default set and `sets` other sets as SAVE writes them.
std::string Prepare(const std::string& file, int sets) {
    std::filesystem::remove(file);
    gSettings.SetFilePath(file);
    if (sets == 0) return {};
    Console console(nullptr);
    console.SaveConfiguration(nullptr);
    for (int i = 0; i < sets; ++i) console.SaveConfiguration(("SET " + std::to_string(i)).c_str());
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void Restore(const std::string& file, const std::string& text) {
    if (text.empty()) {
        std::filesystem::remove(file);
    } else {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << text;
    }
}

// A value changed before each run, so that SAVE has something to write.
template <void (Console::*Command)(const char*), bool Change>
void RunSetCommand(benchmark::State& state) {
    char dir[] = "/tmp/zor_console_bench_XXXXXX";
    if (!mkdtemp(dir)) return state.SkipWithError("no temporary directory");
    const std::string file = std::string(dir) + "/settings.reg";
    const std::string text = Prepare(file, int(state.range(0)));
    Console console(nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        Restore(file, text);
        gSettings.SetFilePath(file);
        if (Change) gObjectParams.O_WIDTH = gObjectParams.O_WIDTH == 16.0f ? 17.0f : 16.0f;
        state.ResumeTiming();
        (console.*Command)(nullptr);
    }
    gSettings.SetFilePath("");
    std::filesystem::remove_all(dir);
}

void ConsoleLoadDefaultSet(benchmark::State& state) { RunSetCommand<&Console::LoadConfiguration, false>(state); }
void ConsoleSaveDefaultSet(benchmark::State& state) { RunSetCommand<&Console::SaveConfiguration, true>(state); }

BENCHMARK(ConsoleLoadDefaultSet)->Arg(0)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(ConsoleSaveDefaultSet)->Arg(0)->Arg(20)->Unit(benchmark::kMillisecond);

} // namespace
