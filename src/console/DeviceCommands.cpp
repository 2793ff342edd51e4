// The console's position, mouse, sound, CD and information commands.
#include <cfloat>
#include <cmath>

#include "console/Console.h"
#include "console/ConsoleCommandTable.h"
#include "console/ConsoleNumbers.h"
#include "core/Vector3.h"
#include "platform/CdPlayer.h"
#include "platform/Game.h"
#include "platform/SoundSystem.h"
#include "platform/Startup.h"
#include "render/VisibleFaceWalk.h"
#include "sim/PhysicsBody.h"
#include "world/WorldArrays.h"

namespace {

// Three finite numbers as "%f %f %f" reads them; false otherwise.
bool ParseThree(const char* text, float out[3]) {
    // Each pass resumes where the previous number ended through text, so "1 2 3" yields three
    // values; anything after the third is ignored.
    for (int i = 0; i < 3; ++i) {
        double v;
        // Values beyond FLT_MAX would become infinity in the float cast, so they are refused along
        // with inf and nan; "1e39" fails here.
        if (!ParseConsoleNumber(text, v, &text) || !std::isfinite(v) || std::fabs(v) > FLT_MAX) return false;
        out[i] = static_cast<float>(v);
    }
    return true;
}

// Turns the player's real track number into the one shown to the user, counting from 1 at
// firstTrack. For example, firstTrack 2 and track 5 show as 4.
int32_t ShownTrack() { return 1 - gCdPlayer.firstTrack + gCdPlayer.track; }

} // namespace

void Console::GotoPosition(const char* arg) {
    float p[3];
    if (!ParseThree(arg, p)) return Reply("BAD ARGUMENT");
    // A bad argument is reported even without a target, but a good one is then dropped without a
    // reply.
    if (target) target->SetPosition(p[0], p[1], p[2]);
}

void Console::MovePosition(const char* arg) {
    float d[3];
    if (!ParseThree(arg, d)) return Reply("BAD ARGUMENT");
    if (!target) return;
    // A move that would leave the finite numbers is refused whole.
    Vector3 o;
    // Every axis sum is tested before anything moves, so the move is applied whole or not at all.
    target->GetOrigin(&o);
    if (!std::isfinite(o.x + d[0]) || !std::isfinite(o.y + d[1]) || !std::isfinite(o.z + d[2]))
        return Reply("BAD ARGUMENT");
    target->Move(d[0], d[1], d[2]);
}

void Console::PrintPosition() {
    Vector3 o;
    if (target) target->GetOrigin(&o);
    Reply("CURRENT OBJECT POSITION IS %.2f %.2f %.2f", o.x, o.y, o.z);
}

void Console::MouseSpeedCommand(const char* arg) {
    arg = SkipBlanks(arg);
    // An empty argument is a query, and any text is an attempt to set the value.
    if (!*arg) return Reply("CURRENT MOUSE SPEED ACCELERATION VALUE IS %f", gGame.mouseSpeed);
    double v;
    // Trailing text after the number is ignored, and both ends of the range are inclusive. For
    // example, "1.5X" sets 1.5 and "1.51" is refused.
    if (ParseConsoleNumber(arg, v) && v >= 0.5 && v <= 1.5) {
        gGame.SetMouseSpeed(static_cast<float>(v));
        return;
    }
    Reply("BAD PARAMETER. PLEASE ENTER A VALUE BETWEEN 0.5 AND  1.5.");
}

void Console::SoundVolumeCommand(const char* arg) {
    arg = SkipBlanks(arg);
    // GetVolume's result is cast to int so that it matches %d.
    if (!*arg) return Reply("CURRENT SOUND VOLUME IS %d", static_cast<int>(gSound.GetVolume()));
    int32_t v;
    // The upper bound excludes kFullVolume itself, and negative values are refused rather than
    // clamped.
    if (ParseConsoleInt(arg, v) && v >= 0 && v < SoundSystem::kFullVolume) {
        gSound.SetVolume(v);
        return;
    }
    Reply("BAD PARAMETER. PLEASE ENTER A VALUE BETWEEN 0 AND  255.");
}

void Console::CdCommand(const char* arg, int32_t id) {
    arg = SkipBlanks(arg);
    // n stays 0 when no argument is given, and every use of n is guarded by an *arg check.
    int32_t n = 0;
    // The commands that take a number refuse one that does not parse.
    if ((id == CON_CD_VOLUME || id == CON_CD_PLAY || id == CON_CD_REMAP) && *arg && !ParseConsoleInt(arg, n))
        return Reply("BAD ARGUMENT");
    // Each case ends in return. Returning a void call expression is valid in a void function,
    // which lets a call and the exit share one line.
    switch (id) {
        case CON_CD_VOLUME:
            // Without an argument this only reports the current volume.
            if (*arg) SetCdVolume(n);
            return Reply("CDAUDIO VOLUME IS %d", GetCdVolume());
        case CON_CD_ON:
            // ON, OFF and STOP act without a reply.
            return gCdPlayer.SetEnabled(1);
        case CON_CD_OFF:
            return gCdPlayer.SetEnabled(0);
        case CON_CD_RESET:
            gCdPlayer.Reinit();
            return Reply("CD RESET");
        case CON_CD_PLAY:
            if (*arg) gCdPlayer.PlayTrack(n);
            // Reports the shown track after any change, so a bare CD_PLAY is just a query.
            return Reply("CURRENT CDAUDIO TRACK %d", ShownTrack());
        case CON_CD_LOOP:
            if (*arg) {
                // Only the ON and OFF words are accepted, and they pass on as 1 or 0.
                const int mode = ParseOnOff(arg);
                if (mode < 0) return Reply("BAD ARGUMENT");
                gCdPlayer.SetLoopMode(static_cast<uint32_t>(mode));
            }
            return Reply("CURRENT CDAUDIO LOOP MODE IS %s", gCdPlayer.GetLoopMode() ? "ON" : "OFF");
        case CON_CD_STOP:
            return gCdPlayer.Stop();
        case CON_CD_PAUSE:
            gCdPlayer.Pause();
            return Reply("CD PAUSE, TYPE CD_RESUME TO CONTINUE PLAY");
        case CON_CD_RESUME:
            gCdPlayer.Resume();
            return Reply("CURRENT AUDIO TRACK %d", ShownTrack());
        case CON_CD_EJECT:
            gCdPlayer.OpenDoor();
            return Reply("CD EJECTED");
        case CON_CD_LOAD:
            gCdPlayer.CloseDoor();
            return Reply("CD LOADED");
        case CON_CD_REMAP:
            if (*arg) gCdPlayer.SetFirstTrack(n);
            return Reply("FIRST REAL CDAUDIO TRACK IS %d", gCdPlayer.GetFirstTrack());
        case CON_CD_INFO:
            // Prints five lines. CURRENT CDAUDIO TRACK is the shown number from ShownTrack, while
            // CURRENT REAL TRACK is the player's raw track.
            Reply("TOTAL TRACKS COUNT    %d", gCdPlayer.trackCount);
            Reply("CURRENT CDAUDIO TRACK %d", ShownTrack());
            Reply("CURRENT REAL TRACK    %d", gCdPlayer.track);
            Reply("FIRST CDAUDIO TRACK   %d", gCdPlayer.firstTrack);
            return Reply("LAST CDAUDIO TRACK    %d", gCdPlayer.lastTrack);
        case CON_CD_NEXT:
            gCdPlayer.NextTrack();
            return Reply("CURRENT CDAUDIO TRACK %d", ShownTrack());
        case CON_CD_PREVIEW:
            // CD_PREVIEW steps back one track and reports the shown number.
            gCdPlayer.PreviousTrack();
            return Reply("CURRENT CDAUDIO TRACK %d", ShownTrack());
        // Ids that are not CD rows do nothing.
        default:
            return;
    }
}

void Console::PrintInfo() {
    // Repeats the four banner lines Reset writes, this time through Reply so they scroll in below.
    for (const char* line : kConsoleBanner) Reply("%s", line);
    Reply("ON THE WEB: WWW.ZOR-PRESENTATION.EXAMPLE");
}

void Console::PrintWorldInfo() {
    struct Count {
        const char* format;
        int32_t value;
    };
    // Each row pairs a format holding exactly one %d with the int it prints; MODEL EXTS COUNT
    // always reports 0.
    const Count counts[] = {
            {"MODELS COUNT            %d", gWorldModelCount},    {"MODEL EXTS COUNT        %d", 0},
            {"PLANES COUNT            %d", gWorldPlaneCount},    {"NODES COUNT             %d", gWorldNodeCount},
            {"CLIP NODES COUNT        %d", gWorldClipNodeCount}, {"LEAFS COUNT             %d", gWorldLeafCount},
            {"PVS DATA SIZE           %d", gWorldPvsDataSize},   {"FACES COUNT             %d", gWorldFaceCount},
            {"TEXTURES COUNT          %d", gWorldTextureCount},  {"VERTEXES COUNT          %d", gWorldVertexCount},
            {"EDGES COUNT             %d", gWorldEdgeCount},     {"FACE EDGES COUNT        %d", gWorldFaceEdgeCount},
            {"LIGHT DATA SIZE         %d", gWorldLightDataSize}, {"FACE IDS COUNT          %d", gWorldFaceIdCount},
            {"DRAWN FACE COUNT        %d", gDrawnFaceCount},     {"CLIP POS                %d", gTouchedLeafCount},
            {"CHECK POS               %d", gNodeStackDepth},
    };
    // A null command line prints an empty map name.
    Reply("WORLD INFO          MAP %s", gCommandLine ? gCommandLine : "");
    for (const Count& c : counts) Reply(c.format, c.value);
}
