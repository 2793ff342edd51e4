#include "widgets/GamePointerHost.h"

#include "platform/Game.h"
#include "platform/MainWindow.h"

GamePointerHost gGamePointerHost;

bool GamePointerHost::IsWindowed() { return gGame.windowed != 0; }

Rect GamePointerHost::ClientRect() {
    if (!gMainWindow) return Rect{0, 0, 0, 0};
    const os::WindowRect client = gMainWindow->ClientRect();
    return Rect{client.left, client.top, client.left + gGame.width, client.top + gGame.height};
}

void GamePointerHost::SetMouseAcquired(int on) { gGame.SetMouseAcquired(on); }

void GamePointerHost::SetKeyboardAcquired(int on) { gGame.SetKeyboardAcquired(on); }

void GamePointerHost::ReleaseCursorAt(int32_t x, int32_t y) {
    if (!gMainWindow) return;
    // The window's cursor is the arrow already; the desktop point becomes
    // a frame point and then a window pixel, where the frame shows. The
    // system may refuse the warp: the cursor then shows where it is.
    const os::WindowRect client = gMainWindow->ClientRect();
    int32_t wx = 0, wy = 0;
    MainWindowPlacement().ToDrawable(x - client.left, y - client.top, &wx, &wy);
    gMainWindow->ShowCursor(false);
    gMainWindow->SetCursorPos(wx, wy);
    gMainWindow->ShowCursor(true);
}
