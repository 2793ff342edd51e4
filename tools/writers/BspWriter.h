// Writes BSP level files from lump contents: the low-level half of the
// level compiler, used by the tests and the demo data. A version-170 file
// has every lump scrambled with the key.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "world/BspFile.h"
#include "world/BspKey.h"

using BspLumpBytes = std::array<std::string, BSP_LUMP_COUNT>;

// The bytes of an array of plain records.
template <typename T>
std::string LumpOf(const std::vector<T>& records) {
    return std::string(reinterpret_cast<const char*>(records.data()), records.size() * sizeof(T));
}

// A level's contents as records, one member per lump (the two visibility
// sets apart), for the compiler, the test worlds and the benchmarks.
struct BspRecords {
    std::string entities;
    std::vector<BspPlane> planes;
    std::vector<BspVertex> vertexes;
    std::string visibility[2];
    std::vector<BspNode> nodes;
    std::vector<BspTexInfo> texInfos;
    std::vector<BspFace> faces;
    std::string light;
    std::vector<BspClipNode> clipNodes;
    std::vector<BspLeaf> leafs;
    std::vector<uint16_t> faceIds;
    std::vector<BspEdge> edges;
    std::vector<int32_t> faceEdges;
    std::vector<BspModel> models;
};

// Every lump's bytes, in the file's lump order.
BspLumpBytes LumpsOf(const BspRecords& records);

// The inverse of DescrambleLump.
void ScrambleLump(const std::string& key, uint8_t* data, size_t length);

// Header, then lumps 0 to 15 in order, each starting on a 4-byte boundary.
std::string BuildBspFile(const BspLumpBytes& lumps, int32_t version, const std::string& key = kDefaultBspKey);

// Writes BuildBspFile's bytes to a Linux path; false when it cannot.
bool WriteBspFile(const std::string& path, const BspLumpBytes& lumps, int32_t version,
                  const std::string& key = kDefaultBspKey);
