// The view's projection set-up, outcodes, level of detail, frustum and
// texture gradients.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "RecordingRenderer.h"
#include "render/CurrentRenderer.h"
#include "render/Renderer.h"
#include "render/View.h"
#include "world/BspWorld.h"
#include "world/WorldArrays.h"
#include "support/SavedGlobal.h"

namespace {

// Records the calls the view makes and answers the border width like the
// software renderer does.
class ViewRecorder : public RecordingRenderer {
public:
    void SetReducedQuality(int32_t flags) override { Log("SetReducedQuality " + std::to_string(flags)); }
    void SetMotionBlur(int32_t on) override { Log("SetMotionBlur " + std::to_string(on)); }
    int32_t SetWarpBorder(int32_t on) override {
        Log("SetWarpBorder " + std::to_string(on));
        // A width of 16 when on and 0 when off. The view adds it on each side, as the 175.5 centre
        // below shows.
        return on ? 16 : 0;
    }
    void SetViewport(const RenderViewport& v) override {
        Log("SetViewport " + std::to_string(v.screenWidth) + " " + std::to_string(v.screenHeight) + " " +
            std::to_string(v.viewX) + " " + std::to_string(v.viewY) + " " + std::to_string(v.viewWidth) + " " +
            std::to_string(v.viewHeight) + " " + std::to_string(v.pitch));
    }
};

// Makes a renderer the one that draws for one test.
struct RendererGuard {
    // Saves the renderer that draws, installs r, and puts the saved one back when the test ends.
    explicit RendererGuard(Renderer* r) : saved(gCurrentRenderer.Drawing()) { gCurrentRenderer.SetDrawing(r); }
    ~RendererGuard() { gCurrentRenderer.SetDrawing(saved); }
    Renderer* saved;
};

// A w by h view filling the screen. The angles are stored as pitch, roll, yaw.
std::unique_ptr<View> MakeView(int32_t w, int32_t h, uint16_t yaw = 0, uint16_t pitch = 0, uint16_t roll = 0,
                               Vector3 pos = {}) {
    auto view = std::make_unique<View>();
    view->SetViewport(RenderViewport{w, h, 0, 0, w, h});
    const uint16_t angles[3] = {pitch, roll, yaw};
    view->SetCamera(pos, angles);
    return view;
}

// Sets view-space coordinates directly and projects them, skipping the camera transform. x/z and
// y/z are then pixel offsets from the centre.
ProjectedVertex ProjectView(const View& view, float x, float y, float z) {
    ProjectedVertex v;
    v.view.Set(x, y, z);
    view.ProjectViewVertex(&v);
    return v;
}

// The walk's box test on the view's planes; boxes are whole world units.
bool BoxInView(const View& view, const int16_t box[6]) { return BoxInFrustum(view.frustum, box) != 0; }

// Scale of the 16.16 fixed-point screen coordinates.
constexpr double kFix = 65536.0;

} // namespace

TEST(ViewProjection, StraightAheadAnd45DegreesRight) {
    auto view = MakeView(320, 200);
    ProjectedVertex v;
    view->ProjectPoint(Vector3{0, 100, 0}, &v);
    // 159.5 is the centre of 320 pixels counted from 0, that is (320 - 1) / 2.
    EXPECT_EQ(v.screenX, static_cast<int32_t>(159.5 * kFix));
    EXPECT_EQ(v.screenY, static_cast<int32_t>(99.5 * kFix));
    EXPECT_EQ(v.outcode, 0);
    view->ProjectPoint(Vector3{100, 100, 0}, &v);
    // 45 degrees right lands on the right bound, 319.5, and still counts as inside.
    EXPECT_EQ(v.screenX, static_cast<int32_t>(319.5 * kFix));
    EXPECT_EQ(v.outcode, 0);
}

TEST(ViewProjection, AnglesTurnTiltAndDirectTheView) {
    // Yaw a quarter turn looks along +x; pitch 45 degrees looks down.
    struct Case {
        uint16_t yaw, pitch;
        Vector3 ahead;
    } cases[] = {{16384, 0, {100, 0, 0}}, {32768, 0, {0, -100, 0}}, {0, 8192, {0, 100, -100}}};
    for (const Case& c : cases) {
        auto view = MakeView(320, 200, c.yaw, c.pitch);
        ProjectedVertex v;
        view->ProjectPoint(c.ahead, &v);
        EXPECT_NEAR(v.screenX / kFix, 159.5, 1e-3) << c.yaw << " " << c.pitch;
        EXPECT_NEAR(v.screenY / kFix, 99.5, 1e-3) << c.yaw << " " << c.pitch;
        EXPECT_GT(v.view.z, 0.0f);
    }
}

TEST(ViewProjection, WarpBorderWidensTheProjectionAndZoomNarrowsIt) {
    ViewRecorder hooks;
    auto view = MakeView(320, 200);
    view->SetRenderer(&hooks);
    view->SetWarpBorder(1);
    const uint16_t angles[3] = {};
    // The camera is set again after the border change, and the new centre, zoom and clip bound are
    // read after it.
    view->SetCamera(Vector3{}, angles);
    // 175.5 = 159.5 + 16 and 115.5 = 99.5 + 16.
    EXPECT_FLOAT_EQ(view->centreX, 175.5f);
    EXPECT_FLOAT_EQ(view->centreY, 115.5f);
    // The width with both borders over the width: (320 + 32) / 320.
    EXPECT_FLOAT_EQ(view->invZoom, 352.0f / 320.0f);
    // 351.5 = 320 + 32 - 0.5.
    EXPECT_FLOAT_EQ(view->clipRight, 351.5f);
    // The view's own 90 degrees still reach its right edge, 16 pixels in.
    ProjectedVertex v;
    view->ProjectPoint(Vector3{100, 100, 0}, &v);
    // 335.5 = 319.5 + 16.
    EXPECT_NEAR(v.screenX / kFix, 335.5, 1e-3);

    view->SetWarpBorder(0);
    view->SetZoom(2.0f);
    view->SetCamera(Vector3{}, angles);
    EXPECT_FLOAT_EQ(view->invZoom, 0.5f);
    view->ProjectPoint(Vector3{50, 100, 0}, &v);
    // At zoom 2, x = 50 at depth 100 already reaches the right edge, so the field is half as wide.
    EXPECT_NEAR(v.screenX / kFix, 319.5, 1e-3);
}

TEST(ViewProjection, OutcodesNearTheEyeAndFarAway) {
    auto view = MakeView(320, 200); // slopes 160 and 100, clip bounds -0.5 .. 319.5, 199.5
    // Screen x is 159.5 + x/z, with z raised to 0.01 when smaller: (0.5, 0, 0.005) gives 159.5 +
    // 50 = 209.5. The outcode uses the unraised depth, so (1, 0, 0.005) is past 160 * 0.005 = 0.8
    // on the right, while at 0.01 the limit is 1.6.
    struct Case {
        float x, y, z;
        uint8_t outcode;
        double screenX; // NAN: not checked
    } cases[] = {
            // Below the near limit: projected at depth 0.01, outcode from the slopes.
            {0.0f, 0.0f, 0.005f, 0, 159.5},
            {0.5f, 0.0f, 0.005f, 0, 209.5},
            {1.0f, 0.0f, 0.005f, kOutRight, 259.5},
            {0.0f, -0.6f, 0.005f, kOutBottom, 159.5},
            {1.0f, 0.0f, 0.01f, 0, 259.5},
            {-1.7f, 0.0f, 0.01f, kOutLeft, -10.5},
            {0.0f, 1.1f, 0.01f, kOutTop, 159.5},
            {0.0f, 0.0f, 0.0f, 0, 159.5},
            // Behind the eye: both bits of each pair.
            {0.0f, 0.0f, -1.0f, kOutBehind | kOutLeft | kOutRight | kOutTop | kOutBottom, NAN},
            // Far away the screen position decides: exactly on the bound is inside.
            {3200.0f, 0.0f, 20.0f, 0, 319.5},
            {3200.02f, 0.0f, 20.0f, kOutRight, NAN},
            {-3200.0f, 0.0f, 20.0f, 0, -0.5},
            {-3200.02f, 0.0f, 20.0f, kOutLeft, NAN},
            {0.0f, 2000.0f, 20.0f, 0, 159.5},
            {0.0f, 2000.02f, 20.0f, kOutTop, NAN},
            {0.0f, -2000.02f, 20.0f, kOutBottom, NAN},
            {3300.0f, 2100.0f, 20.0f, kOutRight | kOutTop, NAN},
    };
    for (const Case& c : cases) {
        const ProjectedVertex v = ProjectView(*view, c.x, c.y, c.z);
        EXPECT_EQ(v.outcode, c.outcode) << c.x << " " << c.y << " " << c.z;
        if (!std::isnan(c.screenX)) {
            EXPECT_NEAR(v.screenX / kFix, c.screenX, 1e-3) << c.x << " " << c.y << " " << c.z;
        }
    }
}

TEST(ViewProjection, FixedPointRoundsToNearestEven) {
    EXPECT_EQ(ToFixed16(1.0), 65536);
    EXPECT_EQ(ToFixed16(-0.5), -32768);
    // Halves round to even: 0.5 unit goes to 0, and ±1.5 units go to ±2.
    EXPECT_EQ(ToFixed16(0.5 / 65536.0), 0);
    EXPECT_EQ(ToFixed16(1.5 / 65536.0), 2);
    EXPECT_EQ(ToFixed16(-1.5 / 65536.0), -2);
    EXPECT_EQ(ToFixed16(0.7 / 65536.0), 1);
}

TEST(ViewProjection, InitTurnsTheBorderOffBeforeTheProjectionReadsIt) {
    ViewRecorder hooks;
    View view;
    view.SetRenderer(&hooks);
    view.SetViewport(RenderViewport{320, 200, 0, 0, 320, 200});
    view.SetWarpBorder(1);
    hooks.calls.clear();
    view.Init();
    // Init makes exactly one renderer call, turning the border off, and resets the zoom and the
    // last leaf.
    ASSERT_EQ(hooks.calls.size(), 1u);
    EXPECT_EQ(hooks.calls[0], "SetWarpBorder 0");
    EXPECT_EQ(view.warpBorder, 0);
    EXPECT_EQ(view.lastLeaf, -1);
    EXPECT_FLOAT_EQ(view.invZoom, 1.0f);
}

TEST(ViewProjection, CameraAndRenderCallTheViewsRendererInOrder) {
    ViewRecorder hooks;
    // Another renderer draws: the view still asks only the one it was given.
    ViewRecorder other;
    // The guard makes other the drawing renderer for this test, to show the view ignores it.
    RendererGuard guard(&other);
    View view;
    uint16_t pixels[4];
    view.SetViewport(RenderViewport{640, 480, 10, 20, 320, 200, pixels, 1280});
    view.SetMotionBlur(1);
    view.SetRenderer(&hooks);
    hooks.calls.clear();
    const uint16_t angles[3] = {1, 2, 3};
    view.SetCamera(Vector3{1, 2, 3}, angles);
    // An empty level, whatever an earlier test loaded.
    int32_t* const counts[] = {&gWorldValid,     &gWorldModelCount, &gWorldNodeCount,
                               &gWorldLeafCount, &gWorldFaceCount,  &gWorldFaceIdCount};
    int32_t saved[std::size(counts)];
    for (size_t i = 0; i < std::size(counts); ++i) {
        saved[i] = *counts[i];
        *counts[i] = 0;
    }
    view.Render();
    gWorldValid = 1;
    // Two renders, the first with the world marked invalid. The expected list holds a single walk,
    // so only one of them reaches it.
    view.Render();
    for (size_t i = 0; i < std::size(counts); ++i) *counts[i] = saved[i];
    const std::vector<std::string> expected = {
            "SetReducedQuality 0", "SetWarpBorder 0", "SetMotionBlur 1", "SetViewport 640 480 10 20 320 200 1280",
            // The walk, on the view's renderer (an empty level).
            "SetTranslucency 1", "SetCamera", "SetSkyEnabled 0", "BeginWorld 0", "DrawFaces", "EndWorld"};
    EXPECT_EQ(hooks.calls, expected);
    EXPECT_TRUE(other.calls.empty());
    // The camera angles and position are stored as given.
    EXPECT_EQ(view.cameraAngles[2], 3);
    EXPECT_FLOAT_EQ(view.cameraPosition.z, 3.0f);
}

TEST(ViewLevelOfDetail, Thresholds) {
    auto view = MakeView(320, 200);
    SavedGlobal<int32_t> savedCount{gWorldFaceCount};
    gWorldFaceCount = 1;
    // |d|^2 = 65536, so with zoom 1 the scaled distance is the axis scale.
    gFaceExtents[0].centre[0] = 256.0f;
    gFaceExtents[0].centre[1] = 0.0f;
    gFaceExtents[0].centre[2] = 0.0f;
    struct Case {
        float scale;
        int32_t mip;
    } cases[] = {{0.0f, 0},  {0.99f, 0}, {1.0f, 1},    {3.99f, 1}, {4.0f, 2},
                 {15.9f, 2}, {16.0f, 3}, {1000.0f, 3}, {NAN, 0}};
    // Scales 1, 4 and 16 start mips 1, 2 and 3. NaN falls to 0.
    for (const Case& c : cases) {
        gFaceExtents[0].axisScale = c.scale;
        EXPECT_EQ(view->LevelOfDetail(0), c.mip) << c.scale;
    }
    // Face 1 is past the count of 1, and -1 is negative; both give 0.
    EXPECT_EQ(view->LevelOfDetail(1), 0);
    EXPECT_EQ(view->LevelOfDetail(-1), 0);
}

TEST(ViewFrustum, PlanesHoldTheEyeAndBoxesThatProjectInsidePass) {
    struct Config {
        int32_t border;
        float zoom;
        uint16_t yaw, pitch, roll;
    } configs[] = {{0, 1.0f, 0, 0, 0}, {1, 1.0f, 5000, 60000, 0}, {0, 2.5f, 30000, 3000, 1200}, {1, 1.7f, 12345, 0, 0}};
    ViewRecorder hooks;
    std::mt19937 rng(14);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    for (const Config& c : configs) {
        View view;
        view.SetRenderer(&hooks);
        view.SetViewport(RenderViewport{320, 240, 0, 0, 320, 240});
        view.SetWarpBorder(c.border);
        view.SetZoom(c.zoom);
        const uint16_t angles[3] = {c.pitch, c.roll, c.yaw};
        const Vector3 eye{100, -50, 30};
        view.SetCamera(eye, angles);
        for (const FrustumPlane& p : view.frustum) {
            // Each plane passes exactly through the eye. The test uses equality, not a tolerance.
            EXPECT_EQ(p.distance, Dot(eye, Vector3{p.normal[0], p.normal[1], p.normal[2]}));
        }
        int inside = 0;
        int outsideSide = 0;
        for (int i = 0; i < 20000; ++i) {
            // Centres and half-sizes are whole numbers, so the int16_t box matches the float
            // corners exactly.
            const float centre[3] = {std::round(eye.x + 2000 * unit(rng)), std::round(eye.y + 2000 * unit(rng)),
                                     std::round(eye.z + 2000 * unit(rng))};
            const float half = std::round(5 + 100 * std::fabs(unit(rng)));
            const float mins[3] = {centre[0] - half, centre[1] - half, centre[2] - half};
            const float maxs[3] = {centre[0] + half, centre[1] + half, centre[2] + half};
            int16_t box[6];
            for (int a = 0; a < 3; ++a) {
                box[a] = static_cast<int16_t>(mins[a]);
                box[3 + a] = static_cast<int16_t>(maxs[a]);
            }
            uint32_t orCode = 0;
            uint32_t andCode = 0xff;
            bool far = true;
            for (int k = 0; k < 8; ++k) {
                ProjectedVertex v;
                view.ProjectPoint(
                        Vector3{k & 1 ? maxs[0] : mins[0], k & 2 ? maxs[1] : mins[1], k & 4 ? maxs[2] : mins[2]}, &v);
                orCode |= v.outcode;
                andCode &= v.outcode;
                // Far means every corner is at least 16 units deep, which keeps out boxes near the
                // eye where side tests are less exact.
                far = far && v.view.z >= 16.0f;
            }
            if (orCode == 0) {
                ++inside;
                // A box whose eight corners all project inside must pass the frustum test.
                EXPECT_TRUE(BoxInView(view, box)) << "box " << i;
            } else if (far && (andCode & (kOutLeft | kOutRight)) != 0) {
                // Wholly beyond a vertical side (with a small margin for rounding).
                ++outsideSide;
                EXPECT_FALSE(BoxInView(view, box)) << "box " << i;
            }
        }
        // Each configuration must produce enough boxes of both kinds to mean something.
        EXPECT_GT(inside, 50);
        EXPECT_GT(outsideSide, 50);
    }
}

TEST(ViewModel, ModelPointsProjectLikeTheWorldPointsTheyStandFor) {
    // A model at its origin with its own angles: each model point projects as
    // the world point its rotation takes it to, under every camera.
    struct Case {
        uint16_t cameraYaw, cameraPitch;
        uint16_t modelAngles[3];
        Vector3 modelPoint, worldOffset;
    } cases[] = {
            {0, 0, {0, 0, 0}, {1, 2, 3}, {1, 2, 3}},
            {6000, 65000, {0, 0, 0}, {-4, 7, 2}, {-4, 7, 2}},
            {0, 0, {0, 0, 16384}, {1, 0, 0}, {0, 1, 0}},
            {3000, 1000, {0, 0, 16384}, {0, 5, 0}, {-5, 0, 0}},
    };
    // The third model angle of 16384 is a quarter turn: it takes (1, 0, 0) to (0, 1, 0) and (0, 5,
    // 0) to (-5, 0, 0).
    const Vector3 origin{40, 300, -20};
    for (const Case& c : cases) {
        auto view = MakeView(320, 200, c.cameraYaw, c.cameraPitch, 0, Vector3{3, -4, 5});
        // ProjectModelPoint is called between BeginModel and EndModel. The world point is
        // projected after EndModel.
        view->BeginModel(origin, c.modelAngles);
        ProjectedVertex model;
        view->ProjectModelPoint(c.modelPoint, &model);
        view->EndModel();
        ProjectedVertex world;
        Vector3 p = origin;
        MultiplyAdd(&p, p, c.worldOffset, 1.0f);
        view->ProjectPoint(p, &world);
        EXPECT_NEAR(model.view.x, world.view.x, 1e-2f) << c.cameraYaw;
        EXPECT_NEAR(model.view.y, world.view.y, 1e-2f) << c.cameraYaw;
        // Depth gets a tighter tolerance than x and y.
        EXPECT_NEAR(model.view.z, world.view.z, 1e-4f) << c.cameraYaw;
    }
}
