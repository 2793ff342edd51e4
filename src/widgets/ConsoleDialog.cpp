/*
 * The console window, built as a Dialog whose frame holds one label per console output line and an
 * upper-casing input field. Enter stores the typed line in the console's input with a '>' prefix,
 * adds it to the window's own history and lets the console commit it. Refresh then copies the
 * console's text back into the widgets.
 */
#include "widgets/ConsoleDialog.h"

#include <cstdio>

#include "core/AssetIds.h"
#include "gfx2d/GraphicServer.h"

ConsoleDialog::ConsoleDialog(DialogOwner* o, uint32_t title, uint32_t f, uint32_t frame, ConsoleLines* c)
    : Dialog(o, title, f, frame), console(c) {}

// The base clears the owner's widget list; these pointers pointed into it and must not survive for
// Refresh.
void ConsoleDialog::Clear() {
    Dialog::Clear();
    for (auto*& l : lineLabels) l = nullptr;
    input = nullptr;
}

// Fails without a console, before any widget is built.
int ConsoleDialog::Build() {
    if (!console || !BuildFrame()) return 0;
    for (int i = 0; i < ConsoleLines::kLines; ++i) {
        auto* l = new LabelWidget();
        l->InitFromText(console->output[i]);
        l->SetFonts(asset::kTextFont, -1);
        l->SetSize(frameSize.width - 20, 12);
        l->MoveToScreen(framePos.x + 10, framePos.y + 5 + 10 * i);
        Widgets().Append(l);
        lineLabels[i] = l;
    }
    const int32_t x = framePos.x + 10, y = framePos.y + 185, k = WIDGET_COORD_BIAS;
    const Rect r{x + k, y + k, x + frameSize.width - 20 + k, y + 10 + k};
    input = new UpperCaseEditWidget(&r, console->input, kInputCapacity);
    input->MoveToScreen(x, y);
    input->SetFont(asset::kTextFont, 0, 0, 0);
    // The typed line sits on the frame's dark well, as the lines above it.
    input->SetTextColor(white);
    Widgets().Append(input);
    // The input holds focus from the start, and focus keys are swallowed later so it keeps it.
    focused = input;
    input->SetFocus(1);
    GraphicServer::SetFontColor(white, GraphicServer::GetCurrentFont());
    return 1;
}

void ConsoleDialog::Refresh() {
    for (int i = 0; i < ConsoleLines::kLines; ++i)
        if (lineLabels[i]) lineLabels[i]->SetText(console->output[i]);
    if (input) input->SetText(console->input, kInputCapacity);
}

int ConsoleDialog::HandleEvent(const Message* m) {
    switch (m->type) {
        case EV_ENTER: {
            if (!input) return 1;
            // The '>' prefix plus at most 126 typed characters plus the terminator fill the
            // console's 128-byte input exactly.
            snprintf(console->input, sizeof(console->input), ">%s", input->GetText());
            // Shifts rows 1..17 down one, dropping the oldest, so the newest always lands in the
            // last row.
            memmove(history[0], history[1], sizeof(history) - sizeof(history[0]));
            snprintf(history[kHistory - 1], sizeof(history[0]), "%s", input->GetText());
            // Browsing starts again from the newest line after each Enter.
            historyIndex = kHistory - 1;
            console->Enter();
            Refresh();
            return 1;
        }
        case EV_FOCUS_NEXT:
        case EV_FOCUS_PREV:
            return 1;
        case EV_LEFT_BUTTON:
            // Unlike the base, a release never closes the window.
            return HandleClick(m, false);
        case EV_CONSOLE_RECALL:
            console->RecallLastCommand();
            if (input) input->SetText(console->input, kInputCapacity);
            return 1;
        case EV_CONSOLE_HISTORY_NEXT:
        case EV_CONSOLE_HISTORY_PREV:
            historyIndex += m->type == EV_CONSOLE_HISTORY_NEXT ? 1 : -1;
            // Clamped to 0..17; an empty slot leaves the input as it is.
            if (historyIndex < 0) historyIndex = 0;
            if (historyIndex > kHistory - 1) historyIndex = kHistory - 1;
            if (history[historyIndex][0] && input) input->SetText(history[historyIndex], kInputCapacity);
            return 1;
        case EV_CONSOLE_CLOSE:
            // Closing goes through the base dialog's Escape handling.
            gMessageQueue.PostCode(EV_ESCAPE);
            return 1;
        default:
            return Dialog::HandleEvent(m);
    }
}
