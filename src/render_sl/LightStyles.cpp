#include "render_sl/LightStyles.h"

#include <cstring>
#include <new>

#include "os/Clock.h"
#include "render_sl/LightStyleValues.h"
#include "render_sl/SurfaceCache.h"
#include "render_sl/SurfaceCacheInstance.h"
#include "render_sl/TexturePages.h"

namespace {

struct BuiltInStyle {
    const char* pattern;
    float speed;
};

const BuiltInStyle kBuiltInStyles[kBuiltInLightStyles] = {
        {"m", 4.0f},
        {"mmnmmommommnonmmonqnmmo", 4.0f},
        {"abcdefghijklmnopqrstuvwxyzyxwvutsrqponmlkjihgfedcba", 4.0f},
        {"mmmmmaaaaammmmmaaaaaabcdefgabcdefg", 4.0f},
        {"mamamamamama", 4.0f},
        {"jklmnopqrstuvwxyzyxwvutsrqponmlkj", 4.0f},
        {"nmonqnmomnmomomno", 4.0f},
        {"mmmaaaabcdefgmmmmaaaammmaamm", 4.0f},
        {"mmmaaammmaaammmabcdefaaaammmmabcdefmmmaaaa", 4.0f},
        {"iiiiiimmmllk", 8.0f},
        {"mmamammmmammamamaaamammma", 4.0f},
        {"abcdefghijklmnopqrrqponmlkjihgfedcba", 4.0f},
};

} // namespace

int32_t LightStyleLetterValue(char letter) {
    signed char c = static_cast<signed char>(letter);
    if (c >= 'A' && c <= 'Z') c = static_cast<signed char>(c - 'A' + 'a');
    int32_t d = int32_t(c) - 'm';
    int32_t value = d <= 0 ? d * 255 / 13 : (d * 255 / 14) / 2;
    if (value < -255) value = -255;
    if (value > 255) value = 255;
    return value;
}

void LightStyleStep::Set(char letter) {
    int32_t v = LightStyleLetterValue(letter);
    value[0] = value[1] = value[2] = v;
}

LightStyle::LightStyle(const char* pattern, float speed) { Set(pattern, speed); }

LightStyle::~LightStyle() { delete[] steps; }

void LightStyle::Set(const char* pattern, float speed) {
    int32_t count = pattern ? int32_t(std::strlen(pattern)) : 0;
    LightStyleStep* fresh = count > 0 ? new LightStyleStep[size_t(count)] : nullptr;
    for (int32_t i = 0; i < count; ++i) fresh[i].Set(pattern[i]);
    delete[] steps;
    steps = fresh;
    stepCount = count;
    speed1024 = int32_t(speed * 1024.0f);
    startTime = 0;
}

const LightStyleStep* LightStyle::Sample(uint64_t millis) const {
    // An empty pattern has no step to show.
    if (stepCount <= 0) return nullptr;
    int64_t t1024 = int64_t(millis * 1024 / 1000);
    int64_t step = (t1024 - startTime) * int64_t(speed1024) / (int64_t(1) << 20);
    step %= stepCount;
    if (step < 0) step += stepCount;
    return &steps[step];
}

void FreeLightStyles() {
    for (LightStyle*& style : gLightStyles) {
        delete style;
        style = nullptr;
    }
}

void CreateLightStyles() {
    FreeLightStyles();
    for (int i = 0; i < kBuiltInLightStyles; ++i)
        gLightStyles[i] = new (std::nothrow) LightStyle(kBuiltInStyles[i].pattern, kBuiltInStyles[i].speed);
}

void TickLightStyles() {
    // One clock reading per view: every style and every animated texture of
    // the view samples the same instant.
    uint64_t now = os::Clock::MillisSinceStart();
    if (gSurfaceCache) gSurfaceCache->BeginView();
    BeginTexturePageView(now);
    for (int i = 1; i < kLightStyleCount - 1; ++i) {
        if (!gLightStyles[i]) continue;
        const LightStyleStep* step = gLightStyles[i]->Sample(now);
        if (!step) continue;
        for (int c = 0; c < 3; ++c) gLightStyleValues[i][c] = step->value[c];
    }
}
