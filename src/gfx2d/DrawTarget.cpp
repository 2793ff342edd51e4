// The drawing target, the clip stack, the surface pool and the rectangle
// copy of the display layer.
#include <algorithm>
#include <cstring>

#include "gfx2d/GraphicServerState.h"

// Clip and draw calls act on the surface set here.
void GraphicServer::SetTarget(Surface* surface) { GS().target = surface; }

// Saves the target's clip before replacing it; with intersect set, the new rect is cut to the
// saved one. Without a target or a rect, nothing is pushed.
void GraphicServer::PushClip(const Rect* rect, int intersect) {
    State& s = GS();
    if (!s.target || !rect) return;
    const Rect saved = s.target->clip;
    s.clipStack.push_back(saved);
    Rect r = *rect;
    if (intersect) {
        r.left = std::max(r.left, saved.left);
        r.top = std::max(r.top, saved.top);
        r.right = std::min(r.right, saved.right);
        r.bottom = std::min(r.bottom, saved.bottom);
    }
    s.target->clip = r;
}

void GraphicServer::PopClip() {
    State& s = GS();
    if (s.clipStack.empty()) return;
    // The saved rect goes to the current target, which need not be the one it came from.
    if (s.target) s.target->clip = s.clipStack.back();
    s.clipStack.pop_back();
}

Rect* GraphicServer::GetClipRect() { return GS().target ? &GS().target->clip : nullptr; }

// Reuses the first pool entry that no one holds; when all are held, the pool grows by five and the
// first new entry is taken. Entries are allocated separately, so surface pointers stay valid as
// the pool grows.
Surface* GraphicServer::CreateSurface(int32_t width, int32_t height, int32_t bitsPerPixel) {
    State& s = GS();
    if (width < 1 || height < 1 || width > 16384 || height > 16384 || TargetDepthValid(bitsPerPixel) == 0)
        return nullptr;
    PoolSurface* entry = nullptr;
    for (auto& e : s.surfacePool)
        if (e->surface.refCount == 0) {
            entry = e.get();
            break;
        }
    if (!entry) {
        const size_t first = s.surfacePool.size();
        for (int i = 0; i < 5; ++i) s.surfacePool.push_back(std::make_unique<PoolSurface>());
        entry = s.surfacePool[first].get();
    }
    // Rows are packed with no padding: 640 pixels at 16 bits give a pitch of 1280.
    const int32_t pitch = width * BytesPerPixel(bitsPerPixel);
    entry->pixels.reset(new uint8_t[size_t(pitch) * size_t(height)]);
    entry->surface = Surface{entry->pixels.get(), width, height, bitsPerPixel, pitch, Rect{0, 0, width, height}, 1};
    return &entry->surface;
}

int GraphicServer::ReleaseSurface(Surface* surface) {
    State& s = GS();
    for (auto& e : s.surfacePool) {
        if (&e->surface != surface) continue;
        if (surface->refCount < 1) return 0;
        // Returns 1 only when the last reference goes; the pixels are then freed and the entry
        // becomes reusable.
        if (--surface->refCount > 0) return 0;
        // A released target is cleared so that later draws do not reach its freed pixels.
        if (s.target == surface) s.target = nullptr;
        e->pixels.reset();
        e->surface = Surface{};
        return 1;
    }
    return 0; // not a pool surface, or one of a closed metaset
}

int TargetDepthValid(int32_t bitsPerPixel) {
    return bitsPerPixel == 8 || bitsPerPixel == 15 || bitsPerPixel == 16 || bitsPerPixel == 24 || bitsPerPixel == 32;
}

// Copies the same rectangle between two buffers of equal depth, row by row, each buffer with its
// own pitch.
void GraphicServer::CopyRect(uint8_t* dest, int32_t destPitch, const uint8_t* source, int32_t sourcePitch,
                             const Rect* rect, int32_t bitsPerPixel) {
    if (!dest || !source || !rect || rect->right <= rect->left) return;
    const int32_t bytes = BytesPerPixel(bitsPerPixel);
    const size_t rowBytes = size_t(rect->right - rect->left) * bytes;
    for (int32_t y = rect->top; y < rect->bottom; ++y)
        memcpy(dest + ptrdiff_t(y) * destPitch + ptrdiff_t(rect->left) * bytes,
               source + ptrdiff_t(y) * sourcePitch + ptrdiff_t(rect->left) * bytes, rowBytes);
}
