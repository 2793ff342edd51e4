// The view's transform for a model drawn at its own position and angles.
#include "render/View.h"

void View::BeginModel(const Vector3& origin, const uint16_t a[3]) {
    modelOrigin = origin;
    for (int i = 0; i < 3; ++i) modelAngles[i] = a[i];
    // Until EndModel, WorldToView, the frustum planes and LevelOfDetail measure from the model
    // origin.
    position = Vector3{cameraPosition.x - origin.x, cameraPosition.y - origin.y, cameraPosition.z - origin.z};
    Vector3 rm[3];
    Vector3 rv[3];
    RotationRows(modelAngles, rm);
    RotationRows(angles, rv);
    // [Rm | -position] as a 4x4, then the view rows right, up, forward.
    Matrix4 model;
    model.SetIdentity();
    const float* mrows[3] = {&rm[0].x, &rm[1].x, &rm[2].x};
    const float p[3] = {position.x, position.y, position.z};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) model.m[r * 4 + c] = mrows[r][c];
        model.m[r * 4 + 3] = -p[r];
    }
    Matrix4 viewRows;
    viewRows.SetIdentity();
    // Rows 0, 2, 1 of RotationRows are right, up and forward, the same order as viewMatrix, so
    // model points project as world points do.
    const Vector3* order[3] = {&rv[0], &rv[2], &rv[1]};
    for (int r = 0; r < 3; ++r) {
        viewRows.m[r * 4 + 0] = order[r]->x;
        viewRows.m[r * 4 + 1] = order[r]->y;
        viewRows.m[r * 4 + 2] = order[r]->z;
    }
    modelMatrix.Multiply(viewRows, model);
    // The same row scales as viewMatrix, so ProjectModelPoint's result needs only Project's
    // divide.
    modelMatrix.ScaleRows(scaleX, scaleY, invZoom);
}

void View::EndModel() {
    // Must follow each BeginModel before world points are projected again; the camera angles were
    // never changed, so they need no restoring.
    position = cameraPosition;
    modelOrigin = Vector3{};
}

void View::ProjectModelPoint(const Vector3& p, ProjectedVertex* out) const {
    const float* m = modelMatrix.m;
    out->view.Set(m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3], m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7],
                  m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11]);
    ProjectViewVertex(out);
}
