// The server's state, its reset and its exit.
#include "gfx2d/GraphicServerState.h"

GraphicServer::State GraphicServer::state;

GraphicServer::GraphicServer() { Reset(); }

GraphicServer::~GraphicServer() { CloseAll(); }

void GraphicServer::Reset() {
    CloseMetaset();
    state = State();
    gGamma = 1.0;
    BuildAlphaTables(gGamma);
}

int GraphicServer::CloseAll() {
    CloseMetaset();
    // The sound file is closed here too once it exists.
    return 1;
}

bool VisibleClip(Rect* out) {
    const Surface* t = GS().target;
    if (!t || !t->pixels) return false;
    Rect r = t->clip;
    if (r.left < 0) r.left = 0;
    if (r.top < 0) r.top = 0;
    if (r.right > t->width) r.right = t->width;
    if (r.bottom > t->height) r.bottom = t->height;
    *out = r;
    return r.left < r.right && r.top < r.bottom;
}

// The one server object of the program; built after the state above (same
// file), so its constructor finds the state ready.
GraphicServer gGraphicServer;
