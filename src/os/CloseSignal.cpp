#include "os/CloseSignal.h"

#include <csignal>

namespace os {
namespace {

volatile std::sig_atomic_t gCloseSignal = 0;

void OnCloseSignal(int)
{
    gCloseSignal = 1;
}

void SetAction(void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

} // namespace

void InstallCloseSignalHandlers()
{
    SetAction(OnCloseSignal);
}

void RemoveCloseSignalHandlers()
{
    SetAction(SIG_DFL);
}

bool TakeCloseSignal()
{
    if (!gCloseSignal)
        return false;
    gCloseSignal = 0;
    return true;
}

} // namespace os
