// A renderer that records every call the walk and the views make, in order.
#pragma once
#include <string>
#include <vector>

#include "render/Renderer.h"

// Each override appends one string, with its integer arguments in decimal, so a test can compare
// the whole call sequence with an expected vector. Points and lines are not recorded.
class RecordingRenderer : public Renderer {
public:
    void SetTranslucency(int32_t on) override { Log("SetTranslucency " + std::to_string(on)); }
    // Calls the base version before logging, so the base class's handling of the view still runs.
    void SetCamera(View* view) override {
        Renderer::SetCamera(view);
        Log("SetCamera");
    }
    void SetSkyEnabled(int32_t on) override { Log("SetSkyEnabled " + std::to_string(on)); }
    void BeginWorld(int32_t modelPass) override { Log("BeginWorld " + std::to_string(modelPass)); }
    int32_t AddFace(int32_t face, int32_t key, int32_t acceptMask) override {
        Log("AddFace " + std::to_string(face) + " " + std::to_string(key) + " " + std::to_string(acceptMask));
        faces.push_back(face);
        // Always returns 0, whatever the arguments.
        return 0;
    }
    void DrawFaces() override { Log("DrawFaces"); }
    void EndWorld() override { Log("EndWorld"); }
    void DrawPoint(const float*, uint16_t) override {}
    void DrawLine(const float*, const float*, uint16_t) override {}

    void Log(const std::string& call) { calls.push_back(call); }
    // Empties both logs, for a test that records in stages.
    void Clear() {
        calls.clear();
        faces.clear();
    }

    std::vector<std::string> calls;
    std::vector<int> faces;
};
