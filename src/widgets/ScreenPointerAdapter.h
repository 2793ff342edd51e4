// Makes a screen's pointer widget the Screen base's pointer: the base's
// pointer calls go to the widget.
#pragma once
#include "platform/Screen.h"
#include "widgets/PointerWidget.h"

// Forwards every ScreenPointer call to the pointer widget it was given. The adapter holds a plain
// pointer and never deletes it, so the widget must outlive the adapter and must not be null.
class ScreenPointerAdapter : public ScreenPointer {
public:
    explicit ScreenPointerAdapter(PointerWidget* widget) : widget_(widget) {}
    void Show() override { widget_->Show(); }
    void Hide() override { widget_->Hide(); }
    // Widget visibility is an integer flag, and any nonzero value counts as shown.
    bool IsShown() const override { return widget_->IsVisible() != 0; }
    void Invalidate() override { widget_->Invalidate(); }
    void MoveBy(int32_t dx, int32_t dy) override { widget_->MoveBy(dx, dy); }
    void MoveToScreen(int32_t x, int32_t y) override { widget_->MoveToScreen(x, y); }
    Point ScreenPlace() const override {
        Point at{0, 0};
        widget_->GetScreenPos(&at);
        return at;
    }
    // The signed state is converted to the widget's unsigned form; a pressed state of 0x80 stays
    // 0x80.
    void SetButton1(int32_t state) override { widget_->SetButton1(static_cast<uint32_t>(state)); }
    void SetButton2(int32_t state) override { widget_->SetButton2(static_cast<uint32_t>(state)); }

private:
    PointerWidget* widget_;
};
