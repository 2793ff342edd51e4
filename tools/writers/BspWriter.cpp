/*
 * Turns a level's contents into the bytes of a BSP file. LumpsOf serialises the records into one
 * byte string per lump, BuildBspFile lays those after a header and scrambles each lump when the
 * version asks for it, and WriteBspFile puts the result on disk. ScrambleLump restarts its
 * keystream for every lump, so each lump can be descrambled on its own.
 */
#include "writers/BspWriter.h"

#include <cstdio>
#include <cstring>

#include "world/BspScramble.h"

void ScrambleLump(const std::string& key, uint8_t* data, size_t length) {
    uint8_t stream[BSP_KEYSTREAM_LENGTH];
    BuildBspKeystream(key, stream);
    uint8_t previousPlain = 0;
    for (size_t i = 0; i < length; ++i) {
        uint8_t plain = data[i];
        // Each byte is XORed with the keystream byte at i modulo its length and with the previous
        // plain byte (0 for the first). For plain bytes 0x10, 0x20 and stream bytes s0, s1 the
        // output is 0x10^s0, then 0x20^s1^0x10.
        data[i] = static_cast<uint8_t>(plain ^ stream[i % BSP_KEYSTREAM_LENGTH] ^ previousPlain);
        previousPlain = plain;
    }
}

std::string BuildBspFile(const BspLumpBytes& lumps, int32_t version, const std::string& key) {
    BspHeader header = {};
    header.version = version;
    std::string body;
    size_t offset = sizeof(BspHeader);
    // Padding is counted from the file's start, so each lump begins at a file offset that is a
    // multiple of 4. A 10-byte lump ending at offset 70 is followed by 2 zero bytes.
    for (int i = 0; i < BSP_LUMP_COUNT; ++i) {
        while ((offset + body.size()) % 4) body.push_back(0);
        // A copy, so scrambling leaves the caller's lumps untouched.
        std::string lump = lumps[i];
        if (version == BSP_VERSION_SCRAMBLED) ScrambleLump(key, reinterpret_cast<uint8_t*>(lump.data()), lump.size());
        // The offset is taken after padding. The length is the unpadded size, and an empty lump
        // still gets an offset.
        header.lumps[i].offset = int32_t(offset + body.size());
        header.lumps[i].length = int32_t(lump.size());
        body += lump;
    }
    std::string file(sizeof header, '\0');
    std::memcpy(file.data(), &header, sizeof header);
    return file + body;
}

bool WriteBspFile(const std::string& path, const BspLumpBytes& lumps, int32_t version, const std::string& key) {
    std::string bytes = BuildBspFile(lumps, version, key);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose is checked too, since buffered bytes may only fail to reach the file when it closes.
    return std::fclose(f) == 0 && ok;
}

// The entities, light and visibility strings go in as they are, and every other member goes in as
// raw record bytes through LumpOf. Lumps not named here stay empty.
BspLumpBytes LumpsOf(const BspRecords& r) {
    BspLumpBytes l;
    l[LUMP_ENTITIES] = r.entities;
    l[LUMP_PLANES] = LumpOf(r.planes);
    l[LUMP_VERTEXES] = LumpOf(r.vertexes);
    l[LUMP_VISIBILITY_0] = r.visibility[0];
    l[LUMP_NODES] = LumpOf(r.nodes);
    l[LUMP_TEXINFO] = LumpOf(r.texInfos);
    l[LUMP_FACES] = LumpOf(r.faces);
    l[LUMP_LIGHTING] = r.light;
    l[LUMP_CLIPNODES] = LumpOf(r.clipNodes);
    l[LUMP_LEAFS] = LumpOf(r.leafs);
    l[LUMP_FACE_IDS] = LumpOf(r.faceIds);
    l[LUMP_EDGES] = LumpOf(r.edges);
    l[LUMP_FACE_EDGES] = LumpOf(r.faceEdges);
    l[LUMP_MODELS] = LumpOf(r.models);
    l[LUMP_VISIBILITY_1] = r.visibility[1];
    return l;
}
