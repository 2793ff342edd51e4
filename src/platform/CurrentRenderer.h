// The renderer that draws the 3-D view and loads the level's sky: the one
// OpenRenderLevel makes current (the renderer chosen, or the software one
// the level falls back to), or one a tool or test makes current.
#pragma once

class Renderer;

class CurrentRenderer {
public:
    // Null before any is made current.
    Renderer* Drawing() const { return drawing_; }
    void SetDrawing(Renderer* renderer) { drawing_ = renderer; }
    // A renderer that goes away stops drawing.
    void Forget(const Renderer* renderer) {
        if (drawing_ == renderer) drawing_ = nullptr;
    }

private:
    Renderer* drawing_ = nullptr;
};

extern CurrentRenderer gCurrentRenderer;
