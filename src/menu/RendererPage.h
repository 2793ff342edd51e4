// Page 9: the renderer of the next level (the software renderer and one
// entry per sub-key of "Renderer Status") and the size of the 3-D view,
// stored when the page is left.
#pragma once
#include "menu/MenuPage.h"

class RendererPage : public MenuPage {
public:
    // The software renderer and at most 49 sub-keys.
    static constexpr int32_t kEntries = 50;

    explicit RendererPage(MenuScreen* owner);
    // Stores the view size.
    ~RendererPage() override;
    int HandleEvent(const Message* m) override;
    // Releases every entry, presses this one and stores it as the choice.
    void Select(int32_t entry);

    TextButtonWidget* rendererButtons[kEntries] = {};
    SliderWidget* sizeSlider = nullptr;
};
