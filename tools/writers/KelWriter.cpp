/*
 * Builds KEL texture files. MakeKelTexture and MakeKelName make one texture record with its texels
 * and one name entry. BuildKelFile writes the header, names, palettes and texture records, then
 * all texels, filling in each record's dataOffset. Names and records are copied as raw structs, so
 * the file takes the host's layout and byte order.
 */
#include "writers/KelWriter.h"

#include <cstdio>
#include <cstring>

KelTextureSpec MakeKelTexture(int32_t width, int32_t height, uint8_t palette, uint8_t fill) {
    KelTextureSpec spec = {};
    KelTexture& t = spec.record;
    t.palette = palette;
    t.frameCount = 1;
    t.width = width;
    t.height = height;
    uint32_t bytes = KelBytesPerTexel(t);
    uint32_t offset = 0;
    // Four mip levels, each halving both sides. At 1 byte per texel, 64×32 gives 2048+512+128+32 =
    // 2720 bytes for the single frame.
    for (int level = 0; level < 4; ++level) {
        t.mipOffsets[level] = offset;
        offset += uint32_t(width >> level) * uint32_t(height >> level) * bytes;
    }
    t.bytesPerFrame = offset;
    spec.texels.assign(offset, char(fill));
    return spec;
}

KelTextureName MakeKelName(const char* name, int32_t textureIndex) {
    KelTextureName n = {};
    size_t length = std::strlen(name);
    // A name that fills the whole field gets no terminating zero.
    std::memcpy(n.name, name, length < sizeof n.name ? length : sizeof n.name);
    n.textureIndex = textureIndex;
    return n;
}

std::string BuildKelFile(const KelFileSpec& spec) {
    KelHeader header = {{'K', 'E', 'L', '1'},
                        uint32_t(spec.palettes.size()),
                        uint32_t(spec.textures.size()),
                        uint32_t(spec.names.size())};
    std::string out(reinterpret_cast<const char*>(&header), sizeof header);
    out.append(reinterpret_cast<const char*>(spec.names.data()), spec.names.size() * sizeof(KelTextureName));
    for (const KelPalette& p : spec.palettes) out.append(reinterpret_cast<const char*>(p.data()), p.size());
    // Texels follow all texture records, so their start is known before any record is written.
    size_t texelOffset = out.size() + spec.textures.size() * sizeof(KelTexture);
    std::string texels;
    for (const KelTextureSpec& t : spec.textures) {
        KelTexture record = t.record;
        // A texture without texels keeps the dataOffset its record already had.
        if (!t.texels.empty()) {
            record.dataOffset = uint32_t(texelOffset + texels.size());
            texels += t.texels;
        }
        out.append(reinterpret_cast<const char*>(&record), sizeof record);
    }
    return out + texels;
}

bool WriteKelFile(const std::string& path, const KelFileSpec& spec) {
    std::string bytes = BuildKelFile(spec);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Checked as in WriteBspFile: a failing close means the file may be incomplete.
    return std::fclose(f) == 0 && ok;
}
