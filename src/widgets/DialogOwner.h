// What a modal dialog uses of the screen it runs over: the widget list the
// screen draws (which holds only the dialog's widgets while it runs), the
// mouse pointer, the redraw, and the event handling of what the dialog
// does not handle itself. The level screen implements it.
#pragma once
#include "core/MessageQueue.h"
#include "core/PtrArray.h"
#include "widgets/PointerWidget.h"

class DialogOwner {
public:
    virtual ~DialogOwner() = default;
    virtual PtrArray<Widget>& OwnerWidgets() = 0;
    virtual PointerWidget* OwnerPointer() = 0;
    virtual int OwnerRedraw() = 0;
    virtual int OwnerEvent(const Message* m) = 0;
};
