/*
 * Loads a level into the global world arrays. It reads the header, then the lumps from two tables
 * through ReadLump, with the visibility lump between them, then the entity text; it runs the
 * checks and finally searches the texture directories for the kel file. ReadLump descrambles
 * according to gWorldScrambled and gScrambleKey, both set by the latest Load, so a later
 * LoadVisibility reads the same way. A level that fails a check is still parsed and still opens
 * its kel file, but skips the resource hooks and returns 0.
 */
#include "world/BspWorld.h"

#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "core/Report.h"
#include "core/StrDup.h"
#include "os/Path.h"
#include "world/BspScramble.h"
#include "world/EntityDef.h"
#include "world/KelFile.h"
#include "world/WorldArrays.h"
#include "world/WorldLoadHooks.h"

namespace {

// Replaced at the start of every Load; ReadLump uses it only when gWorldScrambled is set.
std::string gScrambleKey;

constexpr int kKelNameSize = 100;

// A lump read into one world array, with its count.
struct LumpTarget {
    int lump;
    void* array;
    unsigned recordSize;
    unsigned capacity;
    int32_t* count;
};

// The leafs are read in this first table so that LoadVisibility, which runs next, can check their
// offsets.
const LumpTarget kLumpsBeforeVisibility[] = {
        {LUMP_MODELS, gWorldModels, sizeof(BspModel), MAX_WORLD_MODELS, &gWorldModelCount},
        {LUMP_PLANES, gWorldPlanes, sizeof(BspPlane), MAX_WORLD_PLANES, &gWorldPlaneCount},
        {LUMP_NODES, gWorldNodes, sizeof(BspNode), MAX_WORLD_NODES, &gWorldNodeCount},
        {LUMP_CLIPNODES, gWorldClipNodes, sizeof(BspClipNode), MAX_WORLD_CLIPNODES, &gWorldClipNodeCount},
        {LUMP_LEAFS, gWorldLeafs, sizeof(BspLeaf), MAX_WORLD_LEAFS, &gWorldLeafCount},
        {LUMP_FACES, gWorldFaces, sizeof(BspFace), MAX_WORLD_FACES, &gWorldFaceCount},
};

// Lighting has a record size of 1, so its count is a byte count.
const LumpTarget kLumpsAfterVisibility[] = {
        {LUMP_TEXINFO, gWorldTextures, sizeof(BspTexInfo), MAX_WORLD_TEXTURES, &gWorldTextureCount},
        {LUMP_FACE_IDS, gWorldFaceIds, sizeof(uint16_t), MAX_WORLD_FACE_IDS, &gWorldFaceIdCount},
        {LUMP_VERTEXES, gWorldVertexes, sizeof(BspVertex), MAX_WORLD_VERTEXES, &gWorldVertexCount},
        {LUMP_EDGES, gWorldEdges, sizeof(BspEdge), MAX_WORLD_EDGES, &gWorldEdgeCount},
        {LUMP_FACE_EDGES, gWorldFaceEdges, sizeof(int32_t), MAX_WORLD_FACE_EDGES, &gWorldFaceEdgeCount},
        {LUMP_LIGHTING, gWorldLightData, 1, MAX_WORLD_LIGHT_DATA, &gWorldLightDataSize},
};

// The eleven arrays a usable level needs at least one record of.
const int32_t* const kRequiredCounts[] = {
        &gWorldModelCount,  &gWorldPlaneCount, &gWorldNodeCount,     &gWorldClipNodeCount,
        &gWorldLeafCount,   &gWorldFaceCount,  &gWorldTextureCount,  &gWorldFaceIdCount,
        &gWorldVertexCount, &gWorldEdgeCount,  &gWorldFaceEdgeCount,
};

bool ReadHeader(FILE* file, BspHeader& header) { return std::fread(&header, 1, sizeof header, file) == sizeof header; }

void ReadLumps(FILE* file, const BspHeader& header, const LumpTarget* targets, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        // A failed lump stores -1 as its count. CountsAllPositive rejects that, and a light data
        // size of -1 turns lighting off.
        const LumpTarget& t = targets[i];
        *t.count = BspWorld::ReadLump(file, &header.lumps[t.lump], t.array, t.recordSize, t.capacity);
    }
}

// Why a level that did not open cannot be read. A missing file gets no
// line of its own: the caller says the level was not found.
void ReportUnopened(const char* name) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status st = fs::status(os::ResolvePath(name), ec);
    // A missing file is left for the caller to report. The type none means the status query itself
    // failed, so the error code's message is shown.
    if (st.type() == fs::file_type::not_found) return;
    if (st.type() == fs::file_type::none)
        Report("Level %s: cannot be read (%s)", name, ec.message().c_str());
    else if (st.type() != fs::file_type::regular)
        Report("Level %s: not a regular file", name);
    else
        Report("Level %s: cannot be opened", name);
}

bool CountsAllPositive() {
    for (const int32_t* count : kRequiredCounts)
        if (*count <= 0) return false;
    return true;
}

} // namespace

BspWorld::BspWorld() { gWorldValid = 0; }
BspWorld::~BspWorld() {}

void BspWorld::SetScrambleKey(const std::string& key) { gScrambleKey = key; }

int BspWorld::ReadLump(FILE* file, const BspLump* lump, void* destination, unsigned recordSize, unsigned capacity) {
    uint32_t length = static_cast<uint32_t>(lump->length);
    if (recordSize == 0) return -1;
    // The product is taken in 64 bits so it cannot wrap. For example, 180000 face edges × 4 bytes
    // fits easily.
    if (uint64_t(length) > uint64_t(capacity) * recordSize) return -1;
    // With a record size of 20, a length of 60 gives 3 records and a length of 61 gives -1.
    if (length % recordSize != 0) return -1;
    if (lump->offset < 0 || std::fseek(file, lump->offset, SEEK_SET) != 0) return -1;
    if (std::fread(destination, 1, length, file) != length) return -1;
    if (gWorldScrambled) DescrambleLump(gScrambleKey, static_cast<uint8_t*>(destination), int(length));
    return int(length / recordSize);
}

int BspWorld::LoadVisibility() {
    if (!gWorldFileName) return 0;
    FILE* file = os::OpenFile(gWorldFileName, "rb");
    if (!file) return 0;
    BspHeader header;
    int32_t size = -1;
    std::unique_ptr<uint8_t[]> data;
    if (ReadHeader(file, header)) {
        // The lump is chosen by the current set: lump 15 for set 1, lump 4 otherwise.
        const BspLump& lump = header.lumps[gVisibilitySet == 1 ? LUMP_VISIBILITY_1 : LUMP_VISIBILITY_0];
        uint32_t length = static_cast<uint32_t>(lump.length);
        if (length <= MAX_WORLD_PVS_DATA) {
            // At least one byte is allocated, so an empty lump still gets a buffer; ReadLump
            // returns 0 for it.
            data.reset(new uint8_t[length ? length : 1]);
            size = ReadLump(file, &lump, data.get(), 1, MAX_WORLD_PVS_DATA);
        }
    }
    std::fclose(file);
    if (size < 0) return 0;
    // The offsets are checked only once leafs exist. Every failure returns before the memcpy, so
    // the old visibility data stays intact.
    if (gWorldLeafCount > 0 && !VisibilityOffsetsFit(gVisibilitySet, size)) return 0;
    std::memcpy(gWorldPvsData, data.get(), size_t(size));
    gWorldPvsDataSize = size;
    return 1;
}

void BspWorld::SelectVisibilitySet(int set) {
    // Normalised first: 5 becomes 1, so it compares equal to set 1 and causes no reload.
    set = set != 0 ? 1 : 0;
    if (set == gVisibilitySet) return;
    int previous = gVisibilitySet;
    gVisibilitySet = set;
    if (!LoadVisibility()) {
        Report("Visibility set %d cannot be loaded, set %d stays", set, previous);
        // Since a failed load left gWorldPvsData untouched, restoring the number keeps the set
        // number and the data matching.
        gVisibilitySet = previous;
        return;
    }
    gVisibilityChanged = 1;
}

int BspWorld::GetVisibilitySet() { return gVisibilitySet; }

int BspWorld::Load(const char* fileName, const BspLoadInputs& inputs) {
    gWorldValid = 0;
    gVisibilityChanged = 1;
    SetScrambleKey(inputs.key);

    // The copy is made before the old name is freed, so a call that passes gWorldFileName itself
    // still works.
    char* copy = StrDup(fileName);
    delete[] gWorldFileName;
    gWorldFileName = copy;
    if (!gWorldFileName) return 0;

    FILE* file = os::OpenFile(gWorldFileName, "rb");
    if (!file) {
        ReportUnopened(gWorldFileName);
        return 0;
    }
    BspHeader header;
    if (!ReadHeader(file, header)) {
        Report("Level %s: header shorter than %d bytes", gWorldFileName, int(sizeof(BspHeader)));
        std::fclose(file);
        return 0;
    }
    // This is set before any lump is read, because ReadLump consults it.
    gWorldScrambled = header.version == BSP_VERSION_SCRAMBLED ? 1 : 0;

    ReadLumps(file, header, kLumpsBeforeVisibility, std::size(kLumpsBeforeVisibility));
    // A visibility read that fails during this load leaves the size at -1; the check further down
    // treats that as 0 bytes.
    gWorldPvsDataSize = -1; // absent unless this level's lump reads
    LoadVisibility();
    ReadLumps(file, header, kLumpsAfterVisibility, std::size(kLumpsAfterVisibility));

    std::unique_ptr<char[]> text(new char[MAX_ENTITY_TEXT + 1]);
    int textLength = ReadLump(file, &header.lumps[LUMP_ENTITIES], text.get(), 1, MAX_ENTITY_TEXT);
    // A failed read (-1) leaves empty, terminated text.
    text[textLength > 0 ? textLength : 0] = 0;
    std::fclose(file);

    bool valid = CountsAllPositive();
    if (!valid) Report("Level %s: a required lump is empty or failed to read", gWorldFileName);
    // The checks short-circuit, so only the first one that fails writes its report.
    valid = valid && ValidateLumps();
    int32_t pvsSize = gWorldPvsDataSize > 0 ? gWorldPvsDataSize : 0;
    valid = valid && VisibilityOffsetsFit(gVisibilitySet, pvsSize);

    // Entities are parsed, and GL model textures created, even for an invalid level.
    ParseEntities(text.get());
    if (valid) gWorldLoadHooks.loadEntityResources();
    if (gWorldLoadHooks.rendererIsGL()) gWorldLoadHooks.createModelTextures();
    if (valid) {
        ComputeAllFaceExtents();
        DropBadLightMaps();
    }

    char kelName[kKelNameSize] = "kel.kel";
    EntityDef* world = FindEntityDef("worldspawn", nullptr);
    // The default name stays unless worldspawn has a kel key; GetString is bounded by the buffer.
    if (world && world->GetValue("kel")) world->GetString("kel", kelName, sizeof kelName);
    gWorldLoadHooks.readWorldspawnColors();

    bool kelOpen = false;
    // Where it was looked for, as the file system has it, for the box.
    std::string tried;
    // The first directory whose kel file opens wins. Each failure adds the normalised path to the
    // error text: absolute when absolute() succeeds, otherwise as resolved.
    for (const std::string& dir : inputs.textureDirs) {
        std::string path = dir + kelName;
        if (OpenKelFile(path.c_str())) {
            kelOpen = true;
            break;
        }
        std::error_code error;
        const std::filesystem::path resolved = os::ResolvePath(path);
        const std::filesystem::path absolute = std::filesystem::absolute(resolved, error);
        tried += "\n" + (error ? resolved : absolute).lexically_normal().string();
    }
    // A missing kel file returns 0 even for an otherwise valid level; gWorldValid is still 0 from
    // the start of Load.
    if (!kelOpen) {
        const std::string message = std::string("Cannot initialize kel ") + kelName;
        Report("%s", message.c_str());
        gWorldLoadHooks.showError("Error", (message + tried).c_str());
        return 0;
    }
    // This check needs the texture count from the kel header, so it can only run after the file is
    // open.
    valid = valid && TextureIndexesFit(gKelHeader.textureCount);

    if (valid) gWorldLoadHooks.loadSky();
    gWorldValid = valid ? 1 : 0;
    // Runs for valid and invalid levels alike. A size of 0 or the -1 of a failed read both turn
    // lighting off.
    gWorldLoadHooks.setNoLighting(gWorldLightDataSize <= 0 ? 1 : 0);
    if (valid && gWorldLoadHooks.rendererIsGL()) gWorldLoadHooks.prepareLevelGL();
    return gWorldValid;
}
