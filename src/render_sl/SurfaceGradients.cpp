/*
 * Builds three screen rows from which the span routines get a face's texture position at each
 * pixel: s is row 0 over row 2 and t is row 1 over row 2. The rows come from the texinfo axes slid
 * into the face plane and turned into view space.
 */
#include "render_sl/SurfaceGradients.h"

#include <algorithm>
#include <cstring>

#include "render/View.h"
#include "render_sl/SurfaceRecord.h"
#include "world/WorldArrays.h"

void ComputeSurfaceGradients(const View& view, SurfaceRecord* record, int32_t face, int32_t texinfo, int32_t mip,
                             float sMin, float tMin) {
    float* g = &record->gradients[0].x;
    std::memset(g, 0, 9 * sizeof(float));
    if (face < 0 || face >= gWorldFaceCount || static_cast<uint32_t>(face) >= MAX_WORLD_FACES) return;
    if (texinfo < 0 || texinfo >= gWorldTextureCount || static_cast<uint32_t>(texinfo) >= MAX_WORLD_TEXTURES) return;
    const uint32_t planeIndex = gWorldFaces[face].planeIndex;
    if (static_cast<int32_t>(planeIndex) >= gWorldPlaneCount || planeIndex >= MAX_WORLD_PLANES) return;
    const BspPlane& plane = gWorldPlanes[planeIndex];
    const BspTexInfo& info = gWorldTextures[texinfo];
    const Vector3 N{plane.normal[0], plane.normal[1], plane.normal[2]};
    const Vector3 S{info.s[0], info.s[1], info.s[2]};
    const Vector3 T{info.t[0], info.t[1], info.t[2]};
    const Vector3 n = Cross(S, T);
    const float nN = Dot(n, N);

    // The world direction along which one texture axis grows by one texel
    // while the other stays (for axes square to each other) and the point
    // stays in the face's plane.
    auto inPlane = [&](const Vector3& A) {
        Vector3 r = A;
        const float AN = Dot(A, N);
        // Sliding along n = S×T keeps both texture readings of the point and makes r·N zero.
        if (AN != 0.0f) MultiplyAdd(&r, A, n, -(AN / nN));
        const float lengthSquared = Dot(A, A);
        // Dividing by |A|² makes A·r exactly 1; an axis of length 0.5 scales r by 4.
        if (lengthSquared != 1.0f) r.Scale(1.0f / lengthSquared);
        return r;
    };
    Vector3 U;
    Vector3 V;
    view.RotateToView(inPlane(S), &U);
    view.RotateToView(inPlane(T), &V);

    Vector3 onPlane;
    onPlane.SetScaled(n, plane.distance / nN);
    Vector3 O;
    view.WorldToView(onPlane, &O);
    // onPlane lies along n, so S and T read 0 there; these steps of U and V move O to where S·p +
    // s[3] = sMin and T·p + t[3] = tMin.
    MultiplyAdd(&O, O, U, sMin - info.s[3]);
    MultiplyAdd(&O, O, V, tMin - info.t[3]);

    // For a view ray D, D·rows[0] / D·rows[2] is s − sMin and D·rows[1] / D·rows[2] is t − tMin.
    const Vector3 rows[3] = {Cross(O, V), Cross(U, O), Cross(V, U)};
    const int32_t level = std::clamp(mip, 0, 3);
    // Mip 0 to 3 give 1, 0.5, 0.25 and 0.125; the 1/z row is never scaled.
    const float texelScale = static_cast<float>(8 >> level) / 8.0f;
    for (int r = 0; r < 3; ++r) {
        const float g0 = rows[r].x;
        const float g1 = -rows[r].y;
        // Folds the centre in, so g0·x + g1·y + g2 equals the row dotted with (x − centreX,
        // centreY − y, 1).
        const float g2 = rows[r].z - (g0 * view.centreX + g1 * view.centreY);
        const float k = r < 2 ? texelScale : 1.0f;
        record->gradients[r].Set(g0 * k, g1 * k, g2 * k);
    }
}
