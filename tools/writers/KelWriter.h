// Writes level texture files ("KEL1"): names, palettes and texture records
// followed by the texels of each record, for the tests and the demo data.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "world/KelFile.h"

using KelPalette = std::array<uint8_t, KEL_PALETTE_BYTES>;

struct KelTextureSpec {
    KelTexture record;
    // All frames; when not empty, the record's data offset is set to where
    // they land in the file.
    std::string texels;
};

struct KelFileSpec {
    std::vector<KelTextureName> names;
    std::vector<KelPalette> palettes;
    std::vector<KelTextureSpec> textures;
};

// A texture of one frame with its four mip levels packed one after the
// other, every texel byte set to fill.
KelTextureSpec MakeKelTexture(int32_t width, int32_t height, uint8_t palette, uint8_t fill = 0);

KelTextureName MakeKelName(const char* name, int32_t textureIndex);

std::string BuildKelFile(const KelFileSpec& spec);
bool WriteKelFile(const std::string& path, const KelFileSpec& spec);
