// The server's reset and its exit (its state and the one server object are
// built with the program's other globals, in their fixed order).
#include "gfx2d/GraphicServerState.h"

GraphicServer::GraphicServer() { Reset(); }

GraphicServer::~GraphicServer() { CloseAll(); }

void GraphicServer::Reset() {
    CloseMetaset();
    // Assigning a fresh State resets every field to its default, empties the pools and the
    // text-state stack, and replaces the sound file object with a new one.
    state = State();
    gGamma = 1.0;
    // The blend tables are rebuilt at gamma 1.0, so any gamma set before the reset is lost.
    BuildAlphaTables(gGamma);
}

int GraphicServer::CloseAll() {
    CloseMetaset();
    CloseSoundWad();
    return 1;
}

// Each sound method forwards to this object, which State always creates, so the dereference has an
// object behind it.
SoundFile& GraphicServer::SoundWad() { return *GS().soundFile; }
int GraphicServer::OpenSoundWad(const char* name, uint32_t expectedId) {
    return SoundWad().OpenSoundWad(name, expectedId);
}
int GraphicServer::CloseSoundWad() { return SoundWad().CloseSoundWad(); }
int GraphicServer::GetSoundFormat(int32_t sound, SoundWaveFormat* format, uint32_t* bytes) {
    return SoundWad().GetSoundFormat(sound, format, bytes);
}
int32_t GraphicServer::ReadSoundData(int32_t sound, void* buffer, int32_t max) {
    return SoundWad().ReadSoundData(sound, buffer, max);
}
int GraphicServer::GetSoundSetRange(int32_t set, int32_t* first, int32_t* end) {
    return SoundWad().GetSoundSetRange(set, first, end);
}

bool VisibleClip(Rect* out) {
    const Surface* t = GS().target;
    if (!t || !t->pixels) return false;
    Rect r = t->clip;
    // Example: a clip of {-5, 0, 700, 480} on a 640 by 480 target narrows to {0, 0, 640, 480}.
    if (r.left < 0) r.left = 0;
    if (r.top < 0) r.top = 0;
    if (r.right > t->width) r.right = t->width;
    if (r.bottom > t->height) r.bottom = t->height;
    *out = r;
    // The narrowed rectangle is written even when it is empty; only the return value says whether
    // anything can be drawn.
    return r.left < r.right && r.top < r.bottom;
}
