/*
 * Turns letter patterns into light styles played on the program clock. Each LightStyle holds one
 * step per letter, and Sample picks a step from elapsed 1/1024 seconds times the style's rate.
 * NextStepMillis inverts that formula to find when the step index next moves. TickLightStyles
 * reads the clock once per view and lets gSurfaceCache build ahead and begin its view. It then
 * starts the texture page view and copies styles 1 to 254 into gLightStyleValues.
 * FindComingLightStyleStep walks later step instants for the first that changes a value.
 * CreateLightStyles and FreeLightStyles own the objects in gLightStyles.
 */
#include "render_sl/LightStyles.h"

#include <algorithm>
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

// Pattern and speed in steps per second for gLightStyles[0] through [11], built by
// CreateLightStyles.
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
    // 'm' gives 0. Darker letters scale by 255/13 and brighter ones by half of 255/14, so 'a'
    // gives -235 and 'z' gives 118. Other characters, including bytes read negative through signed
    // char, fall to the clamp.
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
    // A null or empty pattern leaves a style with no steps, for which Sample returns null.
    int32_t count = pattern ? int32_t(std::strlen(pattern)) : 0;
    LightStyleStep* fresh = count > 0 ? new LightStyleStep[size_t(count)] : nullptr;
    for (int32_t i = 0; i < count; ++i) fresh[i].Set(pattern[i]);
    delete[] steps;
    steps = fresh;
    stepCount = count;
    // Speed 4.0 becomes 4096.
    speed1024 = int32_t(speed * 1024.0f);
    startTime = 0;
}

const LightStyleStep* LightStyle::Sample(uint64_t millis) const {
    // An empty pattern has no step to show.
    if (stepCount <= 0) return nullptr;
    // At 1000 ms t1024 is 1024, and with speed1024 4096 the step is 1024 * 4096 / 2^20 = 4, taken
    // modulo stepCount.
    int64_t t1024 = int64_t(millis * 1024 / 1000);
    int64_t step = (t1024 - startTime) * int64_t(speed1024) / (int64_t(1) << 20);
    step %= stepCount;
    // C++ remainder keeps the sign of a negative step, so it is moved back into 0..stepCount-1.
    if (step < 0) step += stepCount;
    return &steps[step];
}

uint64_t LightStyle::NextStepMillis(uint64_t millis) const {
    // A style with one step, or with no positive speed, never changes its index.
    if (stepCount <= 1 || speed1024 <= 0) return UINT64_MAX;
    const int64_t t1024 = int64_t(millis * 1024 / 1000);
    const int64_t step = (t1024 - startTime) * int64_t(speed1024) / (int64_t(1) << 20);
    // The first 1/1024 second of the next step index, then the first
    // millisecond that reaches it.
    const int64_t next1024 = startTime + ((step + 1) * (int64_t(1) << 20) + speed1024 - 1) / speed1024;
    return uint64_t((next1024 * 1000 + 1023) / 1024);
}

namespace {

// Steps of the styles looked at for one that changes a value ("mmm" steps
// change nothing); the built-in styles change one every quarter second.
constexpr int kLookAheadSteps = 16;

bool SameStep(const LightStyleStep* a, const LightStyleStep* b) {
    return a->value[0] == b->value[0] && a->value[1] == b->value[1] && a->value[2] == b->value[2];
}

} // namespace

bool FindComingLightStyleStep(const LightStyle* const styles[kLightStyleCount], uint64_t now,
                              LightStyleStepAhead* out) {
    uint64_t from = now;
    // Each round advances from to the next instant any style moves, so up to kLookAheadSteps
    // instants are checked.
    for (int k = 0; k < kLookAheadSteps; ++k) {
        uint64_t when = UINT64_MAX;
        // Styles 0 and 255 are skipped here, as in TickLightStyles.
        for (int i = 1; i < kLightStyleCount - 1; ++i) {
            if (styles[i]) when = std::min(when, styles[i]->NextStepMillis(from));
        }
        if (when == UINT64_MAX) return false;
        bool changed = false;
        for (int i = 1; i < kLightStyleCount - 1 && !changed; ++i) {
            // Values are compared with those at now, not at the previous instant.
            if (styles[i] && styles[i]->stepCount > 0)
                changed = !SameStep(styles[i]->Sample(now), styles[i]->Sample(when));
        }
        if (changed) {
            out->millis = when;
            for (int i = 0; i < kLightStyleCount; ++i) {
                const LightStyleStep* step =
                        i > 0 && i < kLightStyleCount - 1 && styles[i] ? styles[i]->Sample(when) : nullptr;
                // Unsampled styles, and slots without a style, report what gLightStyleValues holds
                // now.
                for (int c = 0; c < 3; ++c) out->values[i][c] = step ? step->value[c] : gLightStyleValues[i][c];
            }
            return true;
        }
        from = when;
    }
    return false;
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
    if (gSurfaceCache) {
        // Before the view starts: the last view's surfaces are still its own.
        gSurfaceCache->BuildAheadOfLightStep(now);
        gSurfaceCache->BeginView();
    }
    BeginTexturePageView(now);
    // Styles 0 and 255 are never sampled, so their gLightStyleValues entries keep whatever they
    // hold.
    for (int i = 1; i < kLightStyleCount - 1; ++i) {
        if (!gLightStyles[i]) continue;
        const LightStyleStep* step = gLightStyles[i]->Sample(now);
        if (!step) continue;
        for (int c = 0; c < 3; ++c) gLightStyleValues[i][c] = step->value[c];
    }
}
