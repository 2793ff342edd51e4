/*
 * Builds the renderer page: a software-renderer option, one option per sub-key of the renderer
 * section (at most kEntries - 1), a view-size slider and the back buttons. Picking an entry
 * releases all of them, presses that one and stores its index at once. The size slider is stored
 * only when the page is destroyed, inverted, as it was inverted on reading.
 */
#include "menu/RendererPage.h"

#include "core/AssetIds.h"
#include "core/MessageQueue.h"
#include "core/MessageTypes.h"
#include "core/Settings.h"
#include "core/UiText.h"
#include "menu/MenuScreen.h"
#include "platform/RendererChoice.h"
#include "widgets/SliderWidget.h"
#include "widgets/TextButtonWidget.h"

namespace {

constexpr int32_t kSizeSteps = kMaxRendererSize;
// The sub-key name buffer: longer names end the list.
constexpr size_t kNameSize = kMaxRendererNameLength + 1;

} // namespace

RendererPage::RendererPage(MenuScreen* o) : MenuPage(o) {
    // The slider runs opposite to the stored size: if kSizeSteps were 8, a stored 2 would show as
    // 6.
    const int32_t sizeValue = kSizeSteps - gSettings.ReadIntInRange(setting::kRendererSize, 0, kSizeSteps);
    AddOptionLabel(RowRect(0, kButtonRowHeight), GetUiText(86));
    rendererButtons[0] = AddOption(RowRect(kButtonRowHeight), GetUiText(87), nullptr, MEV_SOFTWARE_RENDERER);
    int32_t line = kButtonRowHeight + kRowHeight;
    SettingsKey section = gSettings.OpenSection(setting::section::kRendererStatus);
    if (section) {
        char name[kNameSize];
        // Stops at the first sub-key that cannot be enumerated, or after 49. Sub-key k becomes
        // entry k + 1, with event MEV_RENDERER_FIRST + k.
        for (int32_t k = 0; k + 1 < kEntries && gSettings.EnumSubKey(section, k, name, sizeof name); ++k) {
            rendererButtons[k + 1] =
                    AddOption(RowRect(line), name, nullptr, MEV_RENDERER_FIRST + static_cast<uint32_t>(k));
            line += kRowHeight;
        }
        section.Close();
    }
    line += kRowHeight;
    AddOptionLabel(RowRect(line), GetUiText(90));
    line += kRowHeight;
    const Rect r = SliderRect(line);
    sizeSlider = new SliderWidget(&r, asset::kThumbPixmap, MEV_VIEW_SIZE);
    // The maximum passed is one above the top value, so the slider covers 0 through kSizeSteps.
    AddTrackSlider(sizeSlider, 314, line, kSizeSteps + 1, sizeValue);
    line += kRowHeight;
    AddBackButtons(line);
    int32_t stored = gSettings.ReadInt(setting::kRenderer);
    // A stored index past the table is first brought to the last entry, then checked below for a
    // button.
    if (stored >= kEntries) stored = kEntries - 1;
    // An index naming no entry shows the software renderer, as the level
    // start will use it; nothing is written until the user chooses.
    if (stored < 0 || !rendererButtons[stored]) stored = 0;
    rendererButtons[stored]->SetPressed(1);
    Finish();
}

// Re-inverts the slider value on storing: if kSizeSteps were 8, a slider at 6 stores 2.
RendererPage::~RendererPage() { gSettings.WriteInt(setting::kRendererSize, kSizeSteps - sizeSlider->GetValue()); }

// The entry must have a button; callers check this before calling.
void RendererPage::Select(int32_t entry) {
    for (TextButtonWidget* b : rendererButtons)
        if (b) b->SetPressed(0);
    rendererButtons[entry]->SetPressed(1);
    gSettings.WriteInt(setting::kRenderer, entry);
}

int RendererPage::HandleEvent(const Message* m) {
    const uint32_t t = m->type;
    if (t >= MEV_RENDERER_FIRST && t <= MEV_RENDERER_LAST) {
        // MEV_RENDERER_FIRST maps to entry 1, since entry 0 is the software renderer.
        const auto entry = static_cast<int32_t>(t - MEV_RENDERER_FIRST + 1);
        if (entry < kEntries && rendererButtons[entry]) Select(entry);
        return 0;
    }
    if (t == MEV_SOFTWARE_RENDERER) {
        Select(0);
        return 1;
    }
    return HandleBack(t);
}
