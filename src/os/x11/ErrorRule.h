// Which X errors the program passes over: the one rule of its error handler.
// An error on a connection a trap holds is passed over.
// So is one about the program's window, once another client may destroy it.
// Its requests then fail, as they must, until the close is done.
// So is one about the window asked after now, and about a window found gone.
// Every other error is a fault of its own: it goes on to the handler before.
#pragma once
#include <vector>

namespace os::x11 {

class ErrorRule {
public:
    // The X protocol's error codes of a request on a window or a drawable
    // that is not there.
    static constexpr int kBadWindow = 3;
    static constexpr int kBadDrawable = 9;

    // Traps on a connection nest: each Trap is undone by one Untrap.
    void Trap(const void* connection) { trapped_.push_back(connection); }
    void Untrap(const void* connection);
    // The program's X window now; 0: none.
    void Watch(unsigned long window) { watched_ = window; }
    // The window asked after now; 0: none.
    void Probe(unsigned long window) { probed_ = window; }
    // The window is known to be gone.
    void Lost(unsigned long window) { lost_ = window; }
    unsigned long LostWindow() const { return lost_; }
    // Whether the error about the resource, on the connection, is passed over.
    // One telling that the watched or probed window is not there notes it gone.
    bool PassOver(const void* connection, unsigned long resource, int code);

private:
    std::vector<const void*> trapped_;
    unsigned long watched_ = 0;
    unsigned long probed_ = 0;
    unsigned long lost_ = 0;
};

} // namespace os::x11
