// The modal dialogs: a loop of their own over the message queue on top of
// an owner screen, answering 1 OK, 2 No, 4 Yes or 8 Cancel. Dialog is the
// message box (frame, rich-text message, optional title, answer buttons);
// ConfirmDialog is a message box that any other key cancels.
#pragma once
#include <cstdint>

#include "core/MessageQueue.h"
#include "widgets/ButtonWidget.h"
#include "widgets/DialogOwner.h"
#include "widgets/LabelWidget.h"
#include "widgets/RichTextWidget.h"

enum DialogFlags : uint32_t { DLG_OK = 1, DLG_NO = 2, DLG_YES = 4, DLG_CANCEL = 8 };

// The mouse poll of the dialog loop; the platform's Game::PollMouse by
// default. Tests install their own.
extern void (*gDialogPollMouse)();

class Dialog {
public:
    Dialog(DialogOwner* owner, uint32_t titleTextId, uint32_t flags, uint32_t framePixmap);
    virtual ~Dialog();
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    virtual int Build();
    virtual void Clear();
    // The answer, or 0 when Build fails.
    virtual int Run();
    virtual int HandleEvent(const Message* m);
    virtual void SetMessage(uint32_t textId) { messageTextId = textId; }

    int32_t GetResult() const { return result; }
    Widget* GetFocused() const { return focused; }

protected:
    // The frame picture, centred and appended; false without an owner.
    bool BuildFrame();
    int HandleClick(const Message* m, bool closeOnRelease);
    int CycleFocus(bool forward);
    // Back to the accelerator table the dialog found, once, on every way out.
    void RestoreAccelerators();
    PtrArray<Widget>& Widgets() { return owner->OwnerWidgets(); }

    DialogOwner* owner;
    uint32_t flags;
    int32_t result = DLG_CANCEL;
    Widget* focused = nullptr;
    ButtonWidget* yesButton = nullptr;
    ButtonWidget* cancelButton = nullptr;
    ButtonWidget* okButton = nullptr;
    ButtonWidget* noButton = nullptr;
    uint32_t savedAccelerators = 0;
    bool acceleratorsSaved = false;
    uint32_t done = 0;
    uint32_t framePixmap;
    uint32_t messageTextId = 0;
    uint32_t titleTextId;
    RichTextWidget* richText = nullptr;
    LabelWidget* titleLabel = nullptr;
    Point framePos{0, 0};
    Size frameSize{0, 0};
};

class ConfirmDialog : public Dialog {
public:
    using Dialog::Dialog;
    int HandleEvent(const Message* m) override;
};
