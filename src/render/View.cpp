/*
 * Sets up the camera of the 3-D view and its projection. SetCamera copies the eye and angles, and
 * SetupProjection derives the screen scales, centre and clip bounds from the viewport, the
 * renderer's warp border, the reduced-quality halving and the zoom. BuildMatrices then turns the
 * angles into the view matrix and the four world-space frustum planes. Render hands the view to
 * the visible-face walk, which reads these values with the bit sets Clear resets. LevelOfDetail
 * picks a face's mip level from its distance.
 */
#include "render/View.h"

#include <cmath>
#include <cstring>

#include "core/Profiler.h"
#include "render/Renderer.h"
#include "render/VisibleFaceWalk.h"
#include "world/WorldArrays.h"

View::View() { Init(); }

View::~View() = default;

void View::Init() {
    position = Vector3{};
    cameraPosition = Vector3{};
    modelOrigin = Vector3{};
    for (int i = 0; i < 3; ++i) {
        angles[i] = 0;
        cameraAngles[i] = 0;
        modelAngles[i] = 0;
    }
    motionBlur = 0;
    reducedQuality = 0;
    viewport.screenWidth = 0;
    viewport.screenHeight = 0;
    viewport.viewWidth = 0;
    viewport.viewHeight = 0;
    aspect = 1.0f;
    zoom = 1.0f;
    Clear();
    // Before the projection reads it: the border is off until asked for.
    warpBorder = 0;
    SetupProjection();
}

void View::Clear() {
    std::memset(visibleLeafs, 0, sizeof visibleLeafs);
    std::memset(savedVisibleNodes, 0, sizeof savedVisibleNodes);
    std::memset(visibleNodes, 0, sizeof visibleNodes);
    std::memset(markedFaces, 0, sizeof markedFaces);
    lastLeaf = -1;
}

void View::SetCamera(const Vector3& pos, const uint16_t a[3]) {
    // The renderer learns the reduced-quality flags here, before SetupProjection halves the width
    // or height by the same flags.
    if (renderer) renderer->SetReducedQuality(reducedQuality);
    position = pos;
    // cameraPosition keeps the eye while BeginModel rewrites position relative to a model.
    cameraPosition = pos;
    for (int i = 0; i < 3; ++i) {
        angles[i] = a[i];
        cameraAngles[i] = a[i];
    }
    modelOrigin = Vector3{};
    // Must precede BuildMatrices, which scales the view rows by scaleX, scaleY and invZoom.
    SetupProjection();
    BuildMatrices(a);
}

void View::Render() {
    ProfilerSection section(PR_view_draw);
    // Nothing is drawn until a valid level is loaded.
    if (gWorldValid != 1 || !renderer) return;
    renderer->SetMotionBlur(motionBlur);
    renderer->SetViewport(viewport);
    WalkVisibleFaces(this);
}

void View::SetupProjection() {
    // The border is added on each side; e.g. a 320x200 view with border 16 projects as 352x232,
    // and flag 1 halves that to 176 wide.
    const int32_t b = renderer ? renderer->SetWarpBorder(warpBorder) : 0;
    int32_t w = viewport.viewWidth + 2 * b;
    int32_t h = viewport.viewHeight + 2 * b;
    if (reducedQuality & 1) w /= 2;
    if (reducedQuality & 2) h /= 2;
    scaleX = static_cast<float>(w) * 0.5f;
    // scaleY derives from the width, so under flag 1 alone it is doubled back (only the width was
    // halved) and under flag 2 alone it is halved (only the height was).
    scaleY = aspect * static_cast<float>(w) * 0.5f;
    if (reducedQuality == 1) scaleY *= 2.0f;
    if (reducedQuality == 2) scaleY *= 0.5f;
    invZoom = 1.0f / zoom;
    // The border widens the field of view so the view itself keeps its own.
    const int32_t viewWidth = viewport.viewWidth;
    if (b > 0 && viewWidth > 0) {
        // e.g. border 16 on a 320-wide view at zoom 1 gives invZoom 352 / 320 = 1.1.
        invZoom = (static_cast<float>(viewWidth + 2 * b) / static_cast<float>(viewWidth)) * (1.0f / zoom);
    }
    lodScale = invZoom * 1.0f / 65536.0f;
    // Pixel centres lie at integer coordinates, so the screen spans -0.5 to w - 0.5; e.g. w 320
    // gives centre 159.5 and clipRight 319.5.
    centreX = static_cast<float>(w) / 2.0f - 0.5f;
    centreY = static_cast<float>(h) / 2.0f - 0.5f;
    clipLeft = -0.5f;
    clipTop = -0.5f;
    clipRight = static_cast<float>(w) - 0.5f;
    clipBottom = static_cast<float>(h) - 0.5f;
    // View x and y are already scaled by scaleX and scaleY, so the side planes in view space are x
    // = ±(w/2)z and y = ±(h/2)z.
    slopeX = static_cast<float>(w) / 2.0f;
    slopeY = static_cast<float>(h) / 2.0f;
}

void RotationRows(const uint16_t a[3], Vector3 rows[3]) {
    float s[3];
    float c[3];
    for (int i = 0; i < 3; ++i) {
        const float radians = static_cast<float>(a[i]) * kAngleUnit;
        s[i] = std::sin(radians);
        c[i] = std::cos(radians);
    }
    // e.g. all angles zero give right (1,0,0), forward (0,1,0) and up (0,0,1).
    rows[0] = Vector3{s[1] * s[0] * s[2] + c[2] * c[1], s[1] * s[0] * c[2] - s[2] * c[1], s[1] * c[0]};
    rows[1] = Vector3{s[2] * c[0], c[2] * c[0], -s[0]};
    rows[2] = Vector3{c[1] * s[0] * s[2] - c[2] * s[1], c[1] * s[0] * c[2] + s[2] * s[1], c[1] * c[0]};
}

void View::BuildMatrices(const uint16_t a[3]) {
    Vector3 columns[3];
    RotationRows(a, columns);
    const Vector3& right = columns[0];
    const Vector3& forward = columns[1];
    const Vector3& up = columns[2];
    // Only forward is scaled; e.g. basis normal (-1,1,0) becomes invZoom * forward - right, so a
    // point is inside when its right offset is at most invZoom times its depth, 45 degrees at zoom
    // 1.
    const float columnScale[3] = {1.0f, invZoom, 1.0f};
    for (int col = 0; col < 3; ++col) {
        frustumBasis[0][col] = columns[col].x * columnScale[col];
        frustumBasis[1][col] = columns[col].y * columnScale[col];
        frustumBasis[2][col] = columns[col].z * columnScale[col];
    }
    // e.g. at zoom 1 a point as far right as it is ahead gives x / z = scaleX = w / 2, the screen
    // edge, matching the frustum planes.
    const Vector3 rows[3] = {right, up, forward};
    const float rowScale[3] = {scaleX, scaleY, invZoom};
    for (int row = 0; row < 3; ++row) {
        viewMatrix[row][0] = rows[row].x * rowScale[row];
        viewMatrix[row][1] = rows[row].y * rowScale[row];
        viewMatrix[row][2] = rows[row].z * rowScale[row];
    }
    BuildFrustum();
}

void View::BuildFrustum() {
    static const Vector3 kBasisNormals[4] = {{-1, 1, 0}, {0, 1, 1}, {1, 1, 0}, {0, 1, -1}};
    for (int i = 0; i < 4; ++i) MakeFrustumPlane(&frustum[i], kBasisNormals[i]);
}

void View::MakeFrustumPlane(FrustumPlane* plane, const Vector3& n) const {
    const float(&m)[3][3] = frustumBasis;
    const Vector3 normal{m[0][0] * n.x + m[0][1] * n.y + m[0][2] * n.z, m[1][0] * n.x + m[1][1] * n.y + m[1][2] * n.z,
                         m[2][0] * n.x + m[2][1] * n.y + m[2][2] * n.z};
    plane->normal[0] = normal.x;
    plane->normal[1] = normal.y;
    plane->normal[2] = normal.z;
    // Every side plane passes through the eye, so its distance is the eye's dot product with the
    // normal.
    plane->distance = Dot(position, normal);
    plane->signBits = (normal.x < 0.0f ? 1 : 0) | (normal.y < 0.0f ? 2 : 0) | (normal.z < 0.0f ? 4 : 0);
}

void View::RotateToView(const Vector3& d, Vector3* out) const {
    const float(&m)[3][3] = viewMatrix;
    out->Set(m[0][0] * d.x + m[0][1] * d.y + m[0][2] * d.z, m[1][0] * d.x + m[1][1] * d.y + m[1][2] * d.z,
             m[2][0] * d.x + m[2][1] * d.y + m[2][2] * d.z);
}

void View::WorldToView(const Vector3& p, Vector3* out) const {
    RotateToView(Vector3{p.x - position.x, p.y - position.y, p.z - position.z}, out);
}

int32_t View::LevelOfDetail(int32_t face) const {
    if (face < 0 || face >= gWorldFaceCount || static_cast<uint32_t>(face) >= MAX_WORLD_FACES) return 0;
    const FaceExtents& e = gFaceExtents[face];
    const Vector3 d{e.centre[0] - position.x, e.centre[1] - position.y, e.centre[2] - position.z};
    // The value grows with squared distance, so the thresholds 1, 4 and 16 double the distance per
    // level; e.g. v = 5 gives level 2.
    const float v = Dot(d, d) * e.axisScale * lodScale;
    if (!(v >= 1.0f)) return 0; // also NaN
    if (v < 4.0f) return 1;
    if (v < 16.0f) return 2;
    return kSmallestLevelOfDetail;
}
