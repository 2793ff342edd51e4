// The renderer that draws the 3-D view and loads the level's sky: the one
// OpenRenderLevel makes current (the renderer chosen, or the software one
// the level falls back to) until CloseRenderLevel, or one a tool or test
// makes current.
#pragma once

class Renderer;

class CurrentRenderer {
public:
    // Null while no level is open for drawing.
    Renderer* Drawing() const { return drawing_; }
    void SetDrawing(Renderer* renderer) { drawing_ = renderer; }

private:
    Renderer* drawing_ = nullptr;
};

extern CurrentRenderer gCurrentRenderer;
