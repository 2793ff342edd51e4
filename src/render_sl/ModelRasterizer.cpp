/*
 * Clips and fills model polygons into the 16-bit target with a depth test. ClipModelPolygon drops
 * any polygon with a vertex behind the viewer. It then clips against each screen side set in
 * orCode, alternating between two static lists and taking new vertices from a static pool, so its
 * result holds only until the next call. RasterizeModelTriangle splits the edges into left and
 * right lists by direction and walks rows down both sides. Along each span it interpolates depth,
 * shade and skin coordinates, writing a pixel where it is not behind the depth buffer.
 */
#include "render_sl/ModelRasterizer.h"

#include <algorithm>
#include <cmath>

#include "render/Renderer.h"
#include "render/View.h"
#include "render_sl/EdgeTable.h"
#include "render_sl/ShadeTables.h"
#include "render_sl/SpanRoutines.h"

namespace {

ModelVertex gModelClipCreated[kModelClipVertices];
ModelVertex* gModelClipLists[2][kClipListEntries];

int32_t Lerp(int32_t from, int32_t to, float t) { return from + int32_t(float(to - from) * t); }

struct ModelEdge {
    int32_t row = 0;
    int32_t endRow = 0; // exclusive
    int32_t x = 0;      // 16.16
    int32_t dx = 0;
    int32_t depth = 0;
    int32_t depthStep = 0;
    int32_t shade = 0; // 16.16
    int32_t shadeStep = 0;
    // Skin coordinates run to 65535, past what 16.16 holds in 32 bits.
    int64_t s = 0; // 16.16
    int64_t sStep = 0;
    int64_t t = 0; // 16.16
    int64_t tStep = 0;

    void Step() {
        x += dx;
        depth += depthStep;
        shade += shadeStep;
        s += sStep;
        t += tStep;
    }
};

// Rounds under the current mode and saturates at plus or minus (2^31 - 1) instead of overflowing.
int32_t RoundStep(double v) { return int32_t(std::clamp(std::nearbyint(v), -2147483647.0, 2147483647.0)); }

// Builds the edge from top to bottom; false when it covers no row.
bool MakeEdge(const ModelVertex& top, const ModelVertex& bottom, ModelEdge* e) {
    // Top row inclusive and bottom row exclusive, as in the edge table.
    e->row = CeilFixed16(top.p.screenY);
    e->endRow = CeilFixed16(bottom.p.screenY);
    if (e->row >= e->endRow) return false;
    // r is the fraction of the edge per row. For a 4-row edge (spanY 0x40000) r is 0.25 and fixedR
    // is 16384, so shade 0 to 8 steps 131072, which is 2.0 per row.
    const double r = 65536.0 / (double(bottom.p.screenY) - double(top.p.screenY)); // per row
    const int32_t fixedR = RoundStep(r * 65536.0);
    e->x = top.p.screenX;
    e->dx = RoundStep((double(bottom.p.screenX) - top.p.screenX) * r);
    e->depth = top.depth;
    e->depthStep = RoundStep(double(bottom.depth - top.depth) * r);
    e->shade = top.shade * 65536;
    e->shadeStep = int32_t(int64_t(bottom.shade - top.shade) * fixedR);
    e->s = int64_t(top.s) * 65536;
    e->sStep = int64_t(bottom.s - top.s) * fixedR;
    e->t = int64_t(top.t) * 65536;
    e->tStep = int64_t(bottom.t - top.t) * fixedR;
    return true;
}

} // namespace

int32_t ClipModelPolygon(const View& view, int32_t n, ModelVertex* const* in, uint32_t orCode,
                         ModelVertex* const** out) {
    if (n < 3 || n > kClipListEntries) return 0;
    for (int32_t i = 0; i < n; ++i) {
        // There is no near-plane clip here, so a single vertex behind drops the whole polygon.
        if (in[i]->p.outcode & kOutBehind) return 0;
    }
    int32_t created = 0;
    int32_t list = 0;
    ModelVertex* const* current = in;
    // Sides are taken one at a time, shifting from kOutLeft up to kOutBottom.
    for (uint32_t bit = kOutLeft; bit <= kOutBottom; bit <<= 1) {
        if (!(orCode & bit)) continue;
        // Output alternates between the two lists, so a pass never overwrites the list it is
        // reading. The first input is the caller's list.
        ModelVertex** next = gModelClipLists[list];
        int32_t count = 0;
        for (int32_t i = 0; i < n; ++i) {
            ModelVertex* prev = current[i == 0 ? n - 1 : i - 1];
            ModelVertex* cur = current[i];
            const bool prevInside = (prev->p.outcode & bit) == 0;
            const bool curInside = (cur->p.outcode & bit) == 0;
            // Sutherland-Hodgman: each inside vertex is kept, and a crossing edge adds its
            // intersection point.
            if (prevInside) {
                if (count >= kClipListEntries) return 0;
                next[count++] = prev;
            }
            if (prevInside == curInside) continue;
            if (created >= kModelClipVertices || count >= kClipListEntries) return 0;
            const ModelVertex* a = prevInside ? prev : cur;
            const ModelVertex* b = prevInside ? cur : prev;
            const float dIn = SideDistance(bit, a->p.view, view.slopeX, view.slopeY);
            const float dOut = SideDistance(bit, b->p.view, view.slopeX, view.slopeY);
            // t is where the signed distance reaches zero going from inside to outside. For
            // example, dIn 3 and dOut -1 give 0.75. A zero denominator gives t = 0, the inside
            // vertex.
            const float t = std::clamp(dIn - dOut != 0.0f ? dIn / (dIn - dOut) : 0.0f, 0.0f, 1.0f);
            ModelVertex* v = &gModelClipCreated[created++];
            v->p.view.Set(a->p.view.x + (b->p.view.x - a->p.view.x) * t, a->p.view.y + (b->p.view.y - a->p.view.y) * t,
                          a->p.view.z + (b->p.view.z - a->p.view.z) * t);
            view.ProjectViewVertex(&v->p);
            v->p.outcode = uint8_t(v->p.outcode & ~bit); // on the plane just clipped
            v->s = Lerp(a->s, b->s, t);
            v->t = Lerp(a->t, b->t, t);
            v->shade = Lerp(a->shade, b->shade, t);
            next[count++] = v;
        }
        // Fewer than three vertices left means nothing of the polygon is inside.
        if (count < 3) return 0;
        current = next;
        n = count;
        list ^= 1;
    }
    *out = current;
    return n;
}

void RasterizeModelTriangle(int32_t n, ModelVertex* const* v, const ModelSkin& skin) {
    auto* target = static_cast<uint16_t*>(gRenderViewport.target);
    if (n < 3 || n > kClipListEntries || !target || !gRenderDepthBuffer || gRenderDepthPitch <= 0) return;
    if (!skin.pixels || skin.width <= 0 || skin.height <= 0) return;
    const int32_t width = std::min(gRenderViewport.viewWidth, gRenderDepthPitch / 2);
    const int32_t height = gRenderViewport.viewHeight;
    ModelEdge left[kClipListEntries];
    ModelEdge right[kClipListEntries];
    int32_t leftCount = 0;
    int32_t rightCount = 0;
    for (int32_t i = 0; i < n; ++i) {
        const ModelVertex& a = *v[i == 0 ? n - 1 : i - 1];
        const ModelVertex& b = *v[i];
        if (a.p.screenY == b.p.screenY) continue;
        const bool down = b.p.screenY > a.p.screenY;
        ModelEdge e;
        if (!MakeEdge(down ? a : b, down ? b : a, &e)) continue;
        // Downward edges form the right side and upward edges the left, matching clockwise screen
        // winding.
        ModelEdge* list = down ? right : left;
        int32_t& count = down ? rightCount : leftCount;
        int32_t at = count++;
        // Insertion keeps each side ordered by start row, with equal rows left in edge order.
        while (at > 0 && list[at - 1].row > e.row) {
            list[at] = list[at - 1];
            --at;
        }
        list[at] = e;
    }
    if (leftCount == 0 || rightCount == 0) return;
    // With clockwise winding the right side must start to the right of the left side. The reverse
    // means the back of the triangle is facing.
    if (right[0].x < left[0].x || (right[0].x == left[0].x && right[0].dx < left[0].dx)) return; // faces away

    int32_t li = 0;
    int32_t ri = 0;
    ModelEdge L = left[0];
    ModelEdge R = right[0];
    const int32_t pitch = gRenderViewport.pitch / 2;
    const int32_t depthPitch = gRenderDepthPitch / 2;
    for (int32_t y = L.row;; ++y) {
        if (y >= 0 && y < height) {
            const int32_t x0 = L.x >> 16;
            const int32_t x1 = R.x >> 16;
            // Integer parts of the two sides bound the span, from x0 up to x1 - 1.
            const int32_t count = x1 - x0;
            if (count > 0) {
                // Per-pixel steps come from dividing each side difference by the pixel count,
                // rounding toward zero.
                const int32_t dDepth = (R.depth - L.depth) / count;
                const int32_t dShade = (R.shade - L.shade) / count;
                const int64_t dS = (R.s - L.s) / count;
                const int64_t dT = (R.t - L.t) / count;
                int32_t depth = L.depth;
                int32_t shade = L.shade;
                int64_t s = L.s;
                int64_t t = L.t;
                uint16_t* row = target + int64_t(y) * pitch;
                uint16_t* zrow = gRenderDepthBuffer + int64_t(y) * depthPitch;
                for (int32_t x = x0; x < x1; ++x, depth += dDepth, shade += dShade, s += dS, t += dT) {
                    // Columns outside the view still advance the interpolants, so visible pixels
                    // keep their values.
                    if (x < 0 || x >= width) continue;
                    const int32_t z = std::clamp(depth, 0, 65535);
                    // Larger depth is nearer, so a pixel is drawn unless the buffer holds a
                    // greater one. Equal depth overwrites.
                    if (zrow[x] > z) continue;
                    zrow[x] = uint16_t(z);
                    const int64_t ts = std::clamp<int64_t>(s >> 16, 0, skin.width - 1);
                    const int64_t tt = std::clamp<int64_t>(t >> 16, 0, skin.height - 1);
                    const uint8_t texel = skin.pixels[int64_t(tt) * skin.width + ts];
                    // shade is 16.16, so >> 19 divides the whole shade by 8. For example, shade
                    // 100 gives level 12, clamped to the table.
                    const int32_t level = std::clamp(shade >> 19, 0, kModelShadeLevels - 1);
                    row[x] = gModelShade16[texel * kModelShadeLevels + level];
                }
            }
        }
        // One row down on both sides; a finished edge gives way to the next.
        if (y + 1 >= L.endRow) {
            // When either side runs out of edges, the polygon is finished.
            if (++li >= leftCount) break;
            L = left[li];
        } else {
            L.Step();
        }
        if (y + 1 >= R.endRow) {
            if (++ri >= rightCount) break;
            R = right[ri];
        } else {
            R.Step();
        }
        // Rows below the view are never walked.
        if (y + 1 >= height) break;
    }
}
