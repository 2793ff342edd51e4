// The sky box of the software renderer: the six inner faces of a cube
// around the eye, under surface keys 0 to 5 below every face of the level,
// textured with the six frames of the level's sky texture or in one solid
// sky blue.
#include <cstring>

#include "render/View.h"
#include "render_sl/RendererSL.h"
#include "render_sl/ShadeTables.h"
#include "render_sl/SurfaceCache.h"
#include "render_sl/TexturePages.h"

namespace {

// Corner indices of face k in screen-clockwise order seen from inside:
// s runs from c0 to c1, t from c0 to c3.
constexpr int32_t kSkyFaceCorners[6][4] = {
        {1, 0, 4, 5}, {3, 1, 5, 7}, {2, 3, 7, 6}, {0, 2, 6, 4}, {2, 0, 1, 3}, {7, 5, 4, 6},
};

constexpr uint16_t kSkyColor565 = 0x0BDC;
constexpr uint16_t kSkyColor555 = 0x05FC;

Vector3 Minus(const Vector3& a, const Vector3& b) { return Vector3{a.x - b.x, a.y - b.y, a.z - b.z}; }

// The six faces of the named sky: square 16-bit power-of-two faces of at
// most 256 texels, else none.
bool SkyFaces(const uint16_t* faces[6], int32_t* size) {
    if (gSkyName[0] == '\0') return false;
    const uint8_t* texels[6] = {};
    int32_t side = 0;
    if (!LoadSkyBoxFaces(gSkyName, texels, &side)) return false;
    if (side < 1 || side > 256 || (side & (side - 1)) != 0) return false;
    for (int k = 0; k < 6; ++k) {
        if (!texels[k]) return false;
        faces[k] = reinterpret_cast<const uint16_t*>(texels[k]);
    }
    *size = side;
    return true;
}

} // namespace

void RendererSL::FillSkyRecords(const uint16_t* const faces[6], bool loaded) {
    const int32_t size = loaded ? skySize_ : 256;
    for (int k = 0; k < 6; ++k) {
        SurfaceRecord& r = skyRecords_[k];
        r.mip = 0;
        r.type = loaded ? (kSurfaceOpaque << 4 | SizeClass(size)) : kSurfaceSolid << 4;
        r.rowWidth = size;
        r.height = size;
        r.wrapWidth = size;
        r.wrapHeight = size;
        // The faces have no guard rows: a warp style keeps the span routines
        // from stepping over one, so row 0 is the face's first row.
        r.texels = loaded ? const_cast<uint16_t*>(faces[k]) : nullptr;
        r.solidColor = gRendererPixel555 ? kSkyColor555 : kSkyColor565;
        r.warpStyle = 1;
    }
}

void RendererSL::LoadSky() {
    Renderer::LoadSky();
    const uint16_t* faces[6] = {};
    skySize_ = 256;
    if (SkyFaces(faces, &skySize_)) gSkyLoaded = 1;
    FillSkyRecords(faces, gSkyLoaded != 0);
}

int32_t RendererSL::AddSkyBox() {
    const View* view = gRenderCamera;
    if (!view) return 1;
    // The faces are fetched afresh every view: that keeps their page loaded
    // until the view is drawn, and a page reloaded since holds new texels.
    const uint16_t* faces[6] = {};
    int32_t size = skySize_;
    const bool loaded = gSkyLoaded && SkyFaces(faces, &size) && size == skySize_;
    FillSkyRecords(faces, loaded);
    const float f = float(256 / skySize_) * (1.0f / 256.0f);
    for (int32_t k = 0; k < 6; ++k) {
        const int32_t* c = kSkyFaceCorners[k];
        uint32_t orCode = 0;
        uint32_t andCode = 0xff;
        for (int i = 0; i < 4; ++i) {
            view->ProjectDirection(gSkyCubeCorners[c[i]], &skyVertices_[i]);
            orCode |= skyVertices_[i].outcode;
            andCode &= skyVertices_[i].outcode;
        }
        skyAllPoints_ += 4;
        if (andCode != 0) continue;
        const ProjectedVertex* const* polygon = skyList_;
        int32_t count = 4;
        if (orCode != 0) {
            ProjectedVertex* const* clipped = nullptr;
            count = view->ClipPolygon(4, skyList_, orCode, &clipped);
            if (count == 0) continue;
            polygon = clipped;
        }
        SurfaceRecord& r = skyRecords_[k];
        edges_.SetSurface(k, &r);
        skyFacePoints_ += count;
        Vector3 du = Minus(gSkyCubeCorners[c[1]], gSkyCubeCorners[c[0]]);
        Vector3 dv = Minus(gSkyCubeCorners[c[3]], gSkyCubeCorners[c[0]]);
        du.Scale(f);
        dv.Scale(f);
        Vector3 U;
        Vector3 V;
        Vector3 O;
        view->RotateToView(du, &U);
        view->RotateToView(dv, &V);
        view->RotateToView(gSkyCubeCorners[c[0]], &O);
        const Vector3 rows[3] = {Cross(O, V), Cross(U, O), Cross(V, U)};
        for (int g = 0; g < 3; ++g) {
            const float g0 = rows[g].x;
            const float g1 = -rows[g].y;
            const float g2 = rows[g].z - (g0 * view->centreX + g1 * view->centreY);
            r.gradients[g].Set(g0, g1, g2);
        }
        edges_.EmitPolygonEdges(count, polygon, k);
    }
    return 1;
}
