// A renderer that draws nothing: it holds the base renderer's values (its
// adjustable value, its readiness for a level, which is none).
#pragma once
#include "render/Renderer.h"

struct IdleRenderer : Renderer {
    int32_t AddFace(int32_t, int32_t, int32_t) override { return 0; }
    void DrawFaces() override {}
    void DrawPoint(const float*, uint16_t) override {}
    void DrawLine(const float*, const float*, uint16_t) override {}
};
