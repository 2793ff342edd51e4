// The engine's side of the main window: the window procedure, which turns
// window messages into queued messages and calls into the Game object, and
// the message pump every run loop calls once per turn.
#pragma once
#include <cstdint>

#include "os/Accelerators.h"
#include "os/EventTranslator.h"
#include "os/FramePlacement.h"
#include "os/Window.h"

// The window and the translator of its events: the installed backend's
// (platform/InstalledBackend.h), installed before the window is created.
extern os::Window* gMainWindow;
extern os::EventTranslator* gEventTranslator;

// Where the frame (gGame's width and height) shows in the main window's
// drawing area now: the placement the presentation uses, for the pointer.
os::FramePlacement MainWindowPlacement();
// The frame pixel under x, y of the screen as the main window shows the
// frame now (past the frame's edges outside it); false without a window.
bool ScreenToFrame(int32_t x, int32_t y, int32_t* frameX, int32_t* frameY);
// Where a device that gives positions points over the frame from x, y of
// the screen: as ScreenToFrame, but in a window a cursor on the window's
// edge (the mouse held in the window holds it inside) points past the
// frame, so that the pointer leaves the window there.
bool PointedToFrame(int32_t x, int32_t y, int32_t* frameX, int32_t* frameY);

extern int gAppActive;
extern const os::AcceleratorTable* gAccelerators;
extern uint32_t gQuitCode;
extern int gRepaintPending;

int32_t MainWindowProc(const os::WindowMessage& msg);

// Drains the waiting window messages (accelerators, translation, dispatch);
// while the application is inactive it waits, adding the milliseconds
// waited to idle. 0 when the quit message was met, else 1.
int PumpMessages(uint32_t* idle);

// Empties the message queue, as a screen or a dialog does when it starts;
// a close request not yet answered is posted again, ahead of what comes.
void ClearMessagesKeepingClose();

// Puts the quit message in the window's queue.
void PostQuitMessage(uint32_t code);
