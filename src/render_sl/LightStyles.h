// Animated light styles: patterns of letters ('a' darkest, 'm' normal, 'z'
// brightest) played at a fixed rate on the program clock, sampled once per
// view into gLightStyleValues for the surface cache.
#pragma once
#include <cstdint>

struct LightStyleStep {
    int32_t value[3] = {}; // red, green, blue

    void Set(char letter);
};

// The value of one pattern letter (case ignored), -255..255.
int32_t LightStyleLetterValue(char letter);

class LightStyle {
public:
    LightStyle(const char* pattern, float speed);
    ~LightStyle();
    LightStyle(const LightStyle&) = delete;
    LightStyle& operator=(const LightStyle&) = delete;

    void Set(const char* pattern, float speed);
    // The step the clock selects at `millis` since the program started.
    const LightStyleStep* Sample(uint64_t millis) const;
    // The first millisecond after `millis` at which the step index moves on;
    // UINT64_MAX for a style that never does.
    uint64_t NextStepMillis(uint64_t millis) const;

    LightStyleStep* steps = nullptr;
    int32_t stepCount = 0;
    int32_t speed1024 = 0; // steps per second x 1024
    int32_t startTime = 0; // 1/1024 seconds
};

constexpr int kLightStyleCount = 256;
constexpr int kBuiltInLightStyles = 12;

// The coming light-style step: the first instant after a view at which a
// sampled style takes another value, and what every style's value is then.
struct LightStyleStepAhead {
    uint64_t millis = 0;
    int32_t values[kLightStyleCount][3] = {};
};

extern LightStyle* gLightStyles[kLightStyleCount];

// Creates the twelve built-in styles afresh (any previous styles freed);
// called when a level starts, before its first view.
void CreateLightStyles();
// Frees every style object; their values stay as last sampled.
void FreeLightStyles();
// The coming step after `now` of the styles (1 to 254 sampled, the others
// keep their values of gLightStyleValues), looked for over a few step
// instants; false when no value changes in them.
bool FindComingLightStyleStep(const LightStyle* const styles[kLightStyleCount], uint64_t now, LightStyleStepAhead* out);
// Once per view: lets gSurfaceCache build ahead of the coming step, starts
// the view of the cache and of the texture pages and samples styles 1 to
// 254, all at one instant of the program clock.
void TickLightStyles();
