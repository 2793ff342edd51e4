// Page 8: the two mouse switches and the keys of binding rows 0 to 10.
// A selected row captures keys and mouse buttons (polled from the key
// state through a timed message that posts itself again); Escape takes
// the row's last key off; a button restores every row's defaults. Every
// change is live and stored at once.
#pragma once
#include "menu/MenuPage.h"

class ControlsPage : public MenuPage {
public:
    static constexpr int32_t kRows = 11;

    explicit ControlsPage(MenuScreen* owner);
    // A row still waiting gives the accelerators back.
    ~ControlsPage() override;
    int HandleEvent(const Message* m) override;

    TextButtonWidget* useMouseButton = nullptr;
    TextButtonWidget* reverseUpDownButton = nullptr;
    TextButtonWidget* rowButtons[kRows] = {};
    LabelWidget* keyLabels[kRows] = {};
    LabelWidget* selectedLabel = nullptr;
    int32_t selectedRow = -1;

private:
    void ClearSelection();
    void Select(int32_t row);
    int Poll();
    // A key message: the key state has just changed, so it is read at
    // once instead of at the next poll, which this one replaces.
    int PollNow();
    void Bind(uint32_t key);
    void RemoveLastKey();
    void RestoreDefaults();
    // The row's label text from its keys.
    void ShowRow(int32_t row);
    // The row's three settings values from its keys.
    void StoreRow(int32_t row);
};
