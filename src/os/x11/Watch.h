// The program's hold on the X server under SDL. Another client may destroy
// the program's window (a session that ends does too): the server's notice
// of it becomes a close request, and the requests still made on the window
// until the close is done fail, as they must, without ending the process
// (the display library's own handler would end it). A lost connection ends
// the process at once with exit code 1 and a line on standard error,
// running nothing that could reach the connection: no exit handler, no
// destructor. Nothing is lost by it: every settings write is on disk at
// once, and the report is flushed line by line.
#pragma once
#include <SDL2/SDL_events.h>

struct SDL_Window;

namespace os::x11 {

// After SDL's video is up: under X11, installs the handlers and has SDL
// hand on the windowing system's own events; under other drivers nothing.
void Watch();
// The window whose destruction is a close request (null: none).
void SetWindow(SDL_Window* window);
// The event is the X server's notice that that window was destroyed.
bool IsWindowDestroyed(const SDL_Event& event);
// Whether the window's X window is known to be gone; nothing is asked of
// the server. A window gone is not drawn in, shown or moved any more.
bool IsGone(SDL_Window* window);
// The same, asking the server now, before a frame is drawn: the display
// library's software rasteriser takes the size of a drawable gone as
// whatever it finds, and draws out of its buffers.
bool CheckGone(SDL_Window* window);
// Whether the window is there to draw a frame in, asking the server. When
// it is, the server is held (grabbed) until ReleaseHold: no other client's
// request, a destroy among them, is carried out meanwhile. The display
// library's software rasteriser takes the size of its drawable at the
// first drawing after a present, and of one gone by then it takes whatever
// it finds, and draws out of its buffers. Other drivers hold nothing.
bool HoldForDrawing(SDL_Window* window);
// The server let go again after HoldForDrawing (nothing when not held).
void ReleaseHold();
// An OpenGL frame was shown: the library takes the drawable's size afresh
// at the next drawing, so GoneBeforeDrawing asks the server first.
void FrameShown();
// CheckGone once after a frame was shown, else IsGone.
bool GoneBeforeDrawing(SDL_Window* window);
// Just before SDL destroys the window: when its X window is gone (known
// already, or found gone by asking the server now), SDL is made to take it
// as hidden first, so that its destroy waits for no unmap notice: a window
// destroyed under the program may never send one (one destroyed with a
// parent it was put into never does), and SDL's wait for it has no end.
void BeforeDestroy(SDL_Window* window);

} // namespace os::x11
