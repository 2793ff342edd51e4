// The console window: the console's 18 output lines, an upper-casing input
// line and a history of the lines typed while the window is open.
#pragma once
#include "widgets/ConsoleLines.h"
#include "widgets/Dialog.h"
#include "widgets/EditWidget.h"

class ConsoleDialog : public Dialog {
public:
    static constexpr int kHistory = 18;
    static constexpr int32_t kInputCapacity = 126;

    ConsoleDialog(DialogOwner* owner, uint32_t titleTextId, uint32_t flags, uint32_t framePixmap,
                  ConsoleLines* console);
    int Build() override;
    int HandleEvent(const Message* m) override;
    void Clear() override;
    // The console's lines into the labels and its input line into the field.
    void Refresh();

    const char* HistoryLine(int i) const { return history[i]; }
    int32_t GetHistoryIndex() const { return historyIndex; }
    UpperCaseEditWidget* GetInput() const { return input; }

protected:
    LabelWidget* lineLabels[ConsoleLines::kLines] = {};
    UpperCaseEditWidget* input = nullptr;
    ConsoleLines* console;
    char history[kHistory][ConsoleLines::kLineLength] = {};
    int32_t historyIndex = kHistory - 1;
};
