// The level picture command: zor-render LEVEL [--kel FILE] [--pos X Y Z]
// [--angles YAW PITCH ROLL] [--size WxH] [--format 565|555] [--time MS]
// [--out FILE.bmp] [--bench N [--runs R] [--fixed-view]] [--renderer sl|gl [--lighting 0|1]]
// opens a level with the software renderer (no window) or the OpenGL one (on
// an OpenGL window of the display, offscreen under SDL_VIDEODRIVER=offscreen,
// prepared for it, with the options of the renderer the settings choose, as
// the program reads them at level start; --lighting 0|1 overrides their
// light passes), draws
// one frame at the given clock time into a BMP, or times N frames on a clock
// of their own: along a walk through the open space of the level, or all
// from the one view, R times from a freshly opened level, each frame ranked
// by its fastest run.
#include <algorithm>
#include <cmath>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <SDL2/SDL.h>

#include "core/Bmp.h"
#include "core/Profiler.h"
#include "core/Settings.h"
#include "measure/FrameBench.h"
#include "measure/OpenSpaceWalk.h"
#include "os/Clock.h"
#include "os/sdl/SdlBackend.h"
#include "os/sdl/SdlWindow.h"
#include "render/CurrentRenderer.h"
#include "platform/RendererChoice.h"
#include "render/RenderLevel.h"
#include "render/RenderView.h"
#include "render_gl/GlProcTable.h"
#include "render_gl/OpenGlLibrary.h"
#include "render_gl/OpenGlServices.h"
#include "render_gl/RendererGL.h"
#include "render_sl/RendererLoadHooks.h"
#include "world/BspWorld.h"
#include "world/EntityDef.h"
#include "world/WorldArrays.h"
#include "world/WorldLoadHooks.h"
#include "writers/LevelPaths.h"
#include "writers/ToolReport.h"

namespace {

struct Options {
    std::string level;
    std::string kel;
    bool hasPos = false;
    float pos[3] = {};
    bool hasAngles = false;
    float angles[3] = {}; // yaw, pitch, roll in degrees
    int32_t width = 640;
    int32_t height = 480;
    int32_t format = 565;
    uint64_t time = 0;
    std::string out = "render.bmp";
    int32_t bench = 0;
    int32_t runs = 1;
    bool fixedView = false;
    bool gl = false;
    int32_t glLighting = -1; // -1: as the settings say
};

int Usage(const char* problem) {
    std::fprintf(stderr, "zor-render: %s\n", problem);
    std::fprintf(
            stderr,
            "usage: zor-render LEVEL [--kel FILE] [--pos X Y Z] [--angles YAW PITCH ROLL] [--size WxH]\n"
            "                  [--format 565|555] [--time MS] [--out FILE.bmp] [--bench N [--runs R] [--fixed-view]]\n"
            "                  [--renderer sl|gl [--lighting 0|1]]\n");
    return 1;
}

// Walks of one bench, each on a freshly opened level.
constexpr long kMaxRuns = 100;

bool ReadFloat(const char* text, float* out) {
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    if (end == text || *end != '\0' || !std::isfinite(v)) return false;
    *out = float(v);
    return std::isfinite(*out);
}

bool ReadInt(const char* text, long lo, long hi, long* out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < lo || v > hi) return false;
    *out = v;
    return true;
}

// Returns an empty string when the options read, else the problem.
std::string Parse(int argc, char** argv, Options* o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto need = [&](int n) { return i + n < argc; };
        long v = 0;
        if (a == "--kel" && need(1)) {
            o->kel = argv[++i];
        } else if (a == "--pos" && need(3)) {
            for (int k = 0; k < 3; ++k)
                if (!ReadFloat(argv[++i], &o->pos[k])) return "bad position " + std::string(argv[i]);
            o->hasPos = true;
        } else if (a == "--angles" && need(3)) {
            for (int k = 0; k < 3; ++k)
                if (!ReadFloat(argv[++i], &o->angles[k])) return "bad angle " + std::string(argv[i]);
            o->hasAngles = true;
        } else if (a == "--size" && need(1)) {
            int w = 0, h = 0;
            char tail = 0;
            if (std::sscanf(argv[++i], "%dx%d%c", &w, &h, &tail) != 2 || w < 1 || h < 1 || w > 1600 || h > 1200)
                return "bad size " + std::string(argv[i]) + " (1x1 to 1600x1200)";
            o->width = w;
            o->height = h;
        } else if (a == "--format" && need(1)) {
            if (!ReadInt(argv[++i], 0, 1000, &v) || (v != 565 && v != 555)) return "bad format (565 or 555)";
            o->format = int32_t(v);
        } else if (a == "--time" && need(1)) {
            if (!ReadInt(argv[++i], 0, 1L << 40, &v)) return "bad time " + std::string(argv[i]);
            o->time = uint64_t(v);
        } else if (a == "--out" && need(1)) {
            o->out = argv[++i];
        } else if (a == "--bench" && need(1)) {
            if (!ReadInt(argv[++i], 1, 1000000, &v)) return "bad frame count " + std::string(argv[i]);
            o->bench = int32_t(v);
        } else if (a == "--runs" && need(1)) {
            if (!ReadInt(argv[++i], 1, kMaxRuns, &v)) return "bad run count " + std::string(argv[i]);
            o->runs = int32_t(v);
        } else if (a == "--fixed-view") {
            o->fixedView = true;
        } else if (a == "--renderer" && need(1)) {
            const std::string r = argv[++i];
            if (r != "sl" && r != "gl") return "bad renderer " + r + " (sl or gl)";
            o->gl = r == "gl";
        } else if (a == "--lighting" && need(1)) {
            if (!ReadInt(argv[++i], 0, 1, &v)) return "bad lighting " + std::string(argv[i]) + " (0 or 1)";
            o->glLighting = int32_t(v);
        } else if (a.size() > 1 && a[0] == '-') {
            return "unknown or incomplete option " + a;
        } else if (o->level.empty()) {
            o->level = a;
        } else {
            return "more than one level given";
        }
    }
    if (o->level.empty()) return "no level given";
    return "";
}

std::vector<std::string> KelDirs(const std::string& kel) {
    if (kel.empty()) return {};
    struct stat st {};
    if (stat(kel.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return {kel + "/"};
    const size_t slash = kel.rfind('/');
    return {slash == std::string::npos ? std::string("./") : kel.substr(0, slash + 1)};
}

// A position the camera may stand at: in a leaf of the drawn tree that is
// not solid (the collision hulls are widened by the body's size).
bool PositionInside(const float p[3]) {
    if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) return false;
    const int leaf = BspWorld::PointInLeaf(p, 0, -1);
    return leaf >= 0 && leaf < gWorldLeafCount && gWorldLeafs[leaf].contents != CONTENTS_SOLID;
}

struct Camera {
    Vector3 position;
    uint16_t angles[3] = {};
};

// The bench clock moves this far before every frame.
constexpr uint32_t kBenchStepMillis = 20;

void PrintProfiler() {
    std::printf("%-30s - %10s %14s\n", "Functions", "Count", "Ticks");
    for (uint32_t slot = 0; slot < PROFILER_SLOTS; ++slot) {
        std::printf("%-30s - %10" PRIu64 " %14" PRIu64 "\n", ProfilerLabelTable[slot], gProfilerCounts[slot],
                    gProfilerTicks[slot]);
    }
}

// The OpenGL renderer on a window of the frame's size, made current.
bool StartOpenGl(const Options& o, os::SdlWindow* window) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "zor-render: no video: %s\n", SDL_GetError());
        return false;
    }
    os::WindowSpec spec;
    spec.title = "zor-render";
    spec.width = o.width;
    spec.height = o.height;
    spec.opengl = true;
    if (!window->Create(spec)) {
        std::fprintf(stderr, "zor-render: %s\n", window->LastError().c_str());
        return false;
    }
    if (!gOpenGlLibrary.Load("opengl.dll") || !gRendererGL.AttachWindow(window, os::SdlGlContextCalls())) {
        std::fprintf(stderr, "zor-render: no OpenGL renderer (see the report file)\n");
        return false;
    }
    gCurrentRenderer.SetDrawing(&gRendererGL);
    return true;
}

// One frame through the current renderer; under OpenGL the whole frame:
// clear, camera, walk and marks, swap, and the wait for the driver.
void DrawFrame(const Options& o, const Camera& c, std::vector<uint16_t>& pixels) {
    if (!o.gl) {
        RenderLevelFrame(pixels.data(), o.width, o.height, c.position, c.angles);
        return;
    }
    RenderView(WholeScreenViewport(o.width, o.height, nullptr, 0), c.position, c.angles);
    gRendererGL.Present(nullptr);
    gGl.glFinish();
}

int Bench(const Options& o, const RenderLevelOptions& open, const Camera& start, std::vector<uint16_t>& pixels) {
    std::vector<WalkPoint> path;
    const char* what = "from the fixed view";
    const float p[3] = {start.position.x, start.position.y, start.position.z};
    if (o.fixedView) {
        path.assign(size_t(o.bench),
                    WalkPoint{{p[0], p[1], p[2]}, {start.angles[0], start.angles[1], start.angles[2]}});
    } else {
        path = PlanOpenSpaceWalk(p, start.angles, o.bench);
        what = "along the walk";
        if (path.empty()) {
            std::fprintf(stderr, "zor-render: no walk through open space starts at %g %g %g\n", p[0], p[1], p[2]);
            return 1;
        }
    }
    FrameDrawer draw;
    if (o.gl) {
        draw = [&o, &pixels](const Vector3& position, const uint16_t angles[3]) {
            Camera c;
            c.position = position;
            for (int k = 0; k < 3; ++k) c.angles[k] = angles[k];
            DrawFrame(o, c, pixels);
        };
    }
    // Every run starts as the first did: the level just opened, the clock at
    // the start time.
    auto restart = [&o, &open] {
        CloseRenderLevel();
        os::Clock::SetFakeElapsed(o.time);
        if (OpenRenderLevel(o.level.c_str(), open)) return true;
        std::fprintf(stderr, "zor-render: %s did not open again for the next run\n", o.level.c_str());
        return false;
    };
    const FrameBenchResult result =
            RunFrameBenchRuns(o.runs, restart, path, pixels.data(), o.width, o.height, kBenchStepMillis, draw);
    const std::string label =
            std::string(o.gl ? "gl " : "sl ") + what + " (clock steps of " + std::to_string(kBenchStepMillis) + " ms)";
    PrintFrameBench(stdout, result, o.width, o.height, label.c_str());
    PrintProfiler();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    const std::string problem = Parse(argc, argv, &o);
    if (!problem.empty()) return Usage(problem.c_str());

    // The program's settings (its level key among them), read only: the
    // tool writes no settings. Its report lines (the loader's reasons) go
    // to a report of its own, never to the program's report file.
    gSettings.SetNames(setting::kCompany, setting::kProgram);
    gSettings.File().SetReadOnly(true);
    ToolReport report;

    RenderLevelOptions open;
    open.pixel555 = o.format == 555;
    open.textureDirs = KelDirs(o.kel);
    if (open.textureDirs.empty()) open.textureDirs = LevelTextureDirs(o.level);
    os::Clock::UseFake(0x10000000u, o.time);
    // The OpenGL renderer is current for the load, which prepares the level
    // for it.
    os::SdlWindow window;
    if (o.gl) {
        // The options the program reads when a level starts, from the same
        // sub-key (without one, those a new sub-key gets); read before the
        // context is made, as there.
        const SettingsKey key = OpenRendererKey(gSettings.ReadInt(setting::kRenderer));
        if (key)
            gRendererGL.ReadOptions(key);
        else
            gRendererGL.options.SetMissingDefaults();
        if (!StartOpenGl(o, &window)) return 1;
        InstallOpenGlServices();
        InstallModelTextureHooks();
        FillOpenGlLoadHooks(&gWorldLoadHooks);
        if (o.glLighting >= 0) gRendererGL.options.useLighting = o.glLighting;
        open.renderer = &gRendererGL;
    }
    FillRendererLoadHooks(&gWorldLoadHooks);
    InstallRenderHooks();
    if (!OpenRenderLevel(o.level.c_str(), open) || (o.gl && gCurrentRenderer.Drawing() != &gRendererGL)) {
        report.CopyToStderr();
        std::fprintf(stderr, "zor-render: %s is not a level that can be opened (reason above)\n", o.level.c_str());
        CloseRenderLevel();
        return 1;
    }
    Camera start;
    float origin[3] = {};
    uint16_t angles[3] = {};
    GetPlayerStart(origin, angles);
    start.position.Set(origin[0], origin[1], origin[2]);
    for (int i = 0; i < 3; ++i) start.angles[i] = angles[i];
    if (o.hasPos) start.position.Set(o.pos[0], o.pos[1], o.pos[2]);
    if (o.hasAngles) {
        start.angles[2] = DegreesToAngle(o.angles[0]);
        start.angles[0] = DegreesToAngle(o.angles[1]);
        start.angles[1] = DegreesToAngle(o.angles[2]);
    }
    const float p[3] = {start.position.x, start.position.y, start.position.z};
    if (!PositionInside(p)) {
        std::fprintf(stderr, "zor-render: the position %g %g %g lies outside the level\n", p[0], p[1], p[2]);
        CloseRenderLevel();
        return 1;
    }
    std::vector<uint16_t> pixels(size_t(o.width) * size_t(o.height));
    int status = 0;
    if (o.bench > 0) {
        status = Bench(o, open, start, pixels);
    } else {
        std::vector<uint8_t> rgba;
        if (o.gl) {
            // Read before the swap: rows bottom-up in R, G, B, A become
            // rows top-down in B, G, R, A.
            RenderView(WholeScreenViewport(o.width, o.height, nullptr, 0), start.position, start.angles);
            rgba.resize(size_t(o.width) * size_t(o.height) * 4);
            std::vector<uint8_t> up(rgba.size());
            gRendererGL.ReadPixels(o.width, o.height, up.data());
            const size_t row = size_t(o.width) * 4;
            for (int32_t y = 0; y < o.height; ++y)
                for (size_t i = 0; i < row; i += 4) {
                    const uint8_t* from = &up[size_t(o.height - 1 - y) * row + i];
                    uint8_t* to = &rgba[size_t(y) * row + i];
                    to[0] = from[2], to[1] = from[1], to[2] = from[0], to[3] = from[3];
                }
        } else {
            RenderLevelFrame(pixels.data(), o.width, o.height, start.position, start.angles);
        }
        FILE* f = std::fopen(o.out.c_str(), "wb");
        const int bits = o.gl ? 32 : o.format == 555 ? 15 : 16;
        const void* source = o.gl ? static_cast<const void*>(rgba.data()) : pixels.data();
        const int32_t pitch = o.gl ? 4 * o.width : 2 * o.width;
        if (!f || !WriteBmp(f, nullptr, source, pitch, 0, 0, o.width, o.height, bits, 24)) {
            std::fprintf(stderr, "zor-render: cannot write %s\n", o.out.c_str());
            status = 1;
        }
        if (f && std::fclose(f) != 0) status = 1;
    }
    if (o.gl) {
        gRendererGL.ReleaseContext();
        gCurrentRenderer.SetDrawing(nullptr);
    }
    CloseRenderLevel();
    return status;
}
