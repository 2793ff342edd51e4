/*
 * Keeps the OpenGL renderer's saved options table-driven: each row binds a settings name to a
 * GlOptions field through a pointer to member, so Read, SetMissingDefaults and Save walk the same
 * rows in the same order. The cycle and setter methods change one field at a time and print the
 * result to the debug sink. Cycles are small tables of from/to pairs searched by Step. useMipmap
 * has no row, so it is never read or saved here.
 */
#include "render_gl/GlOptions.h"

#include "core/DebugSink.h"
#include "core/Settings.h"

namespace {

bool AnyValue(int32_t) { return true; }
// Accepts exactly the from values of kFilterCycle, so any value that passes this check can be
// stepped by CycleFilterMethod.
bool FilterValue(int32_t v) { return (v >= 9728 && v <= 9729) || (v >= 9984 && v <= 9987); }
bool TextureMethodValue(int32_t v) { return v >= 0 && v <= 3; }
bool TextureTypeValue(int32_t v) { return v >= 0 && v <= 2; }
bool LightingMethodValue(int32_t v) { return v >= 0 && v <= 3; }
bool LightingTypeValue(int32_t v) { return v >= 1 && v <= 3; }
bool VertexMethodValue(int32_t v) { return v >= 0 && v <= 2; }

// One settings value: its name, where it lives, its default when missing,
// the values accepted, and what replaces any other.
struct OptionRow {
    const char* name;
    // Pointer to member: this->*member selects the field on whichever GlOptions the loop runs for.
    int32_t GlOptions::*member;
    int32_t missingDefault;
    bool (*accepted)(int32_t);
    int32_t replacement;
};

constexpr OptionRow kOptionRows[] = {
        {"filterMethod", &GlOptions::filterMethod, 9984, FilterValue, 9984},
        {"textureMethod", &GlOptions::textureMethod, 1, TextureMethodValue, 1},
        {"textureType", &GlOptions::textureType, 0, TextureTypeValue, 0},
        {"lightingMethod", &GlOptions::lightingMethod, 0, LightingMethodValue, 0},
        {"lightingType", &GlOptions::lightingType, 3, LightingTypeValue, 3},
        {"matrixMethod", &GlOptions::matrixMethod, 0, AnyValue, 0},
        {"vertexMethod", &GlOptions::vertexMethod, 2, VertexMethodValue, 2},
        {"palettedTextures", &GlOptions::palettedTextures, 0, AnyValue, 0},
        {"fastPerspective", &GlOptions::fastPerspective, 0, AnyValue, 0},
        {"reversedDepth", &GlOptions::reversedDepth, 1, AnyValue, 0},
        {"canDrawSky", &GlOptions::canDrawSky, 1, AnyValue, 0},
        {"useLighting", &GlOptions::useLighting, 0, AnyValue, 0},
        {"dither", &GlOptions::dither, 0, AnyValue, 0},
        {"aspect8", &GlOptions::aspect8, 0, AnyValue, 0},
};

const char* YesNo(int32_t v) { return v ? "YES" : "NO"; }

struct CycleRow {
    int32_t from;
    int32_t to;
    const char* text;
};

// Trace from 9728: 9729, 9984, 9985, 9986, 9987, then back to 9984, so the first two values are
// left once and never returned to.
constexpr CycleRow kFilterCycle[] = {
        {9728, 9729, "filterMethod: GL_LINEAR"},
        {9729, 9984, "filterMethod: GL_NEAREST_MIPMAP_NEAREST"},
        {9987, 9984, "filterMethod: GL_NEAREST_MIPMAP_NEAREST"},
        {9984, 9985, "filterMethod: GL_LINEAR_MIPMAP_NEAREST"},
        {9985, 9986, "filterMethod: GL_NEAREST_MIPMAP_LINEAR"},
        {9986, 9987, "filterMethod: GL_LINEAR_MIPMAP_LINEAR"},
};

constexpr CycleRow kMatrixCycle[] = {
        {0, 1, "MatrixMethod: MM_DISPLAY_LIST"},
        {1, 2, "MatrixMethod: MM_PRECALCULATED"},
        {2, 3, "MatrixMethod: MM_RUNTIME"},
        {3, 0, "MatrixMethod: MM_NO_MATRIX"},
};

// Moves value along the cycle and prints its text; false when the value
// is not in the cycle.
template <size_t N>
bool Step(const CycleRow (&cycle)[N], int32_t* value) {
    // The first row whose from matches wins, and each table here has distinct from values; a miss
    // leaves both the value and the sink untouched.
    for (const CycleRow& row : cycle)
        if (row.from == *value) {
            *value = row.to;
            gDebugSink.Print("%s", row.text);
            return true;
        }
    return false;
}

} // namespace

void GlOptions::Read(const SettingsKey& key) {
    for (const OptionRow& row : kOptionRows) {
        // Each call gets the row's name, missing default, acceptance check and replacement, and
        // its result overwrites the field whatever it held.
        this->*row.member = gSettings.ReadIntAccepted(key, row.name, row.missingDefault, row.accepted, row.replacement);
    }
}

void GlOptions::SetMissingDefaults() {
    // Uses the rows' defaults, not the initial values: lightingMethod becomes 0 here though it
    // starts at 2, and useMipmap keeps what it holds.
    for (const OptionRow& row : kOptionRows) this->*row.member = row.missingDefault;
}

void GlOptions::Save() const {
    // Always writes to the kTestRenderer section, whatever key Read was given.
    for (const OptionRow& row : kOptionRows)
        gSettings.WriteInt(setting::section::kTestRenderer, row.name, this->*row.member);
}

void GlOptions::CycleFilterMethod() { Step(kFilterCycle, &filterMethod); }

bool GlOptions::CycleMatrixMethod() { return Step(kMatrixCycle, &matrixMethod); }

void GlOptions::CycleVertexMethod(bool hasVertexArrays) {
    const CycleRow cycle[] = {
            {0, hasVertexArrays ? 1 : 2, "VertexMethod: MM_VERTEX_ARRAY"},
            {1, 2, "VertexMethod: MM_RUNTIME"},
            {2, 0, "VertexMethod: MM_DISPLAY_LIST"},
    };
    Step(cycle, &vertexMethod);
}

void GlOptions::ShowLightingMethod() const {
    static constexpr const char* kTexts[] = {"LightingMethod: LM_SINGLE", "LightingMethod: LM_SINGLE",
                                             "LightingMethod: LM_MERGED", "LightingMethod: LM_CACHED"};
    // Values 0 and 1 print the same text; values outside 0 to 3 print nothing, which also keeps
    // the index inside kTexts.
    if (lightingMethod >= 0 && lightingMethod <= 3) gDebugSink.Print("%s", kTexts[lightingMethod]);
}

void GlOptions::SetDither(int32_t on) {
    dither = on;
    gDebugSink.Print("Dither : %s", YesNo(on));
}

bool GlOptions::SetFastPerspective(int32_t on) {
    // Returns false before printing when nothing changes; the other setters assign and print on
    // every call, even with the same value.
    if (on == fastPerspective) return false;
    fastPerspective = on;
    gDebugSink.Print("Fast perspective : %s", YesNo(on));
    return true;
}

void GlOptions::SetUseMipmap(int32_t on) {
    useMipmap = on;
    gDebugSink.Print("Use mipmap: %s", YesNo(on));
}

void GlOptions::SetUseLighting(int32_t on) {
    useLighting = on;
    gDebugSink.Print("Use lighting: %s", YesNo(on));
}

void GlOptions::SetCanDrawSky(int32_t on) {
    canDrawSky = on;
    gDebugSink.Print("DrawSky : %s", YesNo(on));
}
