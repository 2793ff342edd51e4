/*
 * Stores each entity definition as a singly linked chain of owned key/value strings and turns the
 * level's entity text into such definitions. ParseEntities clears the old definitions and entity
 * objects, reads brace-delimited groups of key/value tokens into new definitions, and on success
 * calls the loader's spawn hook. The typed getters parse values on demand from the stored text,
 * and GetAngles converts degrees into 16-bit angle units. Definitions are prepended to
 * gEntityDefs, so list order is the reverse of text order, and FindEntityDef and GetPlayerStart
 * see the last-written definition first.
 */
#include "world/EntityDef.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <utility>

#include "core/StrDup.h"
#include "world/EntityTokenizer.h"
#include "world/WorldLoadHooks.h"

EntityDef* gEntityDefs = nullptr;

namespace {
// Equals 65536 / 360, so one degree corresponds to this many of the 65536 units in a full turn.
constexpr double kAngleUnitsPerDegree = 182.04444444444445;
} // namespace

void EntityKeyValue::Set(const char* newKey, const char* newValue) {
    // Copied before either is replaced: the new text may be the old one.
    std::unique_ptr<char[]> k = OwnedStrDup(newKey);
    std::unique_ptr<char[]> v = OwnedStrDup(newValue);
    key = std::move(k);
    value = std::move(v);
}

// Pairs with a null key are skipped. Because SetValue prepends new pairs, the newest of several
// pairs with the same key is the one found.
EntityKeyValue* EntityKeyValue::Find(EntityKeyValue* chain, const char* key) {
    if (!key) return nullptr;
    for (EntityKeyValue* p = chain; p; p = p->next)
        if (p->key && strcasecmp(p->key.get(), key) == 0) return p;
    return nullptr;
}

const char* EntityKeyValue::FindValue(EntityKeyValue* chain, const char* key) {
    EntityKeyValue* p = Find(chain, key);
    return p ? p->value.get() : nullptr;
}

EntityDef::~EntityDef() {
    while (pairs) {
        EntityKeyValue* next = pairs->next;
        delete pairs;
        pairs = next;
    }
}

// When a value is replaced, the key text keeps the case it was first stored with. With replace 0,
// a duplicate key is added in front and shadows the older pair in lookups.
void EntityDef::SetValue(const char* key, const char* value, int replace) {
    EntityKeyValue* found = replace ? EntityKeyValue::Find(pairs, key) : nullptr;
    if (found) {
        found->value = OwnedStrDup(value);
        return;
    }
    EntityKeyValue* pair = new EntityKeyValue;
    pair->Set(key, value);
    pair->next = pairs;
    pairs = pair;
}

const char* EntityDef::GetValue(const char* key) const { return EntityKeyValue::FindValue(pairs, key); }

int EntityDef::GetVector(const char* key, float out[3]) const {
    const char* value = GetValue(key);
    if (value && std::sscanf(value, " %f %f %f", &out[0], &out[1], &out[2]) == 3) return 1;
    out[0] = out[1] = out[2] = 0.0f;
    return 0;
}

int EntityDef::GetInt(const char* key, int* out) const {
    const char* value = GetValue(key);
    if (!value) return 0;
    char* end = nullptr;
    errno = 0;
    // Parses a leading integer and ignores any text after it, so "12abc" gives 12. An overflowing
    // number comes back as LLONG_MAX or LLONG_MIN and then clamps to INT_MAX or INT_MIN.
    long long n = std::strtoll(value, &end, 10);
    if (end == value) return 0;
    if (n > INT_MAX) n = INT_MAX;
    if (n < INT_MIN) n = INT_MIN;
    *out = static_cast<int>(n);
    return 1;
}

int EntityDef::GetFloat(const char* key, float* out) const {
    const char* value = GetValue(key);
    float f;
    if (!value || std::sscanf(value, " %f", &f) != 1) return 0;
    *out = f;
    return 1;
}

uint16_t DegreesToAngle(double degrees) {
    // Rounds to the nearest unit, then wraps into range. For example, 90 degrees gives 16384 and
    // -90 degrees gives -16384, which fmod keeps negative, so adding 65536 yields 49152.
    double units = std::floor(degrees * kAngleUnitsPerDegree + 0.5);
    if (!std::isfinite(units)) return 0;
    units = std::fmod(units, 65536.0);
    if (units < 0) units += 65536.0;
    return static_cast<uint16_t>(static_cast<uint32_t>(units));
}

int EntityDef::GetAngles(uint16_t out[3]) const {
    float real[3];
    const char* value = GetValue("realangle");
    // "realangle" takes priority but is used only when all three numbers parse. A partial value
    // falls through to "angle".
    if (value && std::sscanf(value, " %f %f %f", &real[0], &real[1], &real[2]) == 3) {
        for (int i = 0; i < 3; ++i) out[i] = DegreesToAngle(real[i]);
        return 1;
    }
    int angle;
    // A single integer "angle" sets only the third component. The values -1 and -2 instead set the
    // second component to 49152 and 16384 (three quarters and one quarter of a turn).
    if (GetInt("angle", &angle)) {
        out[0] = out[1] = out[2] = 0;
        if (angle == -1)
            out[1] = 49152;
        else if (angle == -2)
            out[1] = 16384;
        else
            out[2] = DegreesToAngle(angle);
        return 1;
    }
    out[0] = out[1] = out[2] = 0;
    return 0;
}

int EntityDef::GetString(const char* key, char* buffer, int size) const {
    if (size <= 0) return 0;
    const char* value = GetValue(key);
    buffer[0] = 0;
    if (!value) return 0;
    // The value is passed as a "%s" argument, so a percent sign in it is copied as text, and a
    // long value is cut to size - 1 characters.
    std::snprintf(buffer, static_cast<size_t>(size), "%s", value);
    return 1;
}

EntityDef* NewEntityDef() {
    EntityDef* def = new EntityDef;
    def->next = gEntityDefs;
    gEntityDefs = def;
    return def;
}

void ClearEntities() {
    while (gEntityDefs) {
        EntityDef* next = gEntityDefs->next;
        delete gEntityDefs;
        gEntityDefs = next;
    }
    // The definitions are freed before the entity objects are cleared, through the loader hook.
    gWorldLoadHooks.clearEntityObjects();
}

int ParseEntities(const char* text) {
    ClearEntities();
    SetParseText(text);
    char key[ENTITY_TOKEN_SIZE];
    const char* token = NextToken();
    while (token) {
        // Each group must open with a token starting with '{'. Anything else fails, and the
        // definitions read so far are kept without spawning.
        if (token[0] != '{') return 0;
        EntityDef* def = NewEntityDef();
        for (;;) {
            token = NextToken();
            if (!token) return 0;
            if (token[0] == '}') break;
            // The key is copied into a local buffer, truncated to ENTITY_TOKEN_SIZE - 1
            // characters, before the value token is read.
            std::snprintf(key, sizeof key, "%s", token);
            token = NextToken();
            // A key without a value, or a key followed by '}', fails the parse.
            if (!token || token[0] == '}') return 0;
            def->SetValue(key, token, 1);
        }
        token = NextToken();
    }
    // Entities are spawned only after the whole text has parsed. An empty text parses with no
    // definitions and still reaches this call.
    gWorldLoadHooks.spawnEntities();
    return 1;
}

EntityDef* FindEntityDef(const char* className, EntityDef* start) {
    if (!className) return nullptr;
    // Pass a found definition's next as start to continue the search past it. Because the list is
    // in reverse text order, the first result is the last matching definition in the text.
    for (EntityDef* def = start ? start : gEntityDefs; def; def = def->next) {
        const char* name = def->GetValue("classname");
        if (name && strcasecmp(name, className) == 0) return def;
    }
    return nullptr;
}

int GetPlayerStart(float origin[3], uint16_t angles[3]) {
    EntityDef* def = FindEntityDef("info_player_start", nullptr);
    if (!def) return 0;
    int gotOrigin = def->GetVector("origin", origin);
    int gotAngles = def->GetAngles(angles);
    // The origin and angles are still written (zeros on failure) even when this returns 0.
    return gotOrigin && gotAngles;
}
