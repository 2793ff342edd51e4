// Widgets that show a pixmap: one frame of it, its frames in turn on a
// timer, or the pixmap repeated over a rectangle.
#pragma once
#include "widgets/Widget.h"

class PictureWidget : public Widget {
public:
    PictureWidget(); // frame 0, one frame; Init follows
    explicit PictureWidget(uint32_t pixmapId);
    // Takes the pixmap's size and frame count; the caller places it.
    void Init(uint32_t pixmapId);
    int Draw() override;
    int32_t GetFrame() const { return frame; }

protected:
    int32_t frame = 0;
};

// Steps through its pixmap's frames, one each `interval` milliseconds of
// os::Clock::TimeGetTime, while its owner calls Update.
class AnimatedPictureWidget : public PictureWidget {
public:
    explicit AnimatedPictureWidget(uint32_t pixmapId);
    void SetInterval(uint32_t ms) { interval = ms; }
    // Due at once on the first call; each step invalidates and posts an
    // urgent redraw.
    void Update() override;

protected:
    uint32_t interval = 65535;
    uint32_t nextTime = 0;
};

// The pixmap repeated on a grid anchored at the screen origin, clipped to
// the rectangle; nothing is drawn until the owner gives it a size.
class TiledPictureWidget : public Widget {
public:
    TiledPictureWidget() = default;
    void Init(const Rect* r, uint32_t pixmapId);
    int Draw() override;

protected:
    Size tileSize{0, 0};
};
