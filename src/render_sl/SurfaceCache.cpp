/*
 * Keeps lit face surfaces in a fixed pool of entries that are linked by index in two ways at once:
 * a per-face hash chain or the free list, which share `next`, and a newest-first use order through
 * `newer` and `older`. GetFaceSurface chooses how a face is drawn, derives its light info and
 * looks up the key. On a miss it takes an entry and a run of the pixel block, then runs the block
 * builders; Release undoes each of those steps. A view stamp marks the current view's surfaces so
 * eviction stops at them, and viewEntries_ lists them for BuildAhead. BuildAheadOfLightStep reads
 * the previous view's list, so it must run before BeginView clears it.
 */
#include "render_sl/SurfaceCache.h"

#include <algorithm>
#include <cstdio>
#include <climits>

#include "core/Report.h"
#include "render/ColorParams.h"
#include "render_sl/LightStyleValues.h"
#include "render_sl/LightStyles.h"
#include "render_sl/SurfaceBuilders.h"
#include "world/FaceStyles.h"
#include "world/KelFile.h"

namespace {

// Chains are picked by face & (kHashSize - 1), which needs a power of two; faces 65536 apart share
// a chain and are told apart by the key compare in Match.
constexpr int32_t kHashSize = 65536;

// The view stamp of a surface built ahead that no view has used yet (and
// of a free entry).
constexpr uint32_t kNoView = 0;

// Evaluated at compile time, so the constinit light maps below need no run-time initialisation.
constexpr std::array<uint8_t, 512> FilledMap(uint8_t value) {
    std::array<uint8_t, 512> map{};
    for (auto& v : map) v = value;
    return map;
}

// n & (n - 1) clears the lowest set bit: 64 & 63 = 0 passes, 96 & 95 = 64 fails; n > 0 rejects 0
// and negatives.
bool PowerOfTwo(int32_t n) { return n > 0 && (n & (n - 1)) == 0; }

// A warped surface's texels: the page's own, read-only to the span routines.
// The page stays loaded only while a view uses it, so they are taken from
// the lookup of the view that draws the record, never kept from an earlier.
uint16_t* PageTexels(const TextureView& view) {
    return const_cast<uint16_t*>(reinterpret_cast<const uint16_t*>(view.texels));
}

// At least one entry, so the free list starts non-empty. The overshoot is clamped so that budget +
// overshoot, the block's size, fits in int32: a budget of INT32_MAX - 10 allows an overshoot of at
// most 10.
SurfaceCacheLimits SaneLimits(SurfaceCacheLimits limits) {
    limits.entries = std::max(limits.entries, 1);
    limits.pixelBudget = std::max(limits.pixelBudget, 0);
    limits.viewOvershoot = std::clamp(limits.viewOvershoot, 0, INT32_MAX - limits.pixelBudget);
    return limits;
}

} // namespace

constinit const std::array<uint8_t, 512> gZeroLightMap = FilledMap(0);
constinit const std::array<uint8_t, 512> gFlatLightMap = FilledMap(128);

// n = 100: 1 .. 64 are below 100 and 128 is not, so k = 7. Past 256 it stays 8, which is why lit
// faces over 256 texels are refused before a build.
int32_t SizeClass(int32_t n) {
    int32_t k = 0;
    while (k < 8 && (1 << k) < n) ++k;
    return k;
}

int32_t LitSurfacePixels(const FaceLightInfo& info, int32_t mip) {
    // Extents 100 x 40 at mip 1: size class 7 gives rows of 1 << 6 = 64, and 20 + 2 rows, so 1408
    // pixels. The max keeps rows at least one texel wide when mip exceeds the size class.
    return ((info.extents[1] >> mip) + 2) * (1 << std::max(info.sizeClass - mip, 0));
}

// Tests run in order: sky wins over everything, and a colour key wins over see-through for plain
// textures. Otherwise non-see-through gives solid, warped or opaque, and see-through picks a blend
// kind by solid, then warped, then pixel format.
int32_t SurfaceKind(uint32_t flags, bool warped, bool pixel555) {
    if (flags & kTextureSky) return kSurfaceSky;
    const bool solid = (flags & kTextureSolidColor) != 0;
    if ((flags & kTextureColorKey) && !solid && !warped) return kSurfaceKeyed;
    if (!(flags & kTextureSeeThrough)) return solid ? kSurfaceSolid : (warped ? kSurfaceWarped : kSurfaceOpaque);
    if (solid) return pixel555 ? kSurfaceBlendSolid555 : kSurfaceBlendSolid565;
    if (warped) return pixel555 ? kSurfaceBlendWarped555 : kSurfaceBlendWarped565;
    return pixel555 ? kSurfaceBlend555 : kSurfaceBlend565;
}

// lit is never set together with warped; flatLight is set only when lit is.
struct SurfaceCache::TextureChoice {
    bool warped = false;    // drawn warped from the texture's own texels
    bool lit = false;       // built by the block builders
    bool flatLight = false; // a warped texture drawn unwarped, at level 32
};

SurfaceCache::SurfaceCache(SurfaceCacheSource* source, SurfaceCacheLimits limits)
    : source_(source),
      limits_(SaneLimits(limits)),
      block_(limits_.pixelBudget + limits_.viewOvershoot, limits_.entries) {
    // Records and entries are parallel arrays indexed by entry number.
    records_.resize(size_t(limits_.entries));
    entries_.resize(size_t(limits_.entries));
    hash_.assign(kHashSize, -1);
    // The free list starts as every entry in order 0 .. n - 1, ending at -1.
    for (int32_t i = 0; i < limits_.entries; ++i) {
        entries_[size_t(i)].next = i + 1 < limits_.entries ? i + 1 : -1;
    }
    freeHead_ = 0;
    // Written once over their whole room so that a view that uses more
    // entries than any before touches no new page.
    viewEntries_.assign(size_t(limits_.entries), -1);
    viewEntries_.clear();
    aheadMissing_.assign(size_t(limits_.entries), -1);
    aheadMissing_.clear();
}

SurfaceCache::~SurfaceCache() { EvictAll(); }

void SurfaceCache::BeginView() {
    // Stamp 0 is skipped on wraparound, so 0 only ever means built ahead and unused, or free.
    if (++viewStamp_ == kNoView) viewStamp_ = kNoView + 1;
    viewPixels_ = 0;
    viewEntries_.clear();
}

void SurfaceCache::BuildAheadOfLightStep(uint64_t now) {
    // A clock that stands still gives no pace: nothing is built ahead.
    const uint64_t pace = hadView_ && now > lastViewMillis_ ? now - lastViewMillis_ : 0;
    hadView_ = true;
    lastViewMillis_ = now;
    if (!buildAhead_ || pace == 0 || viewEntries_.empty()) return;
    if (!FindComingLightStyleStep(gLightStyles, now, &aheadStep_)) return;
    // This view and those after it at the same pace that come before the
    // step, and the step's own view, which builds what is left.
    const uint64_t views = 2 + (aheadStep_.millis - 1 - now) / pace;
    BuildAhead(aheadStep_.values, int32_t(std::min<uint64_t>(views, INT32_MAX)));
}

bool SurfaceCache::KeyChangesWith(const SurfaceCacheEntry& e, const SurfaceFaceInput& input,
                                  const int32_t (*styleValues)[3]) const {
    const int32_t count = CountFaceStyles(input.styles);
    if (count != e.styleCount) return true;
    for (int32_t i = 0; i < count; ++i) {
        // & 127 drops the mono bit to leave the style index; values compare after >> 2, as they
        // are stored.
        const int32_t style = input.styles[i] & 127;
        for (int c = 0; c < 3; ++c) {
            if (e.styleValues[i][c] != styleValues[style][c] >> 2) return true;
        }
    }
    return false;
}

int32_t SurfaceCache::MissingAhead(int32_t entry, const int32_t (*next)[3], TextureView* view, FaceLightInfo* info) {
    const SurfaceCacheEntry& e = entries_[size_t(entry)];
    // Only surfaces still stamped with the last view, and lit ones, since solid and warped entries
    // hold 0 pixels.
    if (e.viewStamp != viewStamp_ || e.pixelCount == 0) return 0;
    SurfaceFaceInput input;
    if (!source_->GetFace(e.face, &input) || !KeyChangesWith(e, input, next)) return 0;
    TextureChoice choice;
    const int32_t mip = records_[size_t(entry)].mip;
    if (!ChooseTexture(e.face, mip, &input, view, &choice)) return 0;
    // Flat-light surfaces ignore style values, and unlit kinds have nothing to build.
    if (!choice.lit || choice.flatLight || !LightInfoWith(info, input, e.face, next)) return 0;
    if (!SurfaceBuildable(*view, *info)) return 0;
    // Match rather than FindCachedSurface, so the hit is not stamped into a view.
    const int32_t cached = Match(*view, *info);
    if (cached < 0) return LitSurfacePixels(*info, mip);
    // Kept as if used, so that the views before the step do not push it out.
    if (entries_[size_t(cached)].viewStamp != viewStamp_) MakeNewest(cached);
    return 0;
}

int32_t SurfaceCache::BuildAhead(const int32_t (*next)[3], int32_t views) {
    aheadMissing_.clear();
    TextureView view;
    FaceLightInfo info;
    int64_t missingPixels = 0;
    for (int32_t i : viewEntries_) {
        const int32_t pixels = MissingAhead(i, next, &view, &info);
        if (pixels > 0) aheadMissing_.push_back(i);
        missingPixels += pixels;
    }
    // This view's share of the lighting work, by pixels lit.
    const int64_t share = (missingPixels + std::max(views, 1) - 1) / std::max(views, 1);
    int64_t lit = 0;
    int32_t built = 0;
    for (size_t k = 0; k < aheadMissing_.size() && lit < share; ++k) {
        // An earlier one of this share may have given the same key.
        if (MissingAhead(aheadMissing_[k], next, &view, &info) == 0) continue;
        // Built ahead: no overshoot, stamped kNoView, not added to this view's entries.
        const int32_t i = AllocateCachedSurface(view, info, true, false, true);
        // No room without touching this view's surfaces: the rest wait for a later view.
        if (i < 0) break;
        if (!BuildSurfaceTexels(records_[size_t(i)].texels, view, info)) {
            Release(i);
            continue;
        }
        lit += entries_[size_t(i)].pixelCount;
        ++surfacesBuilt_;
        ++built;
    }
    return built;
}

bool SurfaceCache::GetFaceLightInfo(FaceLightInfo* info, const SurfaceFaceInput& input, int32_t face) {
    ++styleCalls_;
    // Feeds the average styles per face shown as Lights in the statistics.
    styleTotal_ += CountFaceStyles(input.styles);
    return LightInfoWith(info, input, face, gLightStyleValues);
}

bool SurfaceCache::LightInfoWith(FaceLightInfo* info, const SurfaceFaceInput& input, int32_t face,
                                 const int32_t (*styleValues)[3]) const {
    *info = FaceLightInfo{};
    info->face = face;
    info->textureMins[0] = input.textureMins[0];
    info->textureMins[1] = input.textureMins[1];
    info->extents[0] = input.extents[0];
    info->extents[1] = input.extents[1];
    info->sizeClass = SizeClass(input.extents[0]);
    const int32_t count = CountFaceStyles(input.styles);
    info->styleCount = count;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t style = input.styles[i] & 127;
        for (int c = 0; c < 3; ++c) info->styleValues[i][c] = styleValues[style][c] >> 2;
        // 1 when bit 7, the white-only flag, is set.
        info->styleMono[i] = input.styles[i] >> 7;
    }
    // No lighting overrides any light map the face has.
    if (noLighting_) {
        info->lightMap = gFlatLightMap.data();
    } else if (input.lightOffset == -1) {
        info->lightMap = gZeroLightMap.data();
    } else {
        // One sample per 16 texels plus one on each axis: 100 x 40 gives 7 x 3 = 21 samples, with
        // 3 bytes each per style, so 126 bytes for two styles.
        const int64_t samples = int64_t((input.extents[1] >> 4) + 1) * int64_t((input.extents[0] >> 4) + 1);
        int32_t size = 0;
        const uint8_t* data = source_->LightData(&size);
        const int64_t end = int64_t(input.lightOffset) + samples * 3 * count;
        // Computed in int64 so that a large offset times the sample count cannot wrap past the
        // size check.
        if (data == nullptr || input.lightOffset < 0 || samples <= 0 || end > size) {
            return false;
        }
        info->lightMap = data + input.lightOffset;
        info->lightSampleCount = int32_t(samples);
    }
    return true;
}

bool SurfaceCache::ChooseTexture(int32_t face, int32_t mip, SurfaceFaceInput* input, TextureView* view,
                                 TextureChoice* choice) {
    // Frame -1 takes the frame the clock selects.
    if (!source_->GetFace(face, input) || !source_->GetTextureView(view, input->texture, mip, -1)) {
        return false;
    }
    if (input->extents[0] <= 0 || input->extents[1] <= 0) {
        return false;
    }
    *choice = TextureChoice{};
    const bool solid = (view->flags & kTextureSolidColor) != 0;
    if (view->warpStyle != 0) {
        // Drawn warped only from a 16-bit page of power-of-two sides at most 256 wide; other
        // non-solid warped textures are drawn still at the flat level.
        choice->warped = view->palette == kPalette16Bit && PowerOfTwo(view->width) && PowerOfTwo(view->height) &&
                         view->width <= 256;
        if (!choice->warped && !solid) {
            choice->flatLight = true;
            // A negative index is reported under slot 0 of the table.
            const size_t t = size_t(std::max(view->texture, 0));
            if (t >= warpReported_.size()) warpReported_.resize(t + 1, false);
            // Reported once per texture until Shutdown clears the table.
            if (!warpReported_[t]) {
                warpReported_[t] = true;
                Report("Warped texture %d (%dx%d) cannot be warped, drawn still", view->texture, view->width,
                       view->height);
            }
        }
    }
    // Flat-light textures count as lit: they are built through the flat light map.
    choice->lit = !solid && !choice->warped;
    return true;
}

int32_t SurfaceCache::FilterFace(int32_t face, int32_t mip, int32_t acceptMask, int32_t* skyVisible) {
    SurfaceFaceInput input;
    TextureView view;
    TextureChoice choice;
    if (!ChooseTexture(face, mip, &input, &view, &choice)) return 0;
    const bool seeThrough = (view.flags & (kTextureColorKey | kTextureSeeThrough)) != 0;
    // Bit 1 of acceptMask takes opaque faces, bit 2 see-through ones.
    if (!(acceptMask & (seeThrough ? 2 : 1))) return 0;
    // The same size refusal as GetFaceSurface.
    if (choice.lit && (input.extents[0] > 256 || input.extents[1] > 256)) return 0;
    // Sky is flagged only when its pass was accepted above.
    if (view.flags & kTextureSky) {
        *skyVisible = 1;
        return 0;
    }
    return 1;
}

SurfaceRecord* SurfaceCache::GetFaceSurface(int32_t face, int32_t mip) {
    SurfaceFaceInput input;
    TextureView view;
    TextureChoice choice;
    if (!ChooseTexture(face, mip, &input, &view, &choice)) return nullptr;
    if (choice.lit && (input.extents[0] > 256 || input.extents[1] > 256)) return nullptr;
    if (view.flags & kTextureSky) return nullptr;
    FaceLightInfo info;
    if (!GetFaceLightInfo(&info, input, face)) return nullptr;
    if (choice.flatLight) {
        // The level compiler gives warped faces no light map: their own colours.
        info.styleCount = 1;
        // Style value 0 sits in the key, so a light-style change never rebuilds a flat-light
        // surface.
        info.styleValues[0][0] = info.styleValues[0][1] = info.styleValues[0][2] = 0;
        info.styleMono[0] = 1;
        info.lightMap = gFlatLightMap.data();
        info.lightSampleCount = 0;
    }
    // Checked before allocating, so a face the builders refuse takes no entry.
    if (choice.lit && !SurfaceBuildable(view, info)) return nullptr;
    int32_t i = FindCachedSurface(view, info);
    if (i < 0) {
        i = AllocateCachedSurface(view, info, choice.lit, choice.warped);
        if (i < 0) return nullptr;
        if (choice.lit) {
            // A failed build returns its entry and pixels, so no entry is left with unfilled
            // texels.
            if (!BuildSurfaceTexels(records_[size_t(i)].texels, view, info)) {
                Release(i);
                return nullptr;
            }
            ++surfacesBuilt_;
        }
    }
    SurfaceRecord& record = records_[size_t(i)];
    // Refreshed on every call, hit or miss, from this view's page lookup.
    if (choice.warped) record.texels = PageTexels(view);
    const SurfaceCacheEntry& entry = entries_[size_t(i)];
    // Gradients are recomputed each call from the stored origin, which stays 0 for warped
    // surfaces.
    source_->ComputeSurfaceGradients(&record, face, input.texinfo, mip, float(entry.textureOrigin[0]),
                                     float(entry.textureOrigin[1]));
    return &record;
}

int32_t SurfaceCache::Match(const TextureView& view, const FaceLightInfo& info) const {
    for (int32_t i = hash_[size_t(info.face & (kHashSize - 1))]; i != -1; i = entries_[size_t(i)].next) {
        const SurfaceCacheEntry& e = entries_[size_t(i)];
        // The key is face, texture, frame, mip and style count and values; styleMono is not
        // compared.
        if (e.face != info.face || e.texture != view.texture || e.frame != view.frame ||
            records_[size_t(i)].mip != view.mip || e.styleCount != info.styleCount) {
            continue;
        }
        bool same = true;
        for (int32_t s = 0; s < info.styleCount && same; ++s) {
            for (int c = 0; c < 3; ++c) same = same && e.styleValues[s][c] == info.styleValues[s][c];
        }
        if (same) return i;
    }
    return -1;
}

int32_t SurfaceCache::FindCachedSurface(const TextureView& view, const FaceLightInfo& info) {
    const int32_t i = Match(view, info);
    if (i < 0) return -1;
    SurfaceCacheEntry& e = entries_[size_t(i)];
    // Every hit becomes newest; stamping happens on the first hit of a view only, so viewPixels_
    // counts each surface once.
    MakeNewest(i);
    if (e.viewStamp != viewStamp_) {
        e.viewStamp = viewStamp_;
        viewEntries_.push_back(i);
        viewPixels_ += e.pixelCount;
        maxViewPixels_ = std::max(maxViewPixels_, viewPixels_);
    }
    return i;
}

int32_t SurfaceCache::AllocateCachedSurface(const TextureView& view, const FaceLightInfo& info, bool lit, bool warped,
                                            bool ahead) {
    const int32_t m = view.mip;
    // Solid surfaces keep these: 0 pixels and no block run.
    int32_t log2w = std::max(info.sizeClass - m, 0);
    int32_t rowWidth = 1 << log2w;
    int32_t h = info.extents[1] >> m;
    int32_t pixels = 0;
    int32_t area = 0;
    // A warped record describes the page's own texture and takes no block pixels.
    if (warped) {
        rowWidth = view.width;
        h = view.height;
        log2w = SizeClass(view.width);
    } else if (lit) {
        pixels = LitSurfacePixels(info, m);
        // The face's own columns without power-of-two padding: 50 x 22 = 1100 against 1408 pixels
        // in the earlier example; it feeds the Needed statistic only.
        area = (info.extents[0] >> m) * (h + 2);
    }
    // Older views' surfaces make room; this view's stay, up to the overshoot
    // (which is the view's own, not for surfaces built ahead).
    while (pixelsInUse_ + int64_t(pixels) > limits_.pixelBudget && EvictOldestSurface()) {
    }
    const int32_t overshoot = ahead ? 0 : limits_.viewOvershoot;
    if (pixelsInUse_ + int64_t(pixels) > int64_t(limits_.pixelBudget) + overshoot) return -1;
    // An entry is needed even for a 0-pixel surface; eviction pushes one onto the free list.
    if (freeHead_ == -1 && !EvictOldestSurface()) return -1;
    int32_t offset = -1;
    if (lit) {
        // The free pixels may lie in runs too short: older surfaces go, in
        // the same order, until one run holds the surface.
        while ((offset = block_.Take(pixels)) < 0) {
            if (!EvictOldestSurface()) return -1;
        }
    }
    // Non-empty here: either it was, or the eviction above refilled it.
    const int32_t i = freeHead_;
    SurfaceCacheEntry& e = entries_[size_t(i)];
    freeHead_ = e.next;
    const size_t chain = size_t(info.face & (kHashSize - 1));
    e = SurfaceCacheEntry{};
    // New entries go to the front of their chain.
    e.next = hash_[chain];
    hash_[chain] = i;
    e.texture = view.texture;
    e.frame = view.frame;
    e.face = info.face;
    e.styleCount = info.styleCount;
    for (int32_t s = 0; s < info.styleCount; ++s) {
        for (int c = 0; c < 3; ++c) e.styleValues[s][c] = info.styleValues[s][c];
    }
    if (!warped) {
        e.textureOrigin[0] = info.textureMins[0];
        e.textureOrigin[1] = info.textureMins[1];
    }
    e.pixelCount = pixels;
    e.neededArea = area;
    e.viewStamp = ahead ? kNoView : viewStamp_;
    e.blockOffset = offset;

    const int32_t kind = SurfaceKind(view.flags, warped, source_->Pixel555());
    const bool solidKind = kind == kSurfaceSolid || kind == kSurfaceBlendSolid565 || kind == kSurfaceBlendSolid555;
    SurfaceRecord& r = records_[size_t(i)];
    r = SurfaceRecord{};
    r.mip = m;
    // Kind in the upper bits and log2 row width, at most 8, in the low four: kind 3 with rows of
    // 64 gives 54. Solid kinds keep 0, having no texels.
    r.type = kind * 16 + (solidKind ? 0 : log2w);
    r.rowWidth = rowWidth;
    r.height = h;
    r.wrapWidth = view.width;
    r.wrapHeight = view.height;
    if (lit) {
        r.texels = block_.Pixels(offset);
        // The builders write the face's columns of every row; the rest of a
        // power-of-two row still holds an older surface's pixels.
        const int32_t width = std::min(info.extents[0] >> m, rowWidth);
        if (width < rowWidth) {
            for (int32_t y = 0; y < h + 2; ++y) {
                std::fill_n(r.texels + size_t(y) * size_t(rowWidth) + size_t(width), size_t(rowWidth - width),
                            uint16_t{0});
            }
        }
    } else if (warped) {
        r.texels = PageTexels(view);
    }
    r.solidColor = view.solidColor;
    r.warpStyle = view.warpStyle;

    pixelsInUse_ += pixels;
    pixelsEver_ += pixels;
    neededArea_ += area;
    maxCached_ = std::max(maxCached_, ++cachedCount_);
    // Surfaces built ahead join no view until FindCachedSurface stamps them.
    if (!ahead) {
        viewEntries_.push_back(i);
        viewPixels_ += pixels;
        maxViewPixels_ = std::max(maxViewPixels_, viewPixels_);
    }
    MakeNewest(i);
    return i;
}

bool SurfaceCache::EvictOldestSurface() {
    // Only the tail is tried; a tail stamped with this view ends eviction, so this view's surfaces
    // are never released here.
    if (lruTail_ == -1 || entries_[size_t(lruTail_)].viewStamp == viewStamp_) return false;
    Release(lruTail_);
    return true;
}

void SurfaceCache::EvictAll() {
    while (lruTail_ != -1) Release(lruTail_);
    // No view to build ahead from, and no pace: the clock may start again.
    viewEntries_.clear();
    // The next BuildAheadOfLightStep call then measures no pace.
    hadView_ = false;
}

void SurfaceCache::Reset() {
    EvictAll();
    // Surfaces are released before the light styles are remade.
    CreateLightStyles();
    ResetColorParams();
}

void SurfaceCache::Shutdown() {
    EvictAll();
    warpReported_.clear();
    CloseKelFile();
    FreeLightStyles();
}

// Undoes AllocateCachedSurface: unlinks from the use order, returns the block run, lowers the
// counters, then moves the entry from its hash chain onto the free list.
void SurfaceCache::Release(int32_t i) {
    SurfaceCacheEntry& e = entries_[size_t(i)];
    Unlink(i);
    records_[size_t(i)].texels = nullptr;
    if (e.blockOffset >= 0) block_.Give(e.blockOffset, e.pixelCount);
    e.blockOffset = -1;
    e.viewStamp = kNoView;
    pixelsInUse_ -= e.pixelCount;
    neededArea_ -= e.neededArea;
    --cachedCount_;
    int32_t* link = &hash_[size_t(e.face & (kHashSize - 1))];
    while (*link != -1 && *link != i) link = &entries_[size_t(*link)].next;
    if (*link == i) *link = e.next;
    // `next` is reused for the free list only after the chain unlink has read it.
    e.next = freeHead_;
    freeHead_ = i;
}

void SurfaceCache::MakeNewest(int32_t i) {
    if (lruHead_ == i) return;
    SurfaceCacheEntry& e = entries_[size_t(i)];
    // An entry with both links -1 that is not the head is in no list; a lone linked entry is the
    // head and returned above.
    if (e.newer != -1 || e.older != -1) Unlink(i);
    e.newer = -1;
    e.older = lruHead_;
    if (lruHead_ != -1) entries_[size_t(lruHead_)].newer = i;
    lruHead_ = i;
    // The first entry linked is both head and tail.
    if (lruTail_ == -1) lruTail_ = i;
}

void SurfaceCache::Unlink(int32_t i) {
    SurfaceCacheEntry& e = entries_[size_t(i)];
    if (e.newer != -1) {
        entries_[size_t(e.newer)].older = e.older;
    } else if (lruHead_ == i) {
        lruHead_ = e.older;
    }
    if (e.older != -1) {
        entries_[size_t(e.older)].newer = e.newer;
    } else if (lruTail_ == i) {
        lruTail_ = e.newer;
    }
    e.newer = e.older = -1;
}

void SurfaceCache::FormatCacheStatistics(char* buffer, size_t size) {
    int32_t textLoaded = 0;
    int32_t textEver = 0;
    source_->TexturePageBytes(&textLoaded, &textEver);
    // The 64-bit totals are narrowed to int for %d.
    std::snprintf(buffer, size,
                  "Cached %d Mem %d Globally %d Needed %d Lights %f MaxCache %d MaxCacheCount %d\nText mem %d "
                  "GlobaTextMem %d\n",
                  cachedCount_, pixelsInUse_, int(pixelsEver_), int(neededArea_),
                  styleCalls_ ? double(styleTotal_) / double(styleCalls_) : 0.0, maxViewPixels_, maxCached_, textLoaded,
                  textEver);
}
