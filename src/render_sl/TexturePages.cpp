#include "render_sl/TexturePages.h"

#include <climits>
#include <cstring>
#include <memory>
#include <vector>

#include "core/Report.h"
#include "render/GammaRamps.h"
#include "render/TextureLookups.h"
#include "render_sl/ShadeTables.h"
#include "render_sl/SurfaceCache.h"
#include "render_sl/SurfaceCacheInstance.h"
#include "render_sl/SurfacePixelBlock.h"

TexturePageLimits gTexturePageLimits;
uint64_t gKelBytesEver = 0;
uint64_t gKelPagesRead = 0;

namespace {

struct PageState {
    uint32_t viewStamp = 0;
    bool failed = false;
};

std::vector<PageState> sPageStates;
uint32_t sViewStamp = 1;

constexpr int32_t kSkyFaces = 6;

// The pages' memory: one block, made and touched when a texture file opens,
// so that a page read in the middle of a walk faults no page of memory in.
// Each piece starts with its length in 16-bit units (two units).
std::unique_ptr<SurfacePixelBlock> sPageBlock;
constexpr int32_t kPieceHeader = 2;

bool InPageBlock(const uint8_t* texels) {
    if (!sPageBlock || !texels) return false;
    const auto* p = reinterpret_cast<const uint16_t*>(texels);
    return p >= sPageBlock->Pixels(0) && p < sPageBlock->Pixels(0) + sPageBlock->Capacity();
}

void FreePage(uint8_t* texels) {
    if (!InPageBlock(texels)) {
        delete[] texels;
        return;
    }
    uint16_t* p = reinterpret_cast<uint16_t*>(texels) - kPieceHeader;
    int32_t units = 0;
    std::memcpy(&units, p, sizeof units);
    sPageBlock->Give(int32_t(p - sPageBlock->Pixels(0)), units);
}

// A page's memory from the block, or from the heap when the block has no
// run long enough (a budget raised after the file opened).
uint8_t* TakePage(uint64_t bytes) {
    const uint64_t units = (bytes + 1) / 2 + kPieceHeader;
    if (sPageBlock && units <= uint64_t(INT32_MAX)) {
        const int32_t offset = sPageBlock->Take(int32_t(units));
        if (offset >= 0) {
            uint16_t* p = sPageBlock->Pixels(offset);
            const int32_t count = int32_t(units);
            std::memcpy(p, &count, sizeof count);
            return reinterpret_cast<uint8_t*>(p + kPieceHeader);
        }
    }
    return new uint8_t[bytes ? bytes : 1];
}

// Called when a texture file opens, with no page loaded.
void MakePageBlock() {
    const TexturePageLimits& limits = gTexturePageLimits;
    const uint64_t units = (uint64_t(limits.budget) + limits.viewOvershoot) / 2 + 4096;
    if (units > uint64_t(INT32_MAX)) return;
    if (sPageBlock && sPageBlock->Capacity() == int32_t(units)) return;
    if (sPageBlock && sPageBlock->FreePixels() != sPageBlock->Capacity()) return;
    // Pieces are at most one per texture, and few; the run list grows if not.
    sPageBlock = std::make_unique<SurfacePixelBlock>(int32_t(units), 64);
    gKelPageFree = FreePage;
}

PageState& StateOf(int32_t texture) {
    if (sPageStates.size() < gKelHeader.textureCount) sPageStates.resize(gKelHeader.textureCount);
    return sPageStates[size_t(texture)];
}

uint64_t PageBytes(const KelTexture& t) { return uint64_t(t.bytesPerFrame) * t.frameCount; }

int32_t IndexOf(const KelTexture* record) { return int32_t(record - gKelTextures); }

void Unlink(KelTextureList& list, int32_t i) {
    KelTextureState& s = gKelTextureStates[i];
    if (s.prev >= 0)
        gKelTextureStates[s.prev].next = s.next;
    else
        list.head = s.next;
    if (s.next >= 0)
        gKelTextureStates[s.next].prev = s.prev;
    else
        list.tail = s.prev;
    s.prev = s.next = -1;
}

void PushHead(KelTextureList& list, int32_t i) {
    KelTextureState& s = gKelTextureStates[i];
    s.prev = -1;
    s.next = list.head;
    if (list.head >= 0)
        gKelTextureStates[list.head].prev = i;
    else
        list.tail = i;
    list.head = i;
}

// Texels of a 16-bit texture at an odd byte position of its page would be
// misaligned. (The page buffer is allocated on its own, so where the texels
// lie in the file does not matter.)
bool Aligned16(const KelTexture& t) {
    uint32_t odd = t.bytesPerFrame;
    for (uint32_t offset : t.mipOffsets) odd |= offset;
    return (odd & 1) == 0;
}

// The page's 5-6-5 texels in the display's format through the gamma ramps,
// in one pass: each channel's place in the result comes from a small table
// made first, so the pass itself is three lookups per texel.
void Convert16BitTexels(uint8_t* texels, uint64_t bytes) {
    uint16_t red[32];
    uint16_t green[64];
    uint16_t blue[32];
    for (uint32_t v = 0; v < 64; ++v) {
        if (v < 32) {
            red[v] = uint16_t(gGammaRamp5[kRampRed][v] << (gColorMode555 ? 10 : 11));
            blue[v] = uint16_t(gGammaRamp5[kRampBlue][v]);
        }
        green[v] = gColorMode555 ? uint16_t(gGammaRamp5[kRampGreen][v >> 1] << 5)
                                 : uint16_t(gGammaRamp6[kRampGreen][v] << 5);
    }
    for (uint64_t i = 0; i + 1 < bytes; i += 2) {
        uint16_t p;
        std::memcpy(&p, texels + i, 2);
        const uint16_t out = uint16_t(red[p >> 11] | green[(p >> 5) & 63] | blue[p & 31]);
        std::memcpy(texels + i, &out, 2);
    }
}

void Fail(int32_t texture, const char* why) {
    PageState& state = StateOf(texture);
    if (!state.failed) Report("Texture %d: %s", texture, why);
    state.failed = true;
}

// Loads the page of texture i; false (and nothing loaded) when it cannot.
bool LoadPage(int32_t i) {
    KelTexture& t = gKelTextures[i];
    uint64_t bytes = PageBytes(t);
    const TexturePageLimits& limits = gTexturePageLimits;
    if (bytes > limits.budget) {
        Fail(i, "page larger than the texture page budget");
        return false;
    }
    while (gKelLoadedBytes + bytes > limits.budget) {
        int32_t tail = gKelLoadedList.tail;
        if (tail < 0) break;
        if (StateOf(tail).viewStamp == sViewStamp) {
            // Every loaded page serves this view: overshoot up to the cap, or
            // refuse the texture for this view.
            if (gKelLoadedBytes + bytes > uint64_t(limits.budget) + limits.viewOvershoot) return false;
            break;
        }
        EvictTexturePage(&gKelTextures[tail]);
    }
    Unlink(gKelNotLoadedList, i);
    uint8_t* buffer = TakePage(bytes);
    gKelTextureStates[i].texels = buffer;
    gKelLoadedBytes += uint32_t(bytes);
    gKelBytesEver += bytes;
    ++gKelPagesRead;
    bool read = gKelFile && std::fseek(gKelFile, long(t.dataOffset), SEEK_SET) == 0 &&
                std::fread(buffer, 1, bytes, gKelFile) == bytes;
    if (!read) {
        FreePage(buffer);
        gKelTextureStates[i].texels = nullptr;
        gKelLoadedBytes -= uint32_t(bytes);
        PushHead(gKelNotLoadedList, i);
        Fail(i, "texels cut short in the texture file");
        return false;
    }
    PushHead(gKelLoadedList, i);
    if (t.palette == KEL_PALETTE_16BIT) Convert16BitTexels(buffer, bytes);
    return true;
}

} // namespace

void BeginTexturePageView(uint64_t millis) {
    if (++sViewStamp == 0) sViewStamp = 1;
    SetTextureViewClock(millis);
}

void ResetTexturePageStates() {
    sPageStates.assign(gKelHeader.textureCount, PageState());
    MakePageBlock();
}

int32_t GetTextureView(TextureView* view, int32_t texture, int32_t mip, int32_t frame) {
    if (!gKelTextures || uint32_t(texture) >= gKelHeader.textureCount) return 0;
    if (mip < 0 || mip > 3) return 0;
    KelTexture& t = gKelTextures[texture];
    if (t.flags & KEL_NO_TEXELS) return 0;
    PageState& state = StateOf(texture);
    if (state.failed) return 0;
    if (t.palette == KEL_PALETTE_16BIT && !Aligned16(t)) {
        Fail(texture, "16-bit texels at an odd offset");
        return 0;
    }

    int32_t count = t.frameCount;
    if (count <= 1) {
        frame = 0;
    } else if (frame == -1) {
        frame = ClockFrame(TextureViewClock(), count, t.animationRate);
    } else if (frame < 0 || frame >= count) {
        return 0;
    }

    KelTextureState& s = gKelTextureStates[texture];
    if (s.texels) {
        if (gKelLoadedList.head != texture) {
            Unlink(gKelLoadedList, texture);
            PushHead(gKelLoadedList, texture);
        }
    } else if (!LoadPage(texture)) {
        return 0;
    }
    state.viewStamp = sViewStamp;

    view->texture = texture;
    view->mip = mip;
    view->frame = frame;
    view->flags = t.flags;
    view->width = t.width >> mip;
    view->height = t.height >> mip;
    view->texels = s.texels + t.mipOffsets[mip] + uint64_t(t.bytesPerFrame) * uint32_t(frame);
    view->palette = t.palette;
    view->warpStyle = t.warpStyle;
    uint32_t b = t.colour[0], g = t.colour[1], r = t.colour[2];
    view->solidColor = gColorMode555 ? uint16_t((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3))
                                     : uint16_t((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
    return 1;
}

int32_t EvictTexturePage(KelTexture* record) {
    int32_t i = record ? IndexOf(record) : gKelLoadedList.tail;
    if (i < 0 || uint32_t(i) >= gKelHeader.textureCount || !gKelTextureStates[i].texels) return 0;
    Unlink(gKelLoadedList, i);
    FreePage(gKelTextureStates[i].texels);
    gKelTextureStates[i].texels = nullptr;
    gKelLoadedBytes -= uint32_t(PageBytes(gKelTextures[i]));
    PushHead(gKelNotLoadedList, i);
    return 1;
}

void FlushKelTextures() {
    if (gSurfaceCache) gSurfaceCache->EvictAll();
    if (!gKelTextureStates) return;
    while (gKelLoadedList.head >= 0) EvictTexturePage(&gKelTextures[gKelLoadedList.head]);
}

int32_t LoadSkyBoxFaces(const char* name, const uint8_t* texels[6], int32_t* size) {
    int32_t t = FindTextureByName(name);
    if (t < 0 || uint32_t(t) >= gKelHeader.textureCount) return 0;
    const KelTexture& record = gKelTextures[t];
    // The sky draws square 16-bit faces whose rows are a power of two wide.
    bool drawable = record.palette == KEL_PALETTE_16BIT && record.frameCount >= kSkyFaces &&
                    record.width == record.height && record.width > 0 && (record.width & (record.width - 1)) == 0;
    if (!drawable) return 0;
    for (int32_t f = 0; f < kSkyFaces; ++f) {
        TextureView view;
        if (!GetTextureView(&view, t, 0, f)) return 0;
        if (view.width != view.height) return 0;
        texels[f] = view.texels;
        *size = view.width;
    }
    return 1;
}
