// Compile time of a level ten times the size of the demo level.
#include <benchmark/benchmark.h>

#include "writers/DemoLevel.h"
#include "writers/LevelCompiler.h"

static void BM_CompileTenDemoLevels(benchmark::State& state) {
    LevelDescription description;
    std::string error;
    if (!ParseLevelDescription(DemoLevelJson(10), description, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        CompiledLevel level;
        if (!CompileLevel(description, level, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(level.lumps);
    }
}
BENCHMARK(BM_CompileTenDemoLevels)->Unit(benchmark::kMillisecond);
