/*
 * Modal dialogs that build their widgets into the owner's widget list and run their own turn loop
 * until a close. Run clears the queue, builds, then posts a start message that swaps in the dialog
 * accelerators. Keys and clicks become answer events; each answer stores a result and posts a
 * close, which sets done and ends the loop. Run then restores the accelerators and clears the
 * widgets.
 */
#include "widgets/Dialog.h"

#include "core/AssetIds.h"
#include "core/UiText.h"
#include "gfx2d/GraphicServer.h"
#include "platform/AcceleratorTables.h"
#include "platform/DirtyRectSet.h"
#include "platform/Game.h"
#include "platform/MainWindow.h"
#include "platform/Screen.h"
#include "platform/SoundSystem.h"
#include "widgets/PictureWidget.h"

namespace {

// The bound handed to MsUntilTimed for an idle turn's wait.
constexpr uint32_t kIdleWaitMs = 16;

void PollGameMouse() { gGame.PollMouse(); }

void Post(uint32_t type, int32_t a = 0, int32_t b = 0) {
    const Message m{type, a, b};
    gMessageQueue.Post(&m);
}

// Flag that puts the button in the row, its pixmap, and the event a click posts.
struct AnswerButton {
    uint32_t flag;
    uint32_t pixmap;
    uint32_t event;
};
// In the order the row is built.
const AnswerButton kAnswerButtons[] = {{DLG_YES, 11, EV_DIALOG_YES},
                                       {DLG_CANCEL, 12, EV_DIALOG_CANCEL},
                                       {DLG_OK, 9, EV_DIALOG_OK},
                                       {DLG_NO, 10, EV_DIALOG_NO}};

} // namespace

// May be null; the loop checks it each turn.
void (*gDialogPollMouse)() = PollGameMouse;

Dialog::Dialog(DialogOwner* o, uint32_t title, uint32_t f, uint32_t frame)
    : owner(o), flags(f), framePixmap(frame), titleTextId(title) {}

// Qualified so the base's clearing runs whatever the dynamic type.
Dialog::~Dialog() { Dialog::Clear(); }

// The owner's list holds only the dialog's widgets while it runs, so all of it is cleared and the
// cached pointers into it are dropped.
void Dialog::Clear() {
    if (!owner) return;
    Widgets().Clear();
    focused = nullptr;
    yesButton = cancelButton = okButton = noButton = nullptr;
    richText = nullptr;
    titleLabel = nullptr;
}

int Dialog::Run() {
    ClearMessagesKeepingClose();
    // When Build fails, nothing is posted or run and the answer is 0.
    if (!Build()) return 0;
    gMessageQueue.PostCode(EV_DIALOG_START);
    TurnLoop loop;
    loop.running = [this] { return done == 0; };
    loop.dispatch = [this](const Message& m) { HandleEvent(&m); };
    loop.poll = [] {
        if (gDialogPollMouse) gDialogPollMouse();
    };
    // A turn with nothing to do waits for the next window event, at most
    // until the next timed message falls due, instead of spinning a core.
    loop.afterMessages = [this](uint32_t) {
        Message next;
        // No wait when the dialog is finishing, no translator exists, or a message is already
        // queued.
        if (done || !gEventTranslator || gMessageQueue.Peek(&next)) return;
        gEventTranslator->Wait(gMessageQueue.MsUntilTimed(kIdleWaitMs));
    };
    Screen::RunTurns(loop);
    RestoreAccelerators();
    Clear();
    // DLG_CANCEL unless an answer event set another, as on EV_QUIT.
    return result;
}

void Dialog::RestoreAccelerators() {
    if (!acceleratorsSaved) return;
    // Cleared first, so the later call in Run after a close does nothing.
    acceleratorsSaved = false;
    gGame.SetAccelerators(savedAccelerators);
}

bool Dialog::BuildFrame() {
    if (!owner) return false;
    auto* frame = new PictureWidget(framePixmap);
    frame->GetSize(&frameSize);
    // Centred: a 400-wide frame on a 640-wide screen starts at x 120.
    framePos = Point{(gGame.width - frameSize.width) / 2, (gGame.height - frameSize.height) / 2};
    frame->MoveToScreen(&framePos);
    Widgets().Append(frame);
    return true;
}

int Dialog::Build() {
    if (!BuildFrame()) return 0;
    auto* text = new RichTextWidget();
    // The message area lies 10 px in from the left and 30 px below the frame top, 20 px narrower
    // and 35 px shorter than the frame.
    const Rect r{WIDGET_COORD_BIAS, WIDGET_COORD_BIAS, WIDGET_COORD_BIAS + frameSize.width - 20,
                 WIDGET_COORD_BIAS + frameSize.height - 35};
    text->Init(&r);
    text->MoveToScreen(framePos.x + 10, framePos.y + 30);
    text->SetFont(asset::kTextFont);
    text->SetText(GetUiText(messageTextId));
    text->Layout();
    Widgets().Append(text);
    richText = text;

    if (titleTextId) {
        auto* label = new LabelWidget();
        label->InitFromText(GetUiText(titleTextId));
        label->MoveToScreen(framePos.x + 10, framePos.y + 5);
        label->SetFonts(asset::kTextFont, -1);
        label->SetAlignment(LabelWidget::ALIGN_CENTRE);
        label->SetSize(frameSize.width - 10, 25);
        Widgets().Append(label);
        titleLabel = label;
    }

    ButtonWidget* built[4] = {};
    int count = 0;
    int32_t sum = 0, lastHeight = 0;
    for (const AnswerButton& a : kAnswerButtons) {
        if (!(flags & a.flag)) continue;
        auto* b = new ButtonWidget(a.pixmap, a.event);
        Widgets().Append(b);
        Size s{0, 0};
        b->GetSize(&s);
        sum += s.width;
        lastHeight = s.height;
        built[count++] = b;
        if (a.flag == DLG_YES) yesButton = b;
        if (a.flag == DLG_CANCEL) cancelButton = b;
        if (a.flag == DLG_OK) okButton = b;
        if (a.flag == DLG_NO) noButton = b;
    }
    // Right-aligned 38 px inside the frame: at frame x 100, width 400, with buttons 60 and 80
    // wide, the row starts at 322 and ends at 462.
    int32_t x = framePos.x + frameSize.width - 38 - sum;
    // The row's height comes from the last button built, so the buttons are assumed to be the same
    // height.
    const int32_t y = framePos.y + frameSize.height - 38 - lastHeight;
    for (int i = 0; i < count; ++i) {
        built[i]->MoveToScreen(x, y);
        Size s{0, 0};
        built[i]->GetSize(&s);
        x += s.width;
    }
    if (yesButton) focused = yesButton;
    // When both exist, OK wins because it is assigned last.
    if (okButton) focused = okButton;
    GraphicServer::SetFontColor(white, GraphicServer::GetCurrentFont());
    return 1;
}

int Dialog::HandleEvent(const Message* m) {
    switch (m->type) {
        case EV_QUIT:
            // The owner gets the close request next, before any queued input.
            done = 1;
            // The result is left as it was, so Run answers Cancel unless an answer came first.
            gMessageQueue.PostAheadCode(EV_QUIT);
            return 1;
        case EV_ESCAPE:
            // Cancel before No; a dialog without buttons cancels; with only OK or Yes, Escape does
            // nothing.
            if (flags & DLG_CANCEL)
                gMessageQueue.PostCode(EV_DIALOG_CANCEL);
            else if (flags & DLG_NO)
                gMessageQueue.PostCode(EV_DIALOG_NO);
            else if (flags == 0)
                gMessageQueue.PostCode(EV_DIALOG_CANCEL);
            return 1;
        case EV_ENTER:
            // Yes before OK; with only No or Cancel, Enter does nothing.
            if (flags & DLG_YES)
                gMessageQueue.PostCode(EV_DIALOG_YES);
            else if (flags & DLG_OK)
                gMessageQueue.PostCode(EV_DIALOG_OK);
            else if (flags == 0)
                gMessageQueue.PostCode(EV_DIALOG_CANCEL);
            return 1;
        case EV_FOCUS_NEXT:
            return CycleFocus(true);
        case EV_FOCUS_PREV:
            return CycleFocus(false);
        case EV_KEY:
            if (focused && (focused->IsType(WT_EDIT) || focused->IsType(WT_RICH_TEXT))) focused->OnKey(m->a);
            return 1;
        case EV_CHAR:
            if (focused && focused->IsType(WT_EDIT)) focused->OnChar(m->a);
            return 1;
        case EV_REDRAW_URGENT:
        case EV_REDRAW:
            owner->OwnerRedraw();
            return 1;
        case EV_MOUSE_MOVE: {
            PointerWidget* p = owner->OwnerPointer();
            if (p) {
                PtrArray<Widget>& list = Widgets();
                for (uint32_t i = 0; i < list.Count(); ++i) {
                    Widget* w = list[i];
                    if (!w || !w->IsClass(WC_BUTTON)) continue;
                    auto* b = static_cast<ButtonWidget*>(w);
                    // Tested against the saved position before the move, and lit only while button
                    // 1 is held.
                    b->SetHighlight(b->ContainsPoint(p->GetSavedPosition()) && p->GetButton1() ? 1 : 0);
                }
                p->MoveBy(m->a, m->b);
            }
            gMessageQueue.PostCode(EV_REDRAW_URGENT);
            return 1;
        }
        case EV_POINTER_TO: {
            // A device that gives positions: the motion to where it points.
            PointerWidget* p = owner->OwnerPointer();
            if (!p) return 1;
            Point at{0, 0};
            p->GetScreenPos(&at);
            const Message move{EV_MOUSE_MOVE, m->a - at.x, m->b - at.y};
            // Zero motion is dropped, so no redraw is posted for it.
            return move.a != 0 || move.b != 0 ? HandleEvent(&move) : 1;
        }
        case EV_LEFT_BUTTON:
            return HandleClick(m, true);
        case EV_REFRESH:
            gDirtyRects.MarkAll();
            owner->OwnerRedraw();
            gGame.PresentAndSync();
            gDirtyRects.Reset();
            return 1;
        case EV_DIALOG_START:
            // Saved once, so a second start does not overwrite the found table with the dialog's
            // own.
            if (!acceleratorsSaved) savedAccelerators = gGame.acceleratorId;
            acceleratorsSaved = true;
            gGame.SetAccelerators(kAccelDialog);
            gMessageQueue.PostCode(EV_REFRESH);
            return 1;
        case EV_DIALOG_CANCEL:
        case EV_DIALOG_NO:
        case EV_DIALOG_OK:
        case EV_DIALOG_YES: {
            static const int32_t kResults[] = {DLG_CANCEL, DLG_NO, DLG_OK, DLG_YES};
            // Relies on the four events being consecutive in this order: EV_DIALOG_OK gives index
            // 2, DLG_OK.
            result = kResults[m->type - EV_DIALOG_CANCEL];
            gMessageQueue.PostCode(EV_DIALOG_CLOSE);
            return 1;
        }
        case EV_DIALOG_CLOSE: {
            PtrArray<Widget>& list = Widgets();
            for (uint32_t i = 0; i < list.Count(); ++i)
                if (list[i]) list[i]->Invalidate();
            gMessageQueue.PostCode(EV_REDRAW_URGENT);
            RestoreAccelerators();
            done = 1;
            return 1;
        }
        default:
            owner->OwnerEvent(m);
            // Unhandled messages go to the owner, and 0 reports that the dialog did not take them.
            return 0;
    }
}

// m->a carries the button state. A press over a button lights it; a release over it plays the
// click and posts its event. An edit under the pointer takes focus, and a press also places its
// cursor.
int Dialog::HandleClick(const Message* m, bool closeOnRelease) {
    PointerWidget* p = owner->OwnerPointer();
    if (!p) return 1;
    p->SetButton1(uint32_t(m->a));
    const bool down = p->GetButton1() != 0;
    // A dialog without buttons closes on any release when closeOnRelease is set.
    if (closeOnRelease && flags == 0 && !down) gMessageQueue.PostCode(EV_DIALOG_CLOSE);
    const Point* hot = p->GetSavedPosition();
    PtrArray<Widget>& list = Widgets();
    for (uint32_t i = 0; i < list.Count(); ++i) {
        Widget* w = list[i];
        if (!w) continue;
        if (w->IsClass(WC_BUTTON)) {
            auto* b = static_cast<ButtonWidget*>(w);
            if (b->ContainsPoint(hot)) {
                if (down) {
                    b->SetHighlight(1);
                    gMessageQueue.PostCode(EV_REDRAW);
                } else {
                    gSound.Play(asset::kClickSound, 0, 0, 0, 1);
                    b->SetHighlight(0);
                    Post(b->GetEvent());
                    gMessageQueue.PostCode(EV_REDRAW);
                }
            } else {
                // A redraw is posted only when a lit button goes dark.
                if (b->GetHighlight()) gMessageQueue.PostCode(EV_REDRAW);
                b->SetHighlight(0);
            }
        } else if (w->IsType(WT_EDIT) && w->ContainsPoint(hot)) {
            if (focused && focused != w) {
                focused->SetFocus(0);
                focused->Invalidate();
            }
            focused = w;
            w->SetFocus(1);
            if (down) w->OnClick(hot->x, hot->y);
            w->Invalidate();
            // The widget's index in the owner list goes with the message.
            Post(EV_EDIT_FOCUSED, int32_t(i));
            gMessageQueue.PostCode(EV_REDRAW_URGENT);
        }
    }
    return 1;
}

int Dialog::CycleFocus(bool forward) {
    PtrArray<Widget>& list = Widgets();
    const uint32_t n = list.Count();
    // With nothing focused, the first selectable widget is taken without setting its focus flag or
    // invalidating.
    if (!focused) {
        for (uint32_t i = 0; i < n; ++i)
            if (list[i] && list[i]->IsSelectable()) {
                focused = list[i];
                break;
            }
        return 1;
    }
    uint32_t at = n;
    for (uint32_t i = 0; i < n; ++i)
        if (list[i] == focused) at = i;
    // A focused widget that is no longer in the list is dropped.
    if (at == n) {
        focused = nullptr;
        return 1;
    }
    for (uint32_t step = 1; step <= n; ++step) {
        // Wraps both ways: with n 5, at 1, going back by step 2 gives index 4; step n returns to
        // the focused widget itself.
        const uint32_t i = forward ? (at + step) % n : (at + n - step % n) % n;
        Widget* w = list[i];
        if (!w || !w->IsSelectable()) continue;
        focused->SetFocus(0);
        focused->Invalidate();
        focused = w;
        w->SetFocus(1);
        w->Invalidate();
        gMessageQueue.PostCode(EV_REDRAW_URGENT);
        break;
    }
    return 1;
}

int ConfirmDialog::HandleEvent(const Message* m) {
    // EV_ENTER and EV_ESCAPE are their own types and still reach the base; any other key cancels.
    if (m->type == EV_KEY) {
        gMessageQueue.PostCode(EV_DIALOG_CANCEL);
        return 1;
    }
    return Dialog::HandleEvent(m);
}
