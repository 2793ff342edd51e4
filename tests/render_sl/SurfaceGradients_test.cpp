// The gradients a face's surface gets from the view: the texture coordinates
// they give at projected points of the face's plane.
#include <gtest/gtest.h>

#include <memory>

#include "render/View.h"
#include "render_sl/SurfaceGradients.h"
#include "render_sl/SurfaceRecord.h"
#include "world/WorldArrays.h"
#include "support/SavedGlobal.h"

namespace {

// Builds a camera over a w x h viewport at the origin, with angles given as pitch, 0 and yaw.
std::unique_ptr<View> MakeView(int32_t w, int32_t h, uint16_t yaw, uint16_t pitch, Vector3 pos) {
    auto view = std::make_unique<View>();
    view->SetViewport(RenderViewport{w, h, 0, 0, w, h});
    const uint16_t angles[3] = {pitch, 0, yaw};
    view->SetCamera(pos, angles);
    return view;
}

} // namespace

TEST(SurfaceGradients, TextureCoordinatesAtProjectedPoints) {
    // Setting each count to 1 makes index 0 the only valid one; the saved values go back at the
    // end of the test.
    SavedGlobal<int32_t> savedFaces{gWorldFaceCount}, savedPlanes{gWorldPlaneCount}, savedTex{gWorldTextureCount};
    gWorldFaceCount = 1;
    gWorldPlaneCount = 1;
    gWorldTextureCount = 1;
    struct Case {
        float normal[3], dist;
        float s[4], t[4];
        uint16_t yaw, pitch;
        int32_t mip;
    } cases[] = {
            {{0, 1, 0}, 200, {1, 0, 0, 5}, {0, 0, -1, 7}, 0, 0, 0},
            {{0, -1, 0}, -200, {1, 0, 0, 5}, {0, 0, -1, 7}, 1000, 300, 1},
            {{0.6f, 0.8f, 0}, 150, {0.8f, -0.6f, 0, -3}, {0, 0, 1, 11}, 6000, 65000, 2},
            {{0, 0, 1}, -40, {2, 0, 0, 0}, {0, 0.5f, 0, 3}, 500, 9000, 0},
    };
    for (const Case& c : cases) {
        gWorldPlanes[0] = BspPlane{{c.normal[0], c.normal[1], c.normal[2]}, c.dist, 0};
        gWorldFaces[0] = BspFace{};
        gWorldTextures[0] = BspTexInfo{{c.s[0], c.s[1], c.s[2], c.s[3]}, {c.t[0], c.t[1], c.t[2], c.t[3]}, 0, 0};
        auto view = MakeView(320, 200, c.yaw, c.pitch, Vector3{3, -4, 5});
        const float sMin = 16.0f, tMin = -32.0f;
        SurfaceRecord record;
        ComputeSurfaceGradients(*view, &record, 0, 0, c.mip, sMin, tMin);
        // Texture units shrink with the mip: 8 >> mip over 8 gives 1, 0.5 and 0.25 for mips 0, 1
        // and 2.
        const float k = static_cast<float>(8 >> c.mip) / 8.0f;
        // Points of the plane around the point the camera looks at.
        const Vector3 n{c.normal[0], c.normal[1], c.normal[2]};
        const Vector3 a{c.s[0], c.s[1], c.s[2]};
        const Vector3 b{c.t[0], c.t[1], c.t[2]};
        int checked = 0;
        for (int i = -3; i <= 3; ++i) {
            for (int j = -3; j <= 3; ++j) {
                // p = n dist + i * 10 along s-axis + j * 10 along t-axis (axes lie in the plane).
                Vector3 p;
                p.SetScaled(n, c.dist);
                // Dividing by Dot(a, a) makes Dot(a, p) change by exactly 10 i; every case's axes
                // are perpendicular to its normal, so p stays on the plane.
                MultiplyAdd(&p, p, a, 10.0f * i / Dot(a, a));
                MultiplyAdd(&p, p, b, 10.0f * j / Dot(b, b));
                ProjectedVertex v;
                view->ProjectPoint(p, &v);
                // Points behind or too close to the camera are skipped.
                if (v.view.z < 1.0f) continue;
                // The screen position is the centre plus the perspective divide, with y flipped so
                // that it grows downward.
                const double x = v.view.x / v.view.z + view->centreX;
                const double y = view->centreY - v.view.y / v.view.z;
                const Vector3* g = record.gradients;
                // The third gradient row is linear in screen x and y; dividing the first two rows
                // by it gives perspective-correct s and t.
                const double iz = g[2].x * x + g[2].y * y + g[2].z;
                const double s = (g[0].x * x + g[0].y * y + g[0].z) / iz;
                const double t = (g[1].x * x + g[1].y * y + g[1].z) / iz;
                // The expected s is the s axis dot p, plus its offset, minus sMin, at the mip's
                // scale.
                EXPECT_NEAR(s, (Dot(a, p) + c.s[3] - sMin) * k, 2e-2) << i << " " << j;
                EXPECT_NEAR(t, (Dot(b, p) + c.t[3] - tMin) * k, 2e-2) << i << " " << j;
                ++checked;
            }
        }
        // At least 20 of the 49 points must project, so a camera facing away cannot pass a case.
        EXPECT_GT(checked, 20);
    }
    // Indexes out of range leave zero gradients.
    SurfaceRecord record;
    record.gradients[0].x = 5.0f;
    // An index of 3 is past the counts of 1 set above, and the 5 written before must come back as
    // zero.
    ComputeSurfaceGradients(*MakeView(320, 200, 0, 0, Vector3{}), &record, 0, 3, 0, 0, 0);
    EXPECT_EQ(record.gradients[0].x, 0.0f);
}
