// Compile time of a level ten times the size of the demo level (ten
// copies of its building side by side).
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
        // Ten demo buildings need more light data than the loader takes, so
        // the compile ends at the capacity check, after all of its work.
        CompiledLevel level;
        bool ok = CompileLevel(description, level, error);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(level.lumps);
    }
}
BENCHMARK(BM_CompileTenDemoLevels)->Unit(benchmark::kMillisecond);
