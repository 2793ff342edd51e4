// The outline of a face as it walks its edges: a face edge that is 0 or
// positive runs from the first vertex of its edge, a negative one from
// the second vertex of edge -e. Trusts the indexes the loader checked.
#pragma once
#include <cstdint>

#include "world/WorldArrays.h"

// The start and end vertex of face edge fe as the face walks it.
inline void FaceEdgeVertices(int32_t fe, const float*& a, const float*& b) {
    const BspEdge& e = gWorldEdges[fe >= 0 ? fe : -fe];
    const int first = fe >= 0 ? 0 : 1;
    a = gWorldVertexes[e.v[first]].p;
    b = gWorldVertexes[e.v[1 - first]].p;
}
