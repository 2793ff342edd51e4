#include "menu/ControlsPage.h"

#include <cstdio>

#include "core/MessageQueue.h"
#include "core/MessageTypes.h"
#include "core/Settings.h"
#include "core/UiText.h"
#include "menu/MenuScreen.h"
#include "platform/AcceleratorTables.h"
#include "platform/Game.h"
#include "platform/KeyTables.h"
#include "platform/SoundSystem.h"
#include "widgets/LabelWidget.h"
#include "widgets/TextButtonWidget.h"

namespace {

constexpr const char* kSection = setting::section::kControls;
constexpr uint32_t kClickSound = 28;
constexpr uint8_t kDown = 0x80;
// The action rows' list: below the column's first two rows, rows of its own height.
constexpr int32_t kListTop = 2 * kRowHeight;
constexpr int32_t kListRowHeight = 18;
// Row k's caption; row 10 edits Swim Up and is captioned so.
constexpr uint32_t kCaptions[ControlsPage::kRows] = {65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75};

uint32_t RowEvent(int32_t row) { return row == 10 ? MEV_ROW_SWIM_UP : MEV_ROW_FIRST + static_cast<uint32_t>(row); }

int32_t EventRow(uint32_t type) { return type == MEV_ROW_SWIM_UP ? 10 : static_cast<int32_t>(type - MEV_ROW_FIRST); }

void Click() { gSound.Play(kClickSound, 0, 0, 0, 1); }

// The row buttons' events: MEV_ROW_SWIM_UP for row 10, MEV_ROW_FIRST to
// MEV_ROW_LAST for rows 0 to 9.
bool IsRowEvent(uint32_t t) { return t >= MEV_ROW_SWIM_UP && t <= MEV_ROW_LAST; }

// A waiting row looks at the key state as often as an idle menu turns: the
// poll is a timed message, so the turns in between wait as idle ones do.
constexpr uint32_t kCapturePollMs = MenuScreen::kTurnWaitMs;

bool ClearsSelection(uint32_t t) {
    return t == MEV_BACK_TO_CONFIGURATION || t == MEV_MAIN_MENU || t == MEV_MOUSE_CONTROL || t == MEV_MOUSE_UP_DOWN ||
           IsRowEvent(t);
}

} // namespace

ControlsPage::ControlsPage(MenuScreen* o) : MenuPage(o) {
    useMouseButton = AddOption(RowRect(0), GetUiText(81), GetUiText2(82), MEV_MOUSE_CONTROL);
    useMouseButton->SetPressed(gGame.useMouseControl ? 1 : 0);
    reverseUpDownButton = AddOption(RowRect(kRowHeight), GetUiText(83), GetUiText2(84), MEV_MOUSE_UP_DOWN);
    reverseUpDownButton->SetPressed(gGame.reverseMouseUpDown ? 1 : 0);
    for (int32_t k = 0; k < kRows; ++k) {
        const int32_t top = kListTop + kListRowHeight * k;
        rowButtons[k] = AddOption({22, top, 330, top + kListRowHeight}, GetUiText(kCaptions[k]), nullptr, RowEvent(k),
                                  TextButtonWidget::ALIGN_RIGHT);
    }
    for (int32_t k = 0; k < kRows; ++k) {
        const int32_t top = kListTop + kListRowHeight * k;
        keyLabels[k] = AddOptionLabel({345, top, 620, top + kRowHeight}, "", LabelWidget::ALIGN_LEFT);
        ShowRow(k);
    }
    // The defaults row stands a list row below the last action.
    const Rect defaults = RowRect(kListTop + kListRowHeight * (kRows + 1));
    AddOption(defaults, GetUiText(85), nullptr, MEV_KEY_DEFAULTS);
    AddBackButtons(defaults.bottom);
    Finish();
}

ControlsPage::~ControlsPage() {
    if (selectedRow >= 0) gGame.SetAccelerators(kAccelMenu);
}

void ControlsPage::ShowRow(int32_t row) {
    const uint8_t* keys = gGame.bindings[row].keys;
    char text[256];
    std::snprintf(text, sizeof text, "%s  %s  %s", KeyCodeToName(keys[0]), KeyCodeToName(keys[1]),
                  KeyCodeToName(keys[2]));
    keyLabels[row]->SetText(text);
}

void ControlsPage::StoreRow(int32_t row) {
    for (int slot = 0; slot < 3; ++slot) {
        char name[128];
        BindingValueName(name, ActionTable[row].name, slot);
        gSettings.WriteString(kSection, name, KeyCodeToName(gGame.bindings[row].keys[slot]));
    }
}

void ControlsPage::ClearSelection() {
    for (TextButtonWidget* b : rowButtons) b->SetPressed(0);
    // Up, Down, PgUp and PgDn were captured as keys; now they are the
    // menu's accelerators again.
    if (selectedRow >= 0) gGame.SetAccelerators(kAccelMenu);
    selectedLabel = nullptr;
    selectedRow = -1;
}

void ControlsPage::Select(int32_t row) {
    rowButtons[row]->SetPressed(1);
    selectedLabel = keyLabels[row];
    selectedRow = row;
    // The accelerators would keep the arrow and page keys from the key
    // state; keys held from before do not count as pressed for this row.
    gGame.SetAccelerators(0);
    gGame.ClearKeys();
    // One poll at a time, however often a row is chosen.
    gMessageQueue.RemoveTimedType(MEV_CAPTURE_POLL);
    gMessageQueue.RemoveType(MEV_CAPTURE_POLL);
    gMessageQueue.PostTimedCode(MEV_CAPTURE_POLL, kCapturePollMs);
}

int ControlsPage::PollNow() {
    gMessageQueue.RemoveTimedType(MEV_CAPTURE_POLL);
    return Poll();
}

int ControlsPage::Poll() {
    if (!selectedLabel) return 1;
    for (uint32_t code = 0; code < 256; ++code) {
        if (!(gGame.keyState[code] & kDown)) continue;
        if (code != kKeyEsc) Bind(code);
        break;
    }
    gMessageQueue.PostTimedCode(MEV_CAPTURE_POLL, kCapturePollMs);
    return 1;
}

void ControlsPage::Bind(uint32_t key) {
    const int32_t r = selectedRow;
    const uint8_t* keys = gGame.bindings[r].keys;
    int slot = 0;
    while (slot < 3 && keys[slot] != 0) ++slot;
    if (slot == 3) return;
    for (int k = 0; k < 3; ++k)
        if (keys[k] == key) return;
    gGame.SetBindingKey(r, slot, static_cast<uint8_t>(key));
    // The row that loses the key and this one: one rewrite of the file.
    Settings::Batch batch(gSettings);
    const int32_t q = gGame.UnbindKey(key, r);
    if (q >= 0) {
        keyLabels[q]->Invalidate();
        StoreRow(q);
        ShowRow(q);
    }
    char name[128];
    BindingValueName(name, ActionTable[r].name, slot);
    gSettings.WriteString(kSection, name, KeyCodeToName(key));
    ShowRow(r);
    gMessageQueue.PostCode(EV_REDRAW_URGENT);
    Click();
}

void ControlsPage::RemoveLastKey() {
    const uint8_t* keys = gGame.bindings[selectedRow].keys;
    for (int slot = 2; slot >= 0; --slot) {
        if (keys[slot] == 0) continue;
        gGame.SetBindingKey(selectedRow, slot, 0);
        char name[128];
        BindingValueName(name, ActionTable[selectedRow].name, slot);
        gSettings.WriteString(kSection, name, "");
        break;
    }
    ShowRow(selectedRow);
    gMessageQueue.PostCode(EV_REDRAW_URGENT);
    Click();
}

void ControlsPage::RestoreDefaults() {
    // 33 values: one rewrite of the settings file instead of 33.
    Settings::Batch batch(gSettings);
    for (int32_t row = 0; row < kRows; ++row) {
        for (int slot = 0; slot < 3; ++slot)
            gGame.SetBindingKey(row, slot, static_cast<uint8_t>(ActionTable[row].keys[slot]));
        ShowRow(row);
        keyLabels[row]->Invalidate();
        StoreRow(row);
    }
}

int ControlsPage::HandleEvent(const Message* m) {
    const uint32_t t = m->type;
    if (ClearsSelection(t)) ClearSelection();
    if (IsRowEvent(t)) {
        Select(EventRow(t));
        return 1;
    }
    switch (t) {
        case EV_ESCAPE:
            if (!selectedLabel) return HandleBack(t);
            RemoveLastKey();
            return 1;
        case EV_ENTER:
            // A waiting row captures the Enter key instead.
            return selectedLabel ? PollNow() : HandleBack(t);
        case EV_KEY:
            return selectedLabel ? PollNow() : HandleBack(t);
        case MEV_MOUSE_CONTROL:
            gGame.SetUseMouseControl(ToggleStored(useMouseButton, setting::kUseMouseControl));
            return 1;
        case MEV_MOUSE_UP_DOWN:
            gGame.SetReverseMouseUpDown(ToggleStored(reverseUpDownButton, setting::kReverseMouseUpDown));
            return 1;
        case MEV_CAPTURE_POLL:
            return Poll();
        case EV_LEFT_BUTTON:
        case EV_RIGHT_BUTTON: {
            if (!selectedLabel) return 0;
            const Rect& at = owner->pointerWidget.GetRect();
            const Point hot{at.left, at.top};
            if (!selectedLabel->ContainsPoint(&hot)) return 0;
            Bind(t == EV_LEFT_BUTTON ? kKeyLMouse : kKeyRMouse);
            return 1;
        }
        case MEV_KEY_DEFAULTS:
            RestoreDefaults();
            return 1;
        default:
            return HandleBack(t);
    }
}
