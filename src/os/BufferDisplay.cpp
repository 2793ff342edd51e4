/*
 * Implements Display over plain memory. chains_ owns every chain, and each chain owns its buffers
 * and one Surface handle per position. Each call finds a handle's chain by scanning chains_, so a
 * released or foreign handle fails. Full screen needs SetCooperativeLevel(Exclusive), then
 * SetDisplayMode, then CreateFlipChain. Most calls ask Injected first, and an injected SurfaceLost
 * marks a chain lost until Restore.
 */
#include "os/BufferDisplay.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <utility>

namespace os {

PixelFormat PixelFormat565() { return {16, 0xF800, 0x07E0, 0x001F}; }
PixelFormat PixelFormat555() { return {16, 0x7C00, 0x03E0, 0x001F}; }

PixelFormat PixelFormatFromEnvironment() {
    // Any value other than exactly "555", or no variable at all, selects 565.
    const char* v = std::getenv("ZOR_PIXEL_FORMAT");
    return v && std::string(v) == "555" ? PixelFormat555() : PixelFormat565();
}

namespace {

enum ChainKind { kFlipChain, kWindowPrimary, kSoftBuffer };

constexpr int32_t kMaxSurfaceSide = 8192;

} // namespace

// Only a handle: its memory is the chain's buffer at its position, so after a Flip the handle at
// position 0 addresses the new front.
class Surface {
public:
    int position = 0; // 0 = front of its chain
    bool locked = false;
};

struct BufferDisplay::Chain {
    int kind = kSoftBuffer;
    int32_t width = 0, height = 0, pitch = 0;
    bool lost = false;
    std::vector<std::vector<uint8_t>> buffers;      // [0] is the front, rotated by Flip
    std::vector<std::unique_ptr<Surface>> surfaces; // one per position

    bool AnyLocked() const {
        for (const auto& s : surfaces)
            if (s->locked) return true;
        return false;
    }
    // Picks the buffer by position rather than keeping one buffer per surface, which is why
    // rotating the buffers moves pictures between handles.
    std::vector<uint8_t>& Memory(const Surface* s) { return buffers[size_t(s->position)]; }
};

// The padding is clamped at 0 and rounded down to even (5 becomes 4), so each row holds whole
// 16-bit pixels.
BufferDisplay::BufferDisplay(const PixelFormat& format, int32_t rowPadding, bool garbage, FrameSizes frames)
    : format_(format), rowPadding_(std::max(0, rowPadding) & ~1), garbage_(garbage), frames_(std::move(frames)) {}

// The frame sizes full screen offers: those that fit the desktop, and at
// least the first frame's. A screen smaller than the first frame still gets
// it, and the sizes below it, as full screen: the window covers the screen
// and the frame is scaled down into it, as when the screen shrinks under a
// running program.
bool BufferDisplay::Offered(const FrameSize& s, const DesktopInfo& desktop) const {
    // Example: with a 640 × 480 desktop and an 800 × 600 first frame, sizes up to 800 × 600 are
    // offered, but 1024 × 768 is not.
    return int32_t(s.width) <= std::max(desktop.width, int32_t(frames_.first.width)) &&
           int32_t(s.height) <= std::max(desktop.height, int32_t(frames_.first.height));
}

BufferDisplay::~BufferDisplay() = default;

BufferDisplay::Chain* BufferDisplay::Find(const Surface* surface) const {
    // Compares addresses only and never dereferences surface, so a null, released or foreign
    // handle just gives null.
    if (!surface) return nullptr;
    for (const auto& chain : chains_)
        for (const auto& s : chain->surfaces)
            if (s.get() == surface) return chain.get();
    return nullptr;
}

// A live surface, not lost, and the call not made to fail.
DisplayResult BufferDisplay::Check(DisplayOp op, Surface* surface, Chain** chain) {
    *chain = Find(surface);
    // Checks run in this order: an unknown handle fails, a lost chain gives SurfaceLost without
    // asking Injected, and an injected SurfaceLost loses the whole chain.
    if (!*chain) return DisplayResult::Failed;
    if ((*chain)->lost) return DisplayResult::SurfaceLost;
    const DisplayResult r = Injected(op);
    if (r == DisplayResult::SurfaceLost) (*chain)->lost = true;
    return r;
}

void BufferDisplay::Fill(std::vector<uint8_t>& buffer) {
    if (!garbage_) {
        std::fill(buffer.begin(), buffer.end(), 0);
        return;
    }
    // Noise that differs from fill to fill, so no two buffers look alike.
    uint32_t x = 0x9E3779B9u * ++fillCount_ | 1;
    for (uint8_t& b : buffer) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = uint8_t(x >> 11);
    }
}

DisplayResult BufferDisplay::NewChain(int kind, int buffers, int32_t width, int32_t height, Surface** first) {
    if (!first) return DisplayResult::Failed;
    *first = nullptr;
    if (width < 1 || height < 1 || width > kMaxSurfaceSide || height > kMaxSurfaceSide) return DisplayResult::Failed;
    if (kind != kSoftBuffer)
        for (const auto& c : chains_)
            if (c->kind != kSoftBuffer) return DisplayResult::Failed; // one primary at a time
    // Injection is asked before anything is allocated, so an injected failure leaves chains_
    // unchanged.
    const DisplayResult r = Injected(DisplayOp::CreateSurface);
    if (r != DisplayResult::Ok) return r;
    auto chain = std::make_unique<Chain>();
    chain->kind = kind;
    chain->width = width;
    chain->height = height;
    // Two bytes per pixel: width 320 with padding 4 gives a 644-byte pitch, and each buffer holds
    // 644 × height bytes.
    chain->pitch = width * 2 + rowPadding_;
    try {
        chain->buffers.resize(size_t(buffers));
        for (int i = 0; i < buffers; ++i) {
            chain->buffers[size_t(i)].resize(size_t(chain->pitch) * size_t(height));
            Fill(chain->buffers[size_t(i)]);
            chain->surfaces.push_back(std::make_unique<Surface>());
            chain->surfaces.back()->position = i;
        }
    } catch (const std::bad_alloc&) {
        // The partly built chain is dropped, and *first stays null.
        return DisplayResult::OutOfMemory;
    }
    *first = chain->surfaces[0].get();
    chains_.push_back(std::move(chain));
    return DisplayResult::Ok;
}

DisplayResult BufferDisplay::EnumDisplayModes(std::vector<VideoMode>* modes) {
    if (!modes) return DisplayResult::Failed;
    const DisplayResult r = Injected(DisplayOp::EnumDisplayModes);
    if (r != DisplayResult::Ok) return r;
    const DesktopInfo desktop = Desktop();
    // The list is cleared only after the injected check passes, so a failed call leaves it as it
    // was. Every size is reported at 16 bits.
    modes->clear();
    for (const FrameSize& s : frames_.accepted)
        if (Offered(s, desktop)) modes->push_back({s.width, s.height, 16});
    return DisplayResult::Ok;
}

bool BufferDisplay::EnumDisplaySettings(uint32_t index, DisplaySetting* setting) {
    if (!setting) return false;
    const DesktopInfo desktop = Desktop();
    // The 555 green mask is reported as depth 15; any other mask as 16.
    const uint32_t depth = format_.greenMask == 0x03E0 ? 15 : 16;
    uint32_t n = 0;
    for (const FrameSize& s : frames_.accepted) {
        if (!Offered(s, desktop)) continue;
        // index counts only offered sizes: with A offered, B not and C offered, index 1 gives C.
        if (n++ == index) {
            *setting = {s.width, s.height, depth, 0, desktop.frequency};
            return true;
        }
    }
    return false;
}

bool BufferDisplay::ChangeDisplaySettings(const DisplaySetting* setting) {
    // Only null versus non-null matters here; the setting's size is not applied, and the call
    // always reports success.
    SwitchFullScreen(setting != nullptr);
    return true;
}

void BufferDisplay::SwitchFullScreen(bool on) {
    if (fullScreen_ == on) return;
    fullScreen_ = on;
    SetFullScreen(on);
}

DisplayResult BufferDisplay::SetCooperativeLevel(CooperativeLevel level) {
    const DisplayResult r = Injected(DisplayOp::SetCooperativeLevel);
    if (r != DisplayResult::Ok) return r;
    level_ = level;
    // Leaving exclusive use also drops a set mode, which leaves full screen.
    if (level == CooperativeLevel::Normal && modeSet_) RestoreDisplayMode();
    return DisplayResult::Ok;
}

DisplayResult BufferDisplay::SetDisplayMode(uint32_t width, uint32_t height, uint32_t bitsPerPixel) {
    const DisplayResult r = Injected(DisplayOp::SetDisplayMode);
    if (r != DisplayResult::Ok) return r;
    // The size must be one of the accepted frames, but it need not be offered on the current
    // desktop.
    if (level_ != CooperativeLevel::Exclusive || bitsPerPixel != 16) return DisplayResult::Failed;
    const bool known = std::any_of(frames_.accepted.begin(), frames_.accepted.end(),
                                   [&](const FrameSize& s) { return s.width == width && s.height == height; });
    if (!known) return DisplayResult::Failed;
    modeSet_ = true;
    modeWidth_ = width;
    modeHeight_ = height;
    SwitchFullScreen(true);
    return DisplayResult::Ok;
}

DisplayResult BufferDisplay::RestoreDisplayMode() {
    modeSet_ = false;
    SwitchFullScreen(false);
    return DisplayResult::Ok;
}

DisplayResult BufferDisplay::CreateFlipChain(int backBufferCount, Surface** primary) {
    if (primary) *primary = nullptr;
    // One or two back buffers, so the chain holds two or three buffers, all of the set mode's
    // size.
    if (backBufferCount < 1 || backBufferCount > 2) return DisplayResult::Failed;
    if (level_ != CooperativeLevel::Exclusive || !modeSet_) return DisplayResult::Failed;
    return NewChain(kFlipChain, backBufferCount + 1, int32_t(modeWidth_), int32_t(modeHeight_), primary);
}

Surface* BufferDisplay::BackBuffer(Surface* primary) {
    Chain* chain = Find(primary);
    if (!chain || chain->kind != kFlipChain || primary->position != 0) return nullptr;
    return chain->surfaces[1].get();
}

DisplayResult BufferDisplay::CreateWindowPrimary(int32_t width, int32_t height, Surface** primary) {
    return NewChain(kWindowPrimary, 1, width, height, primary);
}

DisplayResult BufferDisplay::CreateSoftBuffer(int32_t width, int32_t height, Surface** surface) {
    return NewChain(kSoftBuffer, 1, width, height, surface);
}

void BufferDisplay::Release(Surface* surface) {
    Chain* chain = Find(surface);
    if (!chain || surface->position != 0) return; // back buffers go with their primary
    // Erasing the chain frees all its surfaces and buffers, so Find no longer finds handles to
    // them.
    chains_.erase(std::find_if(chains_.begin(), chains_.end(), [&](const auto& c) { return c.get() == chain; }));
}

DisplayResult BufferDisplay::Lock(Surface* surface, SurfaceDesc* desc) {
    if (!desc) return DisplayResult::Failed;
    Chain* chain;
    const DisplayResult r = Check(DisplayOp::Lock, surface, &chain);
    if (r != DisplayResult::Ok) return r;
    // A surface can be locked only once at a time; desc then points into the buffer at the
    // surface's position.
    if (surface->locked) return DisplayResult::Failed;
    surface->locked = true;
    *desc = {chain->Memory(surface).data(), chain->pitch, chain->width, chain->height, format_};
    return DisplayResult::Ok;
}

DisplayResult BufferDisplay::Unlock(Surface* surface) {
    // Unlock skips the lost and injection checks, so a surface lost while locked can still be
    // unlocked.
    if (!Find(surface) || !surface->locked) return DisplayResult::Failed;
    surface->locked = false;
    return DisplayResult::Ok;
}

DisplayResult BufferDisplay::Blt(Surface* dst, int32_t x, int32_t y, Surface* src, const DisplayRect* srcRect) {
    Chain* from = Find(src);
    Chain* to = Find(dst);
    if (!from || !to) return DisplayResult::Failed;
    if (from->lost || to->lost) return DisplayResult::SurfaceLost;
    const DisplayResult r = Injected(DisplayOp::Blt);
    // An injected SurfaceLost loses only the destination chain.
    if (r == DisplayResult::SurfaceLost) to->lost = true;
    if (r != DisplayResult::Ok) return r;
    if (src->locked || dst->locked) return DisplayResult::Failed;
    const DisplayRect s = srcRect ? *srcRect : DisplayRect{0, 0, from->width, from->height};
    // The rectangle must lie inside the source, for example {0, 0, 320, 200} on a 320 × 200
    // surface; an empty rectangle passes and copies nothing.
    if (s.left < 0 || s.top < 0 || s.left > s.right || s.top > s.bottom || s.right > from->width ||
        s.bottom > from->height)
        return DisplayResult::Failed;
    const int32_t w = s.right - s.left, h = s.bottom - s.top;
    // Widened to 64 bits so that x + w cannot overflow before the bounds check.
    if (x < 0 || y < 0 || int64_t(x) + w > to->width || int64_t(y) + h > to->height) return DisplayResult::Failed;
    const std::vector<uint8_t>& in = from->Memory(src);
    std::vector<uint8_t>& out = to->Memory(dst);
    const bool sameBuffer = &in == &out;
    // Within one buffer, rows are taken bottom-up when the target lies
    // below, and memmove handles the overlap inside a row.
    for (int32_t i = 0; i < h; ++i) {
        // Example: copying rows 0 to 9 to y = 5 in the same buffer top-down would overwrite row 5
        // before reading it, so the loop starts at row 9.
        const int32_t row = sameBuffer && y > s.top ? h - 1 - i : i;
        std::memmove(out.data() + size_t(y + row) * to->pitch + size_t(x) * 2,
                     in.data() + size_t(s.top + row) * from->pitch + size_t(s.left) * 2, size_t(w) * 2);
    }
    // A blit onto the front of a flip chain or onto a window primary shows at once; soft buffers
    // and back buffers wait.
    if (to->kind != kSoftBuffer && dst->position == 0) PresentFront(*to);
    return DisplayResult::Ok;
}

DisplayResult BufferDisplay::Flip(Surface* primary) {
    Chain* chain = Find(primary);
    if (!chain || chain->kind != kFlipChain || primary->position != 0) return DisplayResult::Failed;
    if (chain->lost) return DisplayResult::SurfaceLost;
    const DisplayResult r = Injected(DisplayOp::Flip);
    if (r == DisplayResult::SurfaceLost) chain->lost = true;
    if (r != DisplayResult::Ok) return r;
    // Rotating would move a locked surface's buffer to another position, so the flip refuses while
    // any surface is locked.
    if (chain->AnyLocked()) return DisplayResult::Failed;
    // Rotates left by one: buffers F, B1, B2 become B1, B2, F. The first back buffer's picture
    // becomes the front, and the old front becomes the last back buffer.
    std::rotate(chain->buffers.begin(), chain->buffers.begin() + 1, chain->buffers.end());
    PresentFront(*chain);
    return DisplayResult::Ok;
}

DisplayResult BufferDisplay::Restore(Surface* surface) {
    Chain* chain = Find(surface);
    if (!chain) return DisplayResult::Failed;
    const DisplayResult r = Injected(DisplayOp::Restore);
    if (r != DisplayResult::Ok) return r;
    // Only a lost chain is refilled, with black or noise; restoring a live chain keeps its
    // picture.
    if (chain->lost) {
        chain->lost = false;
        for (auto& buffer : chain->buffers) Fill(buffer);
    }
    return DisplayResult::Ok;
}

DisplayResult BufferDisplay::GetPixelFormat(Surface* surface, PixelFormat* format) {
    if (!Find(surface) || !format) return DisplayResult::Failed;
    *format = format_;
    return DisplayResult::Ok;
}

void BufferDisplay::LoseAllSurfaces() {
    // Only marks the chains; their buffers keep their bytes until Restore refills them.
    for (auto& chain : chains_) chain->lost = true;
}

void BufferDisplay::PresentFront(Chain& chain) {
    // The front is always buffers[0], whichever handle last drew into it.
    PresentFrame({chain.buffers[0].data(), chain.pitch, chain.width, chain.height, format_});
}

} // namespace os
