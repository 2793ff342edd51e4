// The character's tick on the demo level: standing in the hall, sliding
// along a wall, climbing the stairs and swimming in the pool, in ns per
// tick; and one 25-tick turn with one control record.
#include <benchmark/benchmark.h>

#include <string>

#include "ProgramDir.h"
#include "core/Report.h"
#include "sim/CharacterBody.h"
#include "sim/ParameterBlocks.h"
#include "sim/ParameterTables.h"
#include "sim/SoundEnvironment.h"
#include "world/BspKey.h"
#include "world/BspWorld.h"

namespace {

bool LoadDemoLevel() {
    static int loaded = -1;
    if (loaded < 0) {
        ReportRedirect("/dev/null");
        const std::string dir = ProgramDir();
        BspLoadInputs inputs{kDefaultBspKey, {dir + "/data/"}};
        loaded = BspWorld::Load((dir + "/bsp/Prez.bsp").c_str(), inputs);
        ReportRedirect(nullptr);
    }
    return loaded == 1;
}

struct Walk {
    Vector3 start;
    uint16_t yaw;
    float moveY;
    int restartEvery; // ticks before the body goes back to its start
};

// The walks by benchmark argument.
const Walk kWalks[] = {
        {{256, 256, 59.93f}, 0, 0.0f, 1000000}, // standing in the hall
        {{20, 60, 59.93f}, 65000, 2.5f, 150},   // along the west wall, pressing into it
        {{1024, 470, 59.93f}, 0, 2.5f, 150},    // up the stairs
        {{-512, 160, -70.0f}, 0, 2.5f, 120},    // swimming across the pool
};
const char* kWalkNames[] = {"hall", "wall", "stairs", "swimming"};

void BM_CharacterTick(benchmark::State& state) {
    if (!LoadDemoLevel()) {
        state.SkipWithError("the demo level did not load");
        return;
    }
    ApplyDefaults();
    const Walk& walk = kWalks[state.range(0)];
    SoundEnvironment sound;
    CharacterBody body;
    body.SetSoundEnvironment(&sound);
    body.SetParams(&gEnvironmentParams, &gObjectParams, &gControlParams, &gSimulationParams);
    int tick = 0;
    int64_t inLiquid = 0;
    float highest = -1e9f;
    for (auto _ : state) {
        if (tick++ % walk.restartEvery == 0) {
            body.SetOrigin(walk.start.x, walk.start.y, walk.start.z);
            body.SetAngles(0, 0, walk.yaw);
            body.velocity = Vector3{};
        }
        ControlRecord r;
        r.moveY = walk.moveY;
        body.Tick(&r);
        benchmark::DoNotOptimize(body.position);
        inLiquid += body.lastInLiquid;
        highest = body.position.z > highest ? body.position.z : highest;
    }
    state.SetLabel(kWalkNames[state.range(0)]);
    // What the walk was: its share of ticks in liquid and its highest origin.
    state.counters["liquid"] = double(inLiquid) / double(state.iterations());
    state.counters["top_z"] = highest;
}
BENCHMARK(BM_CharacterTick)->DenseRange(0, 3)->Unit(benchmark::kNanosecond);

void BM_CharacterTurnOf25Ticks(benchmark::State& state) {
    if (!LoadDemoLevel()) {
        state.SkipWithError("the demo level did not load");
        return;
    }
    ApplyDefaults();
    SoundEnvironment sound;
    CharacterBody body;
    body.SetSoundEnvironment(&sound);
    body.SetParams(&gEnvironmentParams, &gObjectParams, &gControlParams, &gSimulationParams);
    int turn = 0;
    for (auto _ : state) {
        if (turn++ % 8 == 0) {
            body.SetOrigin(256, 60, 59.93f);
            body.SetAngles(0, 0, 0);
            body.velocity = Vector3{};
        }
        ControlRecord r;
        r.moveY = 2.5f;
        r.dYaw = 20;
        r.jump = 1;
        for (int i = 0; i < 25; ++i) body.Tick(&r);
        benchmark::DoNotOptimize(body.position);
    }
}
BENCHMARK(BM_CharacterTurnOf25Ticks)->Unit(benchmark::kMicrosecond);

} // namespace
