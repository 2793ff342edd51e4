// Entity spawning, target links, the per-frame update and the moving
// classes under a stepped fake clock.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "os/Clock.h"
#include "world/Entity.h"
#include "world/EntityDef.h"
#include "world/MarkerEntities.h"
#include "world/ModelEntities.h"
#include "world/MoverEntities.h"
#include "world/SoundEntities.h"
#include "world/TriggerEntities.h"
#include "world/WorldArrays.h"
#include "world/WorldLoadHooks.h"
#include "support/SavedGlobal.h"
#include "support/TwoModelWorld.h"

namespace {

// Entities in the two-model world under a stepped fake clock.
class EntitiesTest : public ::testing::Test {
protected:
    // SetUpTwoModelWorld gives the level the brush models *0 and *1 that the model keys below
    // refer to. The clock is faked before ResetEntityClock, so the first UpdateEntities only
    // records the fake time and each later Frame advances exactly the given milliseconds.
    void SetUp() override {
        SetUpTwoModelWorld();
        os::Clock::UseFake(0x10000000u, 1000);
        ResetEntityClock();
    }
    // Entities and definitions are freed before the real clock returns, so no later test sees this
    // one's entities.
    void TearDown() override {
        ClearEntities();
        os::Clock::UseReal();
    }

    // ASSERT_EQ inside a void helper ends only this helper, so the calling test keeps running
    // after a failed parse.
    void Parse(const std::string& text) { ASSERT_EQ(ParseEntities(text.c_str()), 1); }
    template <typename T>
    T* Find(const char* targetName) {
        // Returns the first entity whose target name matches exactly, case included, cast to T; an
        // entity of the wrong type gives nullptr, just like a missing name.
        for (uint32_t i = 0; i < gEntities.Count(); ++i)
            if (gEntities[i]->targetName && std::string(gEntities[i]->targetName.get()) == targetName)
                return dynamic_cast<T*>(gEntities[i]);
        return nullptr;
    }
    // One frame after ms milliseconds.
    void Frame(uint64_t ms, Vector3 eye = {-1000, 0, 0}) {
        // The default eye lies far from every entity; tests pass kTouching when the eye should
        // touch brushes of model *1.
        os::Clock::Advance(ms);
        UpdateEntities(eye);
    }

    SavedGlobal<WorldLoadHooks> savedHooks{gWorldLoadHooks};
    // A point the tests expect to touch brushes of model *1; {5010, 0, 0} touches the same brush
    // moved by an origin of 5000 0 0.
    const Vector3 kTouching = {10, 0, 0};
};

TEST_F(EntitiesTest, SpawnDispatchIgnoresCaseAndReadsTheBaseKeys) {
    struct Case {
        const char* className;
        int type;
        int classIndex;
    };
    // Class names match in any case. Every definition also sets sounds to water_2, which each
    // class is expected to read as soundIndex 2. IsKindOf holds both for the entity's own type and
    // for ENTITY_BASE.
    const Case cases[] = {
            {"FUNC_DOOR", ENTITY_DOOR, 21},
            {"Func_Button", ENTITY_DOOR, 17},
            {"trigger_MULTIPLE", ENTITY_TRIGGER, 179},
            {"Trigger_Counter", ENTITY_COUNTER, 173},
            {"func_train2", ENTITY_TRAIN, 32},
            {"Monster_Dog", ENTITY_MONSTER, 123},
            {"media", ENTITY_MEDIA, 201},
            {"worldspawn", ENTITY_BASE, 200},
            {"no_such_class", ENTITY_BASE, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        Parse(std::string("{ \"classname\" \"") + c.className + "\" \"sounds\" \"water_2\" }");
        ASSERT_EQ(gEntities.Count(), 1u);
        EXPECT_EQ(gEntities[0]->GetType(), c.type);
        EXPECT_EQ(gEntities[0]->GetClassIndex(), c.classIndex);
        EXPECT_EQ(gEntities[0]->soundIndex, 2);
        EXPECT_TRUE(gEntities[0]->IsKindOf(c.type));
        EXPECT_TRUE(gEntities[0]->IsKindOf(ENTITY_BASE));
    }
    // CreateEntityForClass builds an entity without parsing; a trigger_multiple is expected to
    // start in mode 1.
    std::unique_ptr<Entity> multiple(CreateEntityForClass("Trigger_Multiple"));
    EXPECT_EQ(dynamic_cast<TriggerEntity*>(multiple.get())->mode, 1);

    // Keys but no class name: a base entity with no class; no keys: nothing.
    Parse("{ \"origin\" \"1 2 3\" } { }");
    // Of the two definitions only the one with keys makes an entity, and its origin is read even
    // though it has no class.
    ASSERT_EQ(gEntities.Count(), 1u);
    EXPECT_EQ(gEntities[0]->GetClassIndex(), -1);
    EXPECT_EQ(gEntities[0]->origin[2], 3.0f);
}

TEST_F(EntitiesTest, BrushModelValueMustNameAModelOfTheLevel) {
    struct Case {
        const char* value;
        int brushModel;
    };
    // Only *N with N below the level's model count is kept; a negative number, a bare star, an
    // empty value or a number too big for an int gives -1.
    const Case cases[] = {{"*1", 1}, {"*0", 0}, {"*2", -1}, {"*-1", -1}, {"", -1}, {"*", -1}, {"*99999999999", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Parse(std::string("{ \"classname\" \"light\" \"model\" \"") + c.value + "\" }");
        EXPECT_EQ(gEntities[0]->brushModel, c.brushModel);
    }
    // With a negative count no index passes, not even *0.
    gWorldModelCount = -1; // a models lump that failed to read
    Parse("{ \"classname\" \"light\" \"model\" \"*0\" }");
    EXPECT_EQ(gEntities[0]->brushModel, -1);
}

TEST_F(EntitiesTest, TriggerRelayDoorActivateInOneFrame) {
    // In the array the door comes first, so one pass cannot reach it.
    Parse("{ \"classname\" \"trigger_once\" \"model\" \"*1\" \"target\" \"Relay\" \"targetname\" \"t\" }"
          "{ \"classname\" \"trigger_relay\" \"targetname\" \"RELAY\" \"target\" \"door\" }"
          "{ \"classname\" \"func_door\" \"model\" \"*1\" \"targetname\" \"Door\" \"angle\" \"90\" }");
    // The trigger targets Relay and the relay targets door, while their names are RELAY and Door,
    // so target links match regardless of case.
    auto* door = Find<DoorEntity>("Door");
    ASSERT_NE(door, nullptr);
    // Parsed last, the door sits first in gEntities, so opening it in the same frame needs
    // propagation to go over the array more than once.
    ASSERT_EQ(gEntities[0], door);
    // Links resolve to shared name ids: the relay's own name id equals the trigger's target id.
    EXPECT_EQ(Find<Entity>("RELAY")->targetNameId, Find<Entity>("t")->targetId);

    Frame(0, kTouching); // the first call only takes the time
    EXPECT_EQ(door->state, DoorEntity::CLOSED);
    // 100 ms at the default door speed of 40 units per second moves the door 4 units along +y for
    // angle 90.
    Frame(100, kTouching);
    EXPECT_EQ(door->state, DoorEntity::OPENING);
    EXPECT_NEAR(door->origin[1], 4.0f, 1e-4);
    EXPECT_EQ(door->activated, 0); // activation lasts one frame

    Frame(0, kTouching); // same millisecond: nothing runs
    EXPECT_NEAR(door->origin[1], 4.0f, 1e-4);
}

TEST_F(EntitiesTest, CycleOfTargetsTerminatesAndDelayedTargetsNeverFire) {
    Parse("{ \"classname\" \"trigger_multiple\" \"model\" \"*1\" \"targetname\" \"a\" \"target\" \"b\" }"
          "{ \"classname\" \"trigger_relay\" \"targetname\" \"b\" \"target\" \"a\" }"
          "{ \"classname\" \"trigger_once\" \"model\" \"*1\" \"target\" \"c\" \"targetdelay\" \"0.5\" }"
          "{ \"classname\" \"trigger_relay\" \"targetname\" \"c\" }");
    // Relays are not touched, so any activation they get must come through a target link.
    for (uint32_t i = 0; i < gEntities.Count(); ++i)
        if (gEntities[i]->GetType() != ENTITY_RELAY) gEntities[i]->Touch(&kTouching.x);
    // a targets b and b targets a; propagation must end despite the loop.
    PropagateTriggers();
    EXPECT_EQ(Find<Entity>("a")->activated, 1);
    EXPECT_EQ(Find<Entity>("b")->activated, 1);
    // b is reached through a link and is expected to record itself as the activator.
    EXPECT_EQ(Find<Entity>("b")->activator, Find<Entity>("b"));
    EXPECT_EQ(Find<Entity>("a")->activator, nullptr); // touched, not linked
    // c is reachable only through the trigger with a 0.5 s targetdelay; that delay is stored as
    // 500 ms and does not activate c here.
    EXPECT_EQ(Find<Entity>("c")->activated, 0);
    for (uint32_t i = 0; i < gEntities.Count(); ++i)
        if (gEntities[i]->targetDelay) {
            EXPECT_EQ(gEntities[i]->targetDelay, 500);
        }
}

TEST_F(EntitiesTest, DoorTravelAndSpeed) {
    struct Case {
        const char* keys;
        float distance;
        float speed;
    };
    // Default speed is 40. With lip 8 and speed 100 the door is expected to travel 56 at 200 units
    // per second, and a button travels 64.
    const Case cases[] = {
            {"\"classname\" \"func_door\" \"angle\" \"90\"", 57.6f, 40},
            {"\"classname\" \"func_door\" \"angle\" \"90\" \"lip\" \"8\" \"speed\" \"100\"", 56, 200},
            {"\"classname\" \"func_button\" \"angle\" \"90\"", 64, 40},
            {"\"classname\" \"func_door\" \"angle\" \"-1\"", 57.6f, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        Parse(std::string("{ \"model\" \"*1\" ") + c.keys + " }");
        auto* door = dynamic_cast<DoorEntity*>(gEntities[0]);
        ASSERT_NE(door, nullptr);
        EXPECT_NEAR(door->distance, c.distance, 1e-3);
        EXPECT_EQ(door->speed, c.speed);
        door->Activate();
        // A quarter second after Activate the door is speed × 0.25 along its axis: 10 units at
        // speed 40, 50 at speed 200.
        door->Update(0.25f);
        float expected = c.speed * 0.25f;
        // Angle 90 moves along y; for angle -1 the y part of the direction is small, so z is read
        // instead.
        float along = std::fabs(door->direction[1]) > 0.5f ? door->origin[1] : door->origin[2];
        EXPECT_NEAR(along, expected, 1e-3);
    }
    Parse("{ \"classname\" \"func_door\" }"); // no brush model
    // Spawn returns 0 when the definition has no model key.
    EXPECT_EQ(dynamic_cast<DoorEntity*>(gEntities[0])->Spawn(gEntityDefs), 0);
}

TEST_F(EntitiesTest, DoorWaitNegativeStaysOpenAndWaitTwoCloses) {
    Parse("{ \"classname\" \"func_door\" \"model\" \"*1\" \"angle\" \"90\" \"targetname\" \"stay\" }"
          "{ \"classname\" \"func_door\" \"model\" \"*1\" \"angle\" \"90\" \"targetname\" \"two\" \"wait\" \"2\" }");
    auto* stay = Find<DoorEntity>("stay");
    auto* two = Find<DoorEntity>("two");
    Frame(0);
    stay->Activate();
    two->Activate();
    for (int i = 0; i < 15; ++i) Frame(100); // 57.6 units at 40 per second take 1.44 s
    ASSERT_EQ(two->state, DoorEntity::OPEN);
    // Arrival clamps to the full travel, not 15 × 4 = 60 units.
    EXPECT_EQ(two->origin[1], two->distance);
    for (int i = 0; i < 19; ++i) Frame(100); // 1.9 s after arriving
    EXPECT_EQ(two->state, DoorEntity::OPEN);
    Frame(100); // exactly 2 s: not more
    EXPECT_EQ(two->state, DoorEntity::OPEN);
    // The door starts to close only once more than the wait has passed.
    Frame(100);
    EXPECT_EQ(two->state, DoorEntity::CLOSING);
    // Closing at the same speed, 2 s covers the 57.6 units and the door stops exactly at 0.
    for (int i = 0; i < 20; ++i) Frame(100);
    EXPECT_EQ(two->state, DoorEntity::CLOSED);
    EXPECT_EQ(two->origin[1], 0.0f);
    // stay has no wait key and is expected to stay open another 10 s.
    for (int i = 0; i < 100; ++i) Frame(100);
    EXPECT_EQ(stay->state, DoorEntity::OPEN);
}

TEST_F(EntitiesTest, SecretDoorOpensOnTouchOnlyAfterItsTriggerFired) {
    Parse("{ \"classname\" \"func_door_secret\" \"model\" \"*1\" \"targetname\" \"s\" \"angle\" \"90\" }"
          "{ \"classname\" \"trigger_once\" \"model\" \"*1\" \"target\" \"s\" \"origin\" \"5000 0 0\" }");
    auto* door = Find<DoorEntity>("s");
    Frame(0);
    // Touching the secret door does nothing while it is still armed.
    Frame(100, kTouching);
    EXPECT_EQ(door->state, DoorEntity::CLOSED);
    Frame(100, {5010, 0, 0}); // the trigger fires and disarms the door
    EXPECT_EQ(door->armed, 0);
    EXPECT_EQ(door->state, DoorEntity::CLOSED);
    // Once disarmed, the door opens on touch.
    Frame(100, kTouching);
    EXPECT_EQ(door->state, DoorEntity::OPENING);
}

TEST_F(EntitiesTest, PlatformsGoDownWaitAndReturn) {
    Parse("{ \"classname\" \"func_plat\" \"targetname\" \"down\" }"
          "{ \"classname\" \"func_plat\" \"targetname\" \"up\" \"angle\" \"-2\" }");
    auto* down = Find<PlatEntity>("down");
    auto* up = Find<PlatEntity>("up");
    // A plat spawns 100 units above its origin, or 100 below with angle -2, and travels towards 0.
    EXPECT_EQ(down->origin[2], 100.0f);
    EXPECT_EQ(up->origin[2], -100.0f);
    Frame(0);
    down->Activate();
    up->Activate();
    Frame(500);
    // Both move at 40 units per second: 20 units in 500 ms.
    EXPECT_NEAR(down->origin[2], 80.0f, 1e-3);
    EXPECT_NEAR(up->origin[2], -80.0f, 1e-3);
    // 100 units take 2.5 s, so after 3 s both have stopped at 0.
    for (int i = 0; i < 5; ++i) Frame(500);
    EXPECT_EQ(down->state, PlatEntity::WAITING);
    EXPECT_EQ(down->origin[2], 0.0f);
    EXPECT_EQ(up->origin[2], 0.0f);
    for (int i = 0; i < 10; ++i) Frame(500); // 5 s: not more
    EXPECT_EQ(down->state, PlatEntity::WAITING);
    // The wait ends only once more than 5 s has passed.
    Frame(500);
    EXPECT_EQ(down->state, PlatEntity::RETURNING);
    // Returning at the same speed takes 2.5 s, so 3 s brings both back to their spawn heights.
    for (int i = 0; i < 6; ++i) Frame(500);
    EXPECT_EQ(down->state, PlatEntity::AT_REST);
    EXPECT_EQ(down->origin[2], 100.0f);
    EXPECT_EQ(up->origin[2], -100.0f);
}

TEST_F(EntitiesTest, TrainShuttlesBetweenTwoCornersCarryingTheExcess) {
    Parse("{ \"classname\" \"path_corner\" \"targetname\" \"A\" \"target\" \"B\" \"origin\" \"0 0 0\" }"
          "{ \"classname\" \"path_corner\" \"targetname\" \"B\" \"target\" \"A\" \"origin\" \"100 0 0\" }"
          "{ \"classname\" \"func_train\" \"model\" \"*1\" \"target\" \"A\" \"targetname\" \"train\" }");
    auto* train = Find<TrainEntity>("train");
    Frame(0);
    Frame(300); // jumps to A less the corner offset (-1, -1, 0)
    EXPECT_EQ(train->origin[0], 1.0f);
    EXPECT_EQ(train->origin[1], 1.0f);
    Frame(300); // the leg towards B is set
    // The leg length is the distance between the corners, 100.
    EXPECT_EQ(train->legLength, 100.0f);
    for (int i = 0; i < 9; ++i) Frame(300); // 12 units a frame: 108 > 100
    EXPECT_NEAR(train->origin[0], 101.0f, 1e-3);
    // 9 × 12 = 108 overshoots by 8, so the train stops on B at 101 and keeps the 8 as travelled.
    EXPECT_NEAR(train->travelled, 8.0f, 1e-3);
    Frame(300); // back towards A with the 8 units carried over
    // The next frame moves the 8 carried units plus 12 new ones back toward A: 20 in all.
    EXPECT_NEAR(train->origin[0], 101.0f - 20.0f, 1e-3);
    for (int i = 0; i < 7; ++i) Frame(300); // 104 > 100
    // 20 + 7 × 12 = 104 leaves 4 carried, so the following frame moves 16.
    EXPECT_NEAR(train->origin[0], 1.0f, 1e-3);
    Frame(300);
    EXPECT_NEAR(train->origin[0], 1.0f + 16.0f, 1e-3);
    // The direction on the return leg is expected to stay a number.
    EXPECT_FALSE(std::isnan(train->direction[0]));
}

TEST_F(EntitiesTest, DataClassesReadTheirKeys) {
    int lookups = 0;
    // The lambda has no captures, so it reaches the local count through a static pointer.
    static int* counter;
    counter = &lookups;
    SavedGlobal<WorldLoadHooks> saved{gWorldLoadHooks};
    gWorldLoadHooks.mediaPixmapLookup = [](const char* name) {
        ++*counter;
        return std::string(name) == "page" ? 1 : 0;
    };
    const std::string longName(80, 'm');
    // The second media name is 80 characters long.
    Parse("{ \"classname\" \"ambient\" \"max_volume\" \"50\" \"targetname\" \"amb\" }"
          "{ \"classname\" \"media\" \"media\" \"page\" \"class\" \"13\" \"targetname\" \"m13\" }"
          "{ \"classname\" \"media\" \"media\" \"" +
          longName +
          "\" \"class\" \"12\" \"targetname\" \"m12\" }"
          "{ \"classname\" \"light\" \"light\" \"300\" \"targetname\" \"l\" }");
    // max_volume 50 reads as a volume of 0.5.
    EXPECT_FLOAT_EQ(Find<AmbientEntity>("amb")->GetVolume(), 0.5f);
    // A media entity whose name the lookup finds reports class -1 and is loaded. The one with the
    // unknown 80-character name keeps class 12, stores only its first 63 characters and is not
    // loaded.
    EXPECT_EQ(Find<MediaEntity>("m13")->GetMediaClass(), -1);
    EXPECT_EQ(Find<MediaEntity>("m13")->IsLoaded(), 1);
    EXPECT_EQ(Find<MediaEntity>("m12")->GetMediaClass(), 12);
    EXPECT_EQ(std::string(Find<MediaEntity>("m12")->GetMediaName()), longName.substr(0, 63));
    EXPECT_EQ(Find<MediaEntity>("m12")->IsLoaded(), 0);
    EXPECT_EQ(Find<LightEntity>("l")->light, 300);
    // One lookup per media entity; the ambient and light entities make none.
    EXPECT_EQ(lookups, 2);
}

TEST_F(EntitiesTest, ModelEntityTurnsAndAdvancesItsFrame) {
    static int fakeModel;
    SavedGlobal<WorldLoadHooks> saved{gWorldLoadHooks};
    // findModel knows only the name dog, and modelFrameCount gives every model 3 frames.
    gWorldLoadHooks.findModel = [](const char* name) {
        return std::string(name) == "dog" ? reinterpret_cast<AliasModel*>(&fakeModel) : nullptr;
    };
    gWorldLoadHooks.modelFrameCount = [](const AliasModel*) { return 3; };
    Parse("{ \"classname\" \"monster_dog\" } { \"classname\" \"light_flame_small_white\" }");
    LoadEntityResources();
    auto* flame = dynamic_cast<ModelEntity*>(gEntities[0]);
    auto* dog = dynamic_cast<ModelEntity*>(gEntities[1]);
    // The flame is expected to name the model flame; with no model found it has no frame info.
    EXPECT_STREQ(flame->GetModelName(), "flame");
    EXPECT_EQ(flame->GetFrameInfo(), nullptr);
    ASSERT_NE(dog->GetModel(), nullptr);
    // Each update adds 0.5 to the frame and 1000 to angles[2], even with a time step of 0: after 4
    // updates the frame is 2.0 and the angle 4000.
    for (int i = 0; i < 4; ++i) dog->Update(0.0f);
    EXPECT_EQ(dog->frame, 2.0f);
    EXPECT_EQ(dog->angles[2], 4000);
    dog->Update(0.0f); // 2.5 rounds to 2
    ModelFrameInfo* info = dog->GetFrameInfo();
    // At frame 2.5 of 3 the integer frame is 2 and the next one wraps to 0. The fraction is 0.5,
    // and lightRow is the angle 5000 shifted right by 8, which is 19.
    EXPECT_EQ(info->frame, 2);
    EXPECT_EQ(info->nextFrame, 0);
    EXPECT_EQ(info->fraction, 0.5f);
    EXPECT_EQ(info->lightRow, 5000 >> 8);
    // Releasing resources drops the model pointer.
    ReleaseEntityResources();
    EXPECT_EQ(dog->GetModel(), nullptr);
}

} // namespace
