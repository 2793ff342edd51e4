// The surface cache: the lit surfaces of the faces drawn lately, found by
// face and a key of texture, frame, mip and style values, built on demand by
// the block builders and evicted least recently used under an entry limit
// and a pixel budget. Surfaces of the current view are never evicted.
// Ahead of a light-style step the cache builds, a share in each view before
// it, the surfaces that the step's view will ask for.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "render_sl/FaceLightInfo.h"
#include "render_sl/LightStyles.h"
#include "render_sl/SurfacePixelBlock.h"
#include "render_sl/SurfaceRecord.h"
#include "render_sl/TextureView.h"

// What the cache reads of one face of the level.
struct SurfaceFaceInput {
    uint8_t styles[4] = {255, 255, 255, 255};
    int32_t lightOffset = -1; // into the level's light data, -1 for none
    int32_t textureMins[2] = {};
    int32_t extents[2] = {};
    int32_t texinfo = 0; // texture mapping record
    int32_t texture = 0; // level texture index
};

// The level, the texture pages and the view, as the cache sees them; the
// renderer supplies the real ones, tests their own.
class SurfaceCacheSource {
public:
    virtual ~SurfaceCacheSource() = default;
    virtual bool GetFace(int32_t face, SurfaceFaceInput* out) = 0;
    // frame -1: the frame that the clock selects.
    virtual bool GetTextureView(TextureView* view, int32_t texture, int32_t mip, int32_t frame) = 0;
    virtual const uint8_t* LightData(int32_t* size) = 0;
    // Fills the first three gradients of the record for the face at this mip,
    // measured from the texture origin.
    virtual void ComputeSurfaceGradients(SurfaceRecord* record, int32_t face, int32_t texinfo, int32_t mip,
                                         float originS, float originT) = 0;
    virtual bool Pixel555() { return false; }
    virtual void TexturePageBytes(int32_t* loaded, int32_t* ever) {
        *loaded = 0;
        *ever = 0;
    }
};

struct SurfaceCacheEntry {
    int32_t texture = -1;
    int32_t frame = -1;
    int32_t face = -1;
    int32_t styleValues[4][3] = {};
    int32_t styleCount = -1;
    int32_t next = -1;  // hash chain or free list
    int32_t newer = -1; // use order
    int32_t older = -1;
    int32_t textureOrigin[2] = {};
    int32_t pixelCount = 0;
    int32_t neededArea = 0;
    uint32_t viewStamp = 0;   // the view that used the surface last; 0: built ahead, unused yet, or free
    int32_t blockOffset = -1; // of the texels in the cache's pixel block
};

// The pixel block holds pixelBudget + viewOvershoot pixels.
struct SurfaceCacheLimits {
    int32_t entries = 20000;
    int32_t pixelBudget = 7340032;
    // How far the surfaces of one view may take the pixels past the budget
    // before a face that needs one more surface is refused.
    int32_t viewOvershoot = 2097152;
};

// The smallest k with 2^k >= n (0 for n <= 1), at most 8.
int32_t SizeClass(int32_t n);

// Pixels of a lit surface at this mip: rows of the next power of two in
// width, two guard rows more than the face's height.
int32_t LitSurfacePixels(const FaceLightInfo& info, int32_t mip);

// Surface kind of a texture (see SurfaceRecord.h), with the colour key
// dropped from solid and from drawn-warped textures.
int32_t SurfaceKind(uint32_t flags, bool warped, bool pixel555);

class SurfaceCache {
public:
    explicit SurfaceCache(SurfaceCacheSource* source, SurfaceCacheLimits limits = {});
    ~SurfaceCache();

    // Starts a view: the surfaces it uses from now on are kept until the next.
    void BeginView();
    // Called before the view of the clock instant `now` begins: when a
    // light-style step is coming, builds a share of the surfaces of the last
    // view that the step changes, spread evenly over the views left up to
    // and including the step's own, at the pace of the last two views.
    void BuildAheadOfLightStep(uint64_t now);
    // Of the last view's lit surfaces, those whose key differs under the style
    // values `next` and that the cache lacks: the first of them, up to
    // 1 / views of their pixels, are built now, within the pixel budget and
    // by the same eviction as any other; those it holds already become the
    // newest. Returns how many were built.
    int32_t BuildAhead(const int32_t (*next)[3], int32_t views);
    // On by default; off, every surface is built when a view asks for it.
    void SetBuildAhead(bool on) { buildAhead_ = on; }

    // 1 when the face is drawn; a sky face sets *skyVisible instead.
    int32_t FilterFace(int32_t face, int32_t mip, int32_t acceptMask, int32_t* skyVisible);
    // The face's surface at this mip with fresh gradients, or null.
    SurfaceRecord* GetFaceSurface(int32_t face, int32_t mip);

    bool GetFaceLightInfo(FaceLightInfo* info, const SurfaceFaceInput& input, int32_t face);
    int32_t FindCachedSurface(const TextureView& view, const FaceLightInfo& info);
    // -1 when no room can be made without evicting a surface of this view.
    // Built ahead: no room past the budget (the overshoot is the view's), and
    // the surface belongs to no view until one finds it.
    int32_t AllocateCachedSurface(const TextureView& view, const FaceLightInfo& info, bool lit, bool warped,
                                  bool ahead = false);
    // Releases the least recently used surface; false when that one belongs
    // to the current view (or none is cached).
    bool EvictOldestSurface();
    void EvictAll();

    void SetNoLighting(bool on) { noLighting_ = on; }
    // Starts the run's cache: every surface released, the twelve built-in
    // light styles made and the colour parameters back to their defaults.
    void Reset();
    // Ends a level: every surface released, the warp reports forgotten, the
    // texture file closed and the light styles freed.
    void Shutdown();
    void FormatCacheStatistics(char* buffer, size_t size);

    SurfaceRecord& Record(int32_t i) { return records_[size_t(i)]; }
    const SurfaceCacheEntry& Entry(int32_t i) const { return entries_[size_t(i)]; }
    int32_t CachedCount() const { return cachedCount_; }
    int32_t PixelsInUse() const { return pixelsInUse_; }
    int32_t ViewPixels() const { return viewPixels_; }
    const SurfacePixelBlock& Block() const { return block_; }
    // Surfaces built and their pixels since the cache was made.
    int64_t SurfacesBuilt() const { return surfacesBuilt_; }
    int64_t PixelsBuilt() const { return pixelsEver_; }

private:
    struct TextureChoice;
    bool ChooseTexture(int32_t face, int32_t mip, SurfaceFaceInput* input, TextureView* view, TextureChoice* choice);
    bool LightInfoWith(FaceLightInfo* info, const SurfaceFaceInput& input, int32_t face,
                       const int32_t (*styleValues)[3]) const;
    // The entry of the key, -1 when none; the use order untouched.
    int32_t Match(const TextureView& view, const FaceLightInfo& info) const;
    // Whether the entry's style values differ from the face's under these.
    bool KeyChangesWith(const SurfaceCacheEntry& e, const SurfaceFaceInput& input,
                        const int32_t (*styleValues)[3]) const;
    // The key of the last view's surface `entry` under the style values
    // `next`, when it is a lit one that they change and the cache lacks.
    // The pixels it needs then, 0 when it needs none; one that the cache
    // holds already is kept as the newest.
    int32_t MissingAhead(int32_t entry, const int32_t (*next)[3], TextureView* view, FaceLightInfo* info);
    void MakeNewest(int32_t i);
    void Unlink(int32_t i);
    void Release(int32_t i);

    SurfaceCacheSource* source_;
    SurfaceCacheLimits limits_;
    std::vector<SurfaceRecord> records_;
    std::vector<SurfaceCacheEntry> entries_;
    SurfacePixelBlock block_;
    std::vector<int32_t> hash_;
    std::vector<bool> warpReported_;
    int32_t freeHead_ = -1;
    int32_t lruHead_ = -1;
    int32_t lruTail_ = -1;
    int32_t pixelsInUse_ = 0;
    int64_t pixelsEver_ = 0;
    int64_t neededArea_ = 0;
    int32_t cachedCount_ = 0;
    int32_t maxCached_ = 0;
    int32_t viewPixels_ = 0;
    int32_t maxViewPixels_ = 0;
    int64_t styleCalls_ = 0;
    int64_t styleTotal_ = 0;
    int64_t surfacesBuilt_ = 0;
    uint32_t viewStamp_ = 1;
    bool noLighting_ = false;
    bool buildAhead_ = true;
    std::vector<int32_t> viewEntries_; // the entries this view used, in order
    std::vector<int32_t> aheadMissing_;
    LightStyleStepAhead aheadStep_;
    bool hadView_ = false;
    uint64_t lastViewMillis_ = 0;
};

// The default light maps: every sample 0, and every sample 128 (level 32,
// the texture's own colours).
extern const std::array<uint8_t, 512> gZeroLightMap;
extern const std::array<uint8_t, 512> gFlatLightMap;
