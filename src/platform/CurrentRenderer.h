// Which renderer is current: the one place every part asks. It holds the two
// facts that are set at different times: the renderer the program chose for
// the level (the OpenGL one once its library loaded, else the software
// renderer), for which the display is made before the level opens; and the
// renderer object that draws the 3-D view, made current when a level (or a
// tool) opens. While a level runs they agree: a level the OpenGL renderer
// could not be prepared for goes over to the software renderer, display and
// all.
#pragma once

class Renderer;

class CurrentRenderer {
public:
    // The renderer the 3-D view and the level load draw with; null before
    // any is made current.
    Renderer* Drawing() const { return drawing_; }
    void SetDrawing(Renderer* renderer) { drawing_ = renderer; }
    // A renderer that goes away stops drawing.
    void Forget(const Renderer* renderer) {
        if (drawing_ == renderer) drawing_ = nullptr;
    }

    // The OpenGL renderer is chosen: its library is loaded and the display
    // runs for it.
    bool OpenGlChosen() const { return openGlChosen_; }
    void SetOpenGlChosen(bool chosen) { openGlChosen_ = chosen; }

    // The renderer a level opens with: the OpenGL renderer object when it is
    // chosen, else null (the software renderer).
    Renderer* ForLevel() const;
    // The OpenGL renderer is chosen and draws: the level has opened for it.
    bool OpenGlDrawing() const;

private:
    Renderer* drawing_ = nullptr;
    bool openGlChosen_ = false;
};

extern CurrentRenderer gCurrentRenderer;
