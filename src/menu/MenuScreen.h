// The screen of the main menu: background, logo, an animated picture, the
// pointer and the current page's widgets. It turns pointer motion and
// clicks into button presses and slider drags for whatever the page built,
// and replaces the page when the page asks for another one.
#pragma once
#include <cstdint>
#include <memory>

#include "core/PtrArray.h"
#include "platform/Screen.h"
#include "widgets/PictureWidget.h"
#include "widgets/PointerWidget.h"
#include "widgets/ScreenPointerAdapter.h"

class MenuPage;

class MenuScreen : public Screen {
public:
    // A turn with nothing to do waits at most this long (less when a timed
    // message falls due sooner), so the menu does not hold a core.
    static constexpr uint32_t kTurnWaitMs = 16;

    explicit MenuScreen(ScreenResult* result);
    ~MenuScreen() override;

    int OnEvent(const Message* m) override;
    int TranslateMenuCommand(uint32_t id) override { return TranslateMenuCommandBase(id); }
    int Init() override;
    int Done() override;
    int Run() override;
    int Redraw() override;
    void OnDisplayEvent(int kind) override;

    // One overlay step (full screen only): the animated picture.
    void AnimateOverlays();
    // The current page's hot point over the widgets (EV_MOUSE_MOVE and EV_LEFT_BUTTON).
    void OnPointerMotion(int32_t dx, int32_t dy);
    int OnLeftButtonState(uint32_t state);

    PtrArray<Widget> widgets{50, 10};
    PtrArray<Widget> overlays{10, 5};
    PictureWidget background;
    PictureWidget logo;
    AnimatedPictureWidget* animation = nullptr;
    PointerWidget pointerWidget;
    std::unique_ptr<MenuPage> page;
    uint32_t nextPage = 0;
    uint32_t use3DSound = 0;

private:
    bool LoadGraphics();
    void ReleaseGraphics();
    void ReadSoundChoice();
    void SaveSoundChoice();

    ScreenPointerAdapter pointerAdapter{&pointerWidget};
    bool graphicsLoaded = false;
};

std::unique_ptr<Screen> MakeMenuScreen(ScreenResult* result);
