// The levels of a mip chain, and its smaller levels of three- or four-byte
// texels made by averaging: each texel of level l + 1 is the mean of the
// (up to four) texels of level l it covers, byte by byte.
#pragma once
#include <cstdint>

// The number of mip levels of a w x h chain: while 2^l is at most either side
// (the rule of the level texture file too, whatever its sides).
int32_t MipLevelCount(int32_t width, int32_t height);
// Whether the renderer makes w x h chains: both sides powers of two from 1 to
// 2^29, which the converters fit every picture to. Only then does the level
// count end at 1 x 1, where the averaging ends.
bool IsMipChainSize(int32_t width, int32_t height);
// The side of level l: ceil(side / 2^l).
inline int32_t MipSide(int32_t side, int level) { return (side + (1 << level) - 1) >> level; }

// Fills the levels after firstLevel of a whole chain of width x height
// texels (level after level in one buffer, level l being ceil(w / 2^l) x
// ceil(h / 2^l), as MipChainBytes sizes it); level firstLevel must hold its
// texels. False, writing nothing, for a size that is no chain size.
bool BuildMipmaps(uint8_t* chain, int32_t width, int32_t height, int firstLevel, int bytesPerTexel);
inline bool BuildMipmapsRgb(uint8_t* chain, int32_t width, int32_t height, int firstLevel) {
    return BuildMipmaps(chain, width, height, firstLevel, 3);
}
inline bool BuildMipmapsRgba(uint8_t* chain, int32_t width, int32_t height, int firstLevel) {
    return BuildMipmaps(chain, width, height, firstLevel, 4);
}
