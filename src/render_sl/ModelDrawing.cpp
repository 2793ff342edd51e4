// A model drawn by the software renderer: its vertices for the frame
// record, projected from the model's own position and angles, its
// triangles clipped and rasterised through the depth buffer.
#include <algorithm>
#include <vector>

#include "models/AliasModel.h"
#include "render/View.h"
#include "render_sl/ModelRasterizer.h"
#include "render_sl/RendererSL.h"
#include "world/Entity.h"

void RendererSL::DrawModel(const Vector3* position, const uint16_t* angles, const AliasModel* model,
                           const ModelFrameInfo* frame, int32_t skin) {
    View* view = gRenderCamera;
    if (!view || !position || !angles || !model || !frame || !drawable_) return;
    // The model's placement is set before any ProjectModelPoint. Every path past the first check
    // reaches EndModel below.
    view->BeginModel(*position, angles);
    const int32_t vertexCount = model->GetVertexCount();
    ModelSkin skinPixels;
    skinPixels.pixels = model->GetSkinPixels(SkinFrameRef{skin, 0});
    skinPixels.width = model->skinWidth;
    skinPixels.height = model->skinHeight;
    // Three floats per vertex, filled by LerpVertices for this frame.
    std::vector<float> points(size_t(std::max(vertexCount, 0)) * 3);
    std::vector<uint8_t> shades(size_t(std::max(vertexCount, 0)));
    const ModelTriangle* triangles = model->GetTriangles();
    const uint16_t* coords = model->GetSkinCoords();
    // If anything is missing or either lerp fails, nothing is drawn, but EndModel still runs.
    if (vertexCount > 0 && skinPixels.pixels && triangles && coords && model->LerpVertices(points.data(), *frame) &&
        model->LerpShade(shades.data(), *frame)) {
        ModelVertex corners[3];
        ModelVertex* list[3] = {&corners[0], &corners[1], &corners[2]};
        for (int32_t i = 0; i < model->GetTriangleCount(); ++i) {
            const ModelTriangle& tri = triangles[i];
            uint32_t orCode = 0;
            // As with faces, a bit shared by all three corners rejects the triangle, and any set
            // bit sends it to the clipper.
            uint32_t andCode = 0xff;
            bool valid = true;
            for (int k = 0; k < 3 && valid; ++k) {
                const int32_t vi = tri.vertex[k];
                const int32_t ci = tri.texCoord[k];
                // A triangle naming an index past the vertex or coordinate count is skipped.
                if (vi >= vertexCount || ci >= model->texCoordCount) {
                    valid = false;
                    break;
                }
                const float* p = &points[size_t(vi) * 3];
                view->ProjectModelPoint(Vector3{p[0], p[1], p[2]}, &corners[k].p);
                corners[k].shade = shades[size_t(vi)];
                corners[k].s = coords[size_t(ci) * 2];
                corners[k].t = coords[size_t(ci) * 2 + 1];
                orCode |= corners[k].p.outcode;
                andCode &= corners[k].p.outcode;
            }
            if (!valid || andCode != 0) continue;
            ModelVertex* const* polygon = list;
            int32_t n = 3;
            if (orCode != 0) {
                n = ClipModelPolygon(*view, 3, list, orCode, &polygon);
                if (n == 0) continue;
            }
            // Depth is 65536 / z, so z = 2 gives 32768. Nearer points get larger values, which the
            // rasterizer keeps.
            for (int32_t k = 0; k < n; ++k) {
                const float z = polygon[k]->p.view.z;
                // Depths past the buffer's range are held at its ends.
                polygon[k]->depth = z > 1.0f ? int32_t(65536.0f / z) : 65535;
            }
            // After clipping the polygon may have more than three corners.
            RasterizeModelTriangle(n, polygon, skinPixels);
        }
    }
    view->EndModel();
}
