// Which X errors the program's hold on the server passes over: those about
// the program's window once another client may have destroyed it (its
// requests then fail, as they must, until the close is done), about the
// window asked after, and about a window found gone. Every other error is
// a fault of its own, and goes on to the handler before.
#pragma once

namespace os::x11 {

class ErrorFilter {
public:
    // The X protocol's error codes of a request on a window or a drawable
    // that is not there.
    static constexpr int kBadWindow = 3;
    static constexpr int kBadDrawable = 9;

    // The program's X window now; 0: none.
    void Watch(unsigned long window) { watched_ = window; }
    // The window asked after now; 0: none.
    void Probe(unsigned long window) { probed_ = window; }
    // The window is known to be gone.
    void Lost(unsigned long window) { lost_ = window; }
    unsigned long LostWindow() const { return lost_; }
    // Whether the error about the resource is passed over; one telling that
    // the program's window or the one asked after is not there notes it gone.
    bool PassOver(unsigned long resource, int code);

private:
    unsigned long watched_ = 0;
    unsigned long probed_ = 0;
    unsigned long lost_ = 0;
};

} // namespace os::x11
