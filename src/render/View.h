// The camera of the 3-D view: eye position and angles, viewport and drawing
// target, the projection with its clip bounds, the view matrix, the four
// frustum side planes, the visible-face walk's bit sets for this view, and
// the projection and clipping of polygons (ViewProjection.cpp).
#pragma once
#include <cstdint>

#include "core/Vector3.h"
#include "render/Matrix4.h"
#include "render/ProjectedVertex.h"
#include "render/RenderViewport.h"

class Renderer;

// A side plane of the frustum in world space, as BoxInFrustum reads it: a
// point p is inside when p . normal >= distance. signBits has bit i set when
// normal component i is negative (the box corner farthest along it).
struct FrustumPlane {
    float normal[3] = {};
    float distance = 0.0f;
    int32_t signBits = 0;
};
static_assert(sizeof(FrustumPlane) == 20, "BoxInFrustum reads planes at a 20-byte stride");

// Frustum plane order.
enum : int { kFrustumRight = 0, kFrustumBottom = 1, kFrustumLeft = 2, kFrustumTop = 3 };

constexpr int kViewLeafBits = 10000;
constexpr int kViewNodeBits = 24000;
constexpr int kViewFaceBits = 20000;

// Angles are u16 units of this many radians (65536 units a turn).
constexpr float kAngleUnit = 3.141592f / 32768.0f;

// The rows right, forward and up of the rotation for angles {pitch, roll,
// yaw}: the camera's and every model's, so both turn alike.
void RotationRows(const uint16_t angles[3], Vector3 rows[3]);

// Clipper capacities: vertices it may create per polygon and entries of
// each of its two lists. A polygon that needs more is dropped.
constexpr int kClipCreatedVertices = 16;
constexpr int kClipListEntries = 40;
// Largest polygon the clipper takes.
constexpr int kClipMaxInput = 32;

// Depth at and below which a vertex in front of the eye is projected.
constexpr float kNearDepth = 0.01f;

// The smallest mip level a face is drawn from.
constexpr int32_t kSmallestLevelOfDetail = 3;

class View {
public:
    View();
    virtual ~View();

    void Init();
    // All bit sets cleared and no camera leaf: the walk's state of a new view.
    void Clear();
    void SetRenderer(Renderer* r) { renderer = r; }
    // The screen, the view's rectangle on it and the target, as RenderView
    // is handed them.
    void SetViewport(const RenderViewport& v) { viewport = v; }
    void SetCamera(const Vector3& pos, const uint16_t cameraAngles3[3]);
    void Render();

    void SetupProjection();
    void BuildMatrices(const uint16_t a[3]);
    void BuildFrustum();
    void MakeFrustumPlane(FrustumPlane* plane, const Vector3& n) const;

    void WorldToView(const Vector3& p, Vector3* out) const;
    void RotateToView(const Vector3& d, Vector3* out) const;
    // The mip level a face's texels are taken from at its distance, 0 to
    // kSmallestLevelOfDetail.
    int32_t LevelOfDetail(int32_t face) const;
    void SetRenderMode(int32_t /*value*/) {}

    void SetZoom(float z) { zoom = z; }
    void GetZoom(float* out) const { *out = zoom; }
    void SetMotionBlur(int32_t on) { motionBlur = on; }
    void SetWarpBorder(int32_t on) { warpBorder = on; }
    void GetWarpBorder(int32_t* out) const { *out = warpBorder; }

    // Projection and clipping.
    void ProjectPoint(const Vector3& world, ProjectedVertex* out) const;
    void ProjectDirection(const Vector3& relative, ProjectedVertex* out) const;
    void ProjectViewVertex(ProjectedVertex* v) const;
    // Clips a projected convex polygon against the four sides. Returns the
    // vertex count left (0: nothing, a vertex behind the eye, or more than the
    // clipper holds); *out then points at a list valid until the next call.
    int32_t ClipPolygon(int32_t n, ProjectedVertex* const* in, uint32_t outcodeOr, ProjectedVertex* const** out) const;
    // A model drawn at origin with its own angles: modelMatrix takes its
    // points to scaled view space until EndModel restores the camera.
    void BeginModel(const Vector3& origin, const uint16_t angles3[3]);
    void EndModel();
    void ProjectModelPoint(const Vector3& modelPoint, ProjectedVertex* out) const;

    Renderer* renderer = nullptr;
    Vector3 position;
    uint16_t angles[3] = {};
    Vector3 cameraPosition;
    uint16_t cameraAngles[3] = {};
    Vector3 modelOrigin;
    uint16_t modelAngles[3] = {};
    FrustumPlane frustum[4];
    float viewMatrix[3][3] = {};
    Matrix4 modelMatrix;
    float frustumBasis[3][3] = {}; // columns right, forward * invZoom, up
    // The view's own viewport and target; the renderer may draw into
    // another one (a border around it), which it keeps as gRenderViewport.
    RenderViewport viewport;
    float aspect = 1.0f;
    float zoom = 1.0f;
    int32_t motionBlur = 0;
    int32_t reducedQuality = 0;
    float scaleX = 0.0f;
    float scaleY = 0.0f;
    float invZoom = 1.0f;
    float centreX = 0.0f;
    float centreY = 0.0f;
    float clipLeft = 0.0f;
    float clipTop = 0.0f;
    float clipRight = 0.0f;
    float clipBottom = 0.0f;
    float slopeX = 0.0f;
    float slopeY = 0.0f;
    uint8_t visibleLeafs[kViewLeafBits / 8] = {};
    uint8_t savedVisibleNodes[kViewNodeBits / 8] = {};
    uint8_t visibleNodes[kViewNodeBits / 8] = {};
    uint8_t markedFaces[kViewFaceBits / 8] = {};
    int32_t lastLeaf = -1;
    float lodScale = 0.0f;
    int32_t warpBorder = 0;

private:
    void Project(ProjectedVertex* v) const;
    int32_t ClipPlane(uint32_t bit, int32_t n, ProjectedVertex* const* in, ProjectedVertex** out,
                      int32_t* created) const;
};

extern View gMainView;
extern View* gView;

// Element i of a bit set is bit (i & 7) of byte (i >> 3).
inline bool TestBit(const uint8_t* bits, int32_t i) { return (bits[i >> 3] >> (i & 7)) & 1; }
inline void SetBit(uint8_t* bits, int32_t i) { bits[i >> 3] = uint8_t(bits[i >> 3] | (1u << (i & 7))); }
inline void ClearBit(uint8_t* bits, int32_t i) { bits[i >> 3] = uint8_t(bits[i >> 3] & ~(1u << (i & 7))); }
