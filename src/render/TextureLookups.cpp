/*
 * Keeps the clock of the view being drawn and answers texture lookups in the open texture file.
 * Names are matched case-insensitively. Animated or warped textures pick an OpenGL name offset
 * from the texture's first one by that clock.
 */
#include "render/TextureLookups.h"

#include <cstring>
#include <strings.h>

#include "world/KelFile.h"

namespace {

uint64_t sViewMillis = 0;

} // namespace

void SetTextureViewClock(uint64_t millis) { sViewMillis = millis; }

uint64_t TextureViewClock() { return sViewMillis; }

int32_t ClockFrame(uint64_t millis, int32_t count, int32_t rate) {
    if (count <= 1) return 0;
    // Milliseconds become 1/1024-second ticks; e.g. 1000 ms, rate 15, count 5: 1024 * 16 / 16384 =
    // 1, and 1 % 4 gives frame 1.
    uint64_t t1024 = millis * 1024 / 1000;
    // The clock cycles over frames 0 to count - 2.
    return int32_t((t1024 * uint64_t(rate + 1) / 16384) % uint64_t(count - 1));
}

int32_t FindTextureByName(const char* name) {
    if (gKelHeader.nameCount == 0 || !gKelNames) return -1;
    if (!name) return gKelNames[0].textureIndex;
    for (uint32_t i = 0; i < gKelHeader.nameCount; ++i) {
        const char* stored = gKelNames[i].name;
        size_t length = strnlen(stored, sizeof gKelNames[i].name);
        if (std::strlen(name) == length && strncasecmp(stored, name, length) == 0) return gKelNames[i].textureIndex;
    }
    // An unmatched name falls back to the first record's texture, as a null name does.
    return gKelNames[0].textureIndex;
}

int32_t GetTextureFrame(int32_t texture) {
    if (!gKelTextures || !gKelGLEntries || uint32_t(texture) >= gKelHeader.textureCount) return 0;
    const KelTexture& t = gKelTextures[texture];
    int32_t base = int32_t(gKelGLEntries[texture].firstName);
    if (t.frameCount > 1) return base + ClockFrame(sViewMillis, t.frameCount, t.animationRate);
    // A warped texture steps through 16 names, 8 per second; e.g. 1000 ms gives 1024 * 8 / 1024 =
    // 8.
    if (t.warpStyle != 0) return base + int32_t(((sViewMillis * 1024 / 1000) * 8 / 1024) & 15);
    return base;
}
