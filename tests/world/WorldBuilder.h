// Small worlds for the tests, built record by record: installed straight
// into the world arrays for the query tests, or turned into lumps for the
// BSP writer for the loader tests.
#pragma once
#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "world/BspFile.h"
#include "world/WorldArrays.h"
#include "writers/BspWriter.h"

class WorldBuilder : public BspRecords {
public:
    static int Leaf(int leaf) { return ~leaf; }

    int AddPlane(float nx, float ny, float nz, float distance) {
        planes.push_back({{nx, ny, nz}, distance, 0});
        return int(planes.size()) - 1;
    }
    int AddNode(int plane, int front, int back) {
        BspNode n = {};
        n.planeIndex = plane;
        n.children[0] = int16_t(front);
        n.children[1] = int16_t(back);
        nodes.push_back(n);
        return int(nodes.size()) - 1;
    }
    int AddClipNode(int plane, int front, int back) {
        clipNodes.push_back({plane, {int16_t(front), int16_t(back)}});
        return int(clipNodes.size()) - 1;
    }
    int AddLeaf(int contents, int vis0 = -1, int vis1 = -1) {
        BspLeaf l = {};
        l.contents = contents;
        l.visOffsets[0] = vis0;
        l.visOffsets[1] = vis1;
        leafs.push_back(l);
        return int(leafs.size()) - 1;
    }
    int AddTexInfo(std::initializer_list<float> s, std::initializer_list<float> t, int texture = 0, int flags = 0) {
        BspTexInfo info = {};
        std::copy(s.begin(), s.end(), info.s);
        std::copy(t.begin(), t.end(), info.t);
        info.textureIndex = texture;
        info.flags = flags;
        texInfos.push_back(info);
        return int(texInfos.size()) - 1;
    }
    // A polygon face over new vertexes, one edge per side, walked in order.
    int AddFace(int plane, int side, const std::vector<std::array<float, 3>>& corners, int texInfo,
                int lightOffset = -1, std::array<uint8_t, 4> styles = {0, 255, 255, 255}) {
        int first = int(vertexes.size());
        for (const auto& c : corners) vertexes.push_back({{c[0], c[1], c[2]}});
        BspFace f = {};
        f.planeIndex = uint16_t(plane);
        f.side = uint16_t(side);
        f.firstFaceEdge = int32_t(faceEdges.size());
        f.edgeCount = uint16_t(corners.size());
        f.texInfo = uint16_t(texInfo);
        std::memcpy(f.styles, styles.data(), 4);
        f.lightOffset = lightOffset;
        for (size_t i = 0; i < corners.size(); ++i) {
            int a = first + int(i);
            int b = first + int((i + 1) % corners.size());
            // Alternate the stored direction so both edge signs are walked.
            if (i % 2 == 0) {
                edges.push_back({{uint16_t(a), uint16_t(b)}});
                faceEdges.push_back(int32_t(edges.size()) - 1);
            } else {
                edges.push_back({{uint16_t(b), uint16_t(a)}});
                faceEdges.push_back(-(int32_t(edges.size()) - 1));
            }
        }
        faces.push_back(f);
        faceIds.push_back(uint16_t(faces.size() - 1));
        return int(faces.size()) - 1;
    }
    void SetHeads(int node, int hull0, int hull1 = -1, int hull2 = -1) {
        if (models.empty()) models.push_back({});
        models[0].headNodes[0] = node;
        models[0].headNodes[1] = hull0;
        models[0].headNodes[2] = hull1;
        models[0].headNodes[3] = hull2;
    }

    // The smallest valid level: a floor plane with one square face, a node
    // with an empty leaf in front and the outside leaf behind, a solid clip
    // hull below the floor.
    static WorldBuilder MinimalLevel() {
        WorldBuilder w;
        int floor = w.AddPlane(0, 0, 1, 0);
        w.AddLeaf(-2);
        int room = w.AddLeaf(-1);
        w.AddNode(floor, Leaf(room), Leaf(0));
        int clip = w.AddClipNode(floor, -1, -2);
        int tex = w.AddTexInfo({1, 0, 0, 0}, {0, 1, 0, 0});
        w.AddFace(floor, 0, {{0, 0, 0}, {0, 64, 0}, {64, 64, 0}, {64, 0, 0}}, tex);
        w.SetHeads(0, clip);
        w.leafs[room].faceIdCount = 1;
        return w;
    }

    // Copies every record into the world arrays.
    void Install() const {
        Fill(gWorldModels, gWorldModelCount, models);
        Fill(gWorldPlanes, gWorldPlaneCount, planes);
        Fill(gWorldNodes, gWorldNodeCount, nodes);
        Fill(gWorldClipNodes, gWorldClipNodeCount, clipNodes);
        Fill(gWorldLeafs, gWorldLeafCount, leafs);
        Fill(gWorldFaces, gWorldFaceCount, faces);
        Fill(gWorldTextures, gWorldTextureCount, texInfos);
        Fill(gWorldVertexes, gWorldVertexCount, vertexes);
        Fill(gWorldEdges, gWorldEdgeCount, edges);
        Fill(gWorldFaceEdges, gWorldFaceEdgeCount, faceEdges);
        Fill(gWorldFaceIds, gWorldFaceIdCount, faceIds);
    }

    BspLumpBytes Lumps() const { return LumpsOf(*this); }

private:
    template <typename T, size_t N>
    static void Fill(T (&array)[N], int32_t& count, const std::vector<T>& records) {
        std::copy(records.begin(), records.end(), array);
        count = int32_t(records.size());
    }
};
