// The visible-face walk: once per view, the faces of the world that the
// camera's visible set, the frustum and the face sides let through, handed
// to the view's renderer from the farthest to the nearest under rising
// surface keys (6 upward; 0 to 5 are the sky box's).
#pragma once
#include <cstdint>

class View;

extern View* gWalkView;
extern int32_t gDrawnFaceCount; // the next surface key
extern int32_t gAcceptMask;

void WalkVisibleFaces(View* view);
void WalkBspModel(int32_t model);
// 1 when the level has visibility data and the leaf has a row within it.
int32_t HasVisibilityData(int32_t leaf);
void DecompressLeafVisibility(int32_t leaf);
int32_t MarkVisibleAncestors(int32_t node);
void MarkFrustumFaces(int32_t node);
void WalkNodesBackToFront(int32_t node);
void EmitNodeFaces(int32_t node, int32_t side);
int32_t EmitFace(int32_t face);
