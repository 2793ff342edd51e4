// Fixtures of the body tests: levels compiled into a temporary directory
// and loaded, the parameter blocks at their defaults (restored after each
// test), and a sound environment that records what the body asks of it.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/SoundSystem.h"
#include "sim/CameraBody.h"
#include "sim/CharacterBody.h"
#include "sim/ParameterBlocks.h"
#include "sim/ParameterTables.h"
#include "sim/SoundEnvironment.h"
#include "support/SavedGlobal.h"
#include "world/BspKey.h"
#include "world/BspWorld.h"
#include "world/LoadFixture.h"
#include "world/WorldArrays.h"
#include "writers/LevelCompiler.h"

// A hall with its floor at 0; east of it a shelf 4 units up (south half)
// and one 8 units up (north half), then one 30 up; north of it a floor 50 units up; west
// of it a second hall with a pit whose water ends 32 below the floor.
inline const char* kSimTestLevel = R"({
  "options": {"hull": 32, "scrambled": false},
  "boxes": [
    {"min": [0, 0, 0], "max": [512, 512, 256]},
    {"min": [512, 0, 4], "max": [768, 256, 256]},
    {"min": [512, 256, 8], "max": [768, 512, 256]},
    {"min": [768, 0, 30], "max": [1024, 512, 256]},
    {"min": [0, 512, 50], "max": [512, 768, 256]},
    {"min": [-512, 0, 0], "max": [0, 512, 256]},
    {"min": [-384, 128, -256], "max": [-128, 384, 0]},
    {"min": [-384, 128, -256], "max": [-128, 384, -32], "contents": "water", "texture": "water"}
  ],
  "entities": [{"classname": "info_player_start", "origin": [256, 256, 60], "angle": 0}]
})";

// Every call of the body, as text ("PlayOneShot 19", "Ambient 0 119").
class RecordingSound : public SoundEnvironment {
public:
    void PlayOneShot(int32_t sample) override { calls.push_back("PlayOneShot " + std::to_string(sample)); }
    void PlayStepSound(int32_t kind) override { calls.push_back("PlayStepSound " + std::to_string(kind)); }
    void StartRandom(int32_t kind, int32_t range, int32_t base) override {
        calls.push_back("StartRandom " + std::to_string(kind) + " " + std::to_string(range) + " " +
                        std::to_string(base));
    }
    void StopRandom(int32_t kind) override { calls.push_back("StopRandom " + std::to_string(kind)); }
    void SetAmbientTarget(int32_t row, uint32_t volume) override {
        calls.push_back("Ambient " + std::to_string(row) + " " + std::to_string(volume));
    }
    void UpdateEntityLoops(Vector3, Angles) override { calls.push_back("UpdateEntityLoops"); }
    void UpdateEntitySounds(Vector3, Angles) override { calls.push_back("UpdateEntitySounds"); }

    int Count(const std::string& call) const {
        int n = 0;
        for (const std::string& c : calls) n += c == call;
        return n;
    }
    // The calls that start with prefix.
    std::vector<std::string> With(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& c : calls)
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        return out;
    }

    std::vector<std::string> calls;
};

class SimFixture : public LoadFixture {
protected:
    void SetUp() override {
        LoadFixture::SetUp();
        ApplyDefaults();
        gSound.on = 1;
    }

    // A body of either kind wired to the blocks and the recording double.
    template <typename Body>
    void Wire(Body& body) {
        body.SetSoundEnvironment(&sound);
        body.SetParams(&gEnvironmentParams, &gObjectParams, &gControlParams, &gSimulationParams);
    }

    static int LeafAt(const Vector3& p) {
        const float q[3] = {p.x, p.y, p.z};
        return BspWorld::PointInLeaf(q, 0, -1);
    }

    // Runs ticks with one record per turn of turnLength ticks (the record
    // is fresh at each turn start, as the level screen builds it).
    static void RunTurns(PhysicsBody& body, const ControlRecord& turn, int ticks, int turnLength = 1) {
        ControlRecord r = turn;
        for (int i = 0; i < ticks; ++i) {
            if (i % turnLength == 0) r = turn;
            body.Tick(&r);
        }
    }

    RecordingSound sound;
    // The blocks and the sound switch the tests change, put back after each.
    SavedGlobal<SimulationParams> savedSim{gSimulationParams};
    SavedGlobal<ObjectParams> savedObject{gObjectParams};
    SavedGlobal<ControlParams> savedControl{gControlParams};
    SavedGlobal<EnvironmentParams> savedEnvironment{gEnvironmentParams};
    SavedGlobal<uint32_t> savedSoundOn{gSound.on};
};
