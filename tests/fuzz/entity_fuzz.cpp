// Fuzzes the entity text: parsed, spawned into the real classes, updated
// and touched at a few eye positions, and written back.
#include <string>

#include "os/Clock.h"
#include "world/Entity.h"
#include "world/EntityDef.h"
#include "world/WorldArrays.h"
#include "world/WorldLoadHooks.h"
#include "support/TwoModelWorld.h"

namespace {

// Sums everything written into one float instead of storing it, so each override still reads every
// byte and value it is given.
struct DiscardingWriter : EntityWriter {
    void WriteText(const char* text, int size) override { Use(text, size); }
    // A null string is passed on with size 0, and Use skips it.
    void WriteString(const char* text) override { Use(text, text ? int(std::string(text).size()) : 0); }
    void WriteVector(const float v[3]) override { sink += v[0] + v[1] + v[2]; }
    void WriteAngles(const uint16_t a[3]) override { sink += a[0] + a[1] + a[2]; }
    void WriteInt(int32_t value) override { sink += float(value); }
    void WriteFloat(float value) override { sink += value; }
    void Use(const char* text, int size) {
        for (int i = 0; text && i < size; ++i) sink += float(text[i]);
    }
    float sink = 0; // read after the writes, so they are not dropped
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The two-model world is set up only once. The comma expression gives the static a value to
    // hold.
    static const bool ready = (SetUpTwoModelWorld(), true);
    (void)ready;
    const std::string text(reinterpret_cast<const char*>(data), size);
    // A fake clock makes every run of the same input see the same times. The real clock comes back
    // before returning.
    os::Clock::UseFake(0x10000000u, 1000);
    ResetEntityClock();
    ParseEntities(text.c_str());
    const Vector3 eyes[] = {{-1000, 0, 0}, {10, 0, 0}, {32, 32, 32}};
    // Three steps of 16 and then three of 2000, cycling through the eye positions, so both short
    // and long gaps reach the updates.
    for (int frame = 0; frame < 6; ++frame) {
        os::Clock::Advance(frame < 3 ? 16 : 2000);
        UpdateEntities(eyes[frame % 3]);
    }
    DiscardingWriter writer;
    for (uint32_t i = 0; i < gEntities.Count(); ++i) {
        const float eye[3] = {10, 0, 0};
        gEntities[i]->Touch(eye);
        gEntities[i]->Write(writer);
    }
    volatile float written = writer.sink;
    (void)written;
    // Clearing the entities lets the next input parse into an empty list.
    ClearEntities();
    os::Clock::UseReal();
    return 0;
}
