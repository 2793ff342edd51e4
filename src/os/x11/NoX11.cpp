// The stand-ins of the X11 work (os/x11/X11.h) where it is not built.
// That is without X11, or with an SDL built without its X11 driver.
// No window is an X window: none is ever gone, no read can be asked.
#include "os/x11/X11.h"

namespace os::x11 {

void InstallWatch() {}
void WatchWindow(SDL_Window*) {}
bool NoteDestroyNotice(const SDL_Event&) { return false; }
bool IsKnownGone(SDL_Window*) { return false; }
bool AskIfGone(SDL_Window*) { return false; }
bool AskIfGoneAfterSwap(SDL_Window*) { return false; }
void NoteSwap() {}

void WindowLife::Starting() {}
FrameExtents WindowLife::FrameToCome(SDL_Window*) const { return {}; }
void WindowLife::Made(SDL_Window*, SDL_Window*) {}
void WindowLife::Destroying(SDL_Window*) {}
void WindowLife::Replaced(SDL_Window*) {}
void WindowLife::KeepClientAt(SDL_Window*, int, int) {}

std::optional<Point> ClientOrigin(SDL_Window*) { return std::nullopt; }
std::optional<FrameExtents> FrameAround(SDL_Window*) { return std::nullopt; }
bool MoveClientTo(SDL_Window*, int, int) { return false; }
std::optional<WindowSize> DrawableSize(SDL_Window*) { return std::nullopt; }

std::optional<DisplayArea> ScreenArea(SDL_Window*) { return std::nullopt; }
bool Covers(SDL_Window*, const DisplayRect&) { return true; }
bool IsShownOnScreen(SDL_Window*) { return false; }
bool HasWindowManager(SDL_Window*) { return true; }
void MapByHand(SDL_Window*) {}
bool PlaceByHand(SDL_Window*, const DisplayRect&) { return false; }

std::optional<Point> PointerOnWindow(SDL_Window*) { return std::nullopt; }
std::optional<Point> PointerOnScreen() { return std::nullopt; }
std::optional<Point> CursorMovedTo(const SDL_Event&) { return std::nullopt; }

} // namespace os::x11
