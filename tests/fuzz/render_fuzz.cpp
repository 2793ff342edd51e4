// Fuzzes a level drawn by each renderer: the input is the level file (plain
// or scrambled); a level that opens is drawn from its player start and from
// a few other places, by the software renderer in both pixel formats and
// by the OpenGL renderer with one of a few sets of its options.
//
// The OpenGL renderer draws on a window of SDL's offscreen video driver
// (Mesa's software rasteriser through EGL, as in the renderer's tests),
// made once for the process. A process that cannot have that context
// stops at once: a run that quietly fuzzed only the software renderer
// would look like one that fuzzed both.
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "FuzzFile.h"
#include "core/Report.h"
#include "os/Clock.h"
#include "os/sdl/SdlBackend.h"
#include "os/sdl/SdlWindow.h"
#include "render/RenderLevel.h"
#include "render/RenderView.h"
#include "render_gl/GlProcTable.h"
#include "render_gl/OpenGlLibrary.h"
#include "render_gl/OpenGlServices.h"
#include "render_gl/RendererGL.h"
#include "render_sl/RendererLoadHooks.h"
#include "world/BspKey.h"
#include "world/EntityDef.h"
#include "world/KelFile.h"
#include "world/WorldLoadHooks.h"
#include "writers/KelWriter.h"

namespace {

constexpr int32_t kWidth = 64, kHeight = 48;
// The clock moves this far before each frame, so that animated and warped
// textures and light styles change within an input.
constexpr uint64_t kFrameMillis = 150;

// The OpenGL options a level is drawn with, picked by the input's last
// byte: the defaults of a new settings key, and three others that between
// them take every texture, lighting, matrix and vertex method.
GlOptions OptionsFor(const uint8_t* data, size_t size) {
    GlOptions o;
    o.SetMissingDefaults();
    switch (size ? data[size - 1] % 4 : 0) {
        case 1:
            o.textureMethod = TM_DISPLAY_LIST;
            o.useLighting = 1;
            o.lightingMethod = LM_MERGED;
            o.lightingType = LT_MULTIPLY_SRC;
            o.matrixMethod = MM_PRECALCULATED;
            o.vertexMethod = 0;
            break;
        case 2:
            o.textureMethod = TM_CLIENT_COPY;
            o.textureType = TT_RGB5;
            o.useLighting = 1;
            o.lightingMethod = LM_CACHED;
            o.lightingType = LT_MULTIPLY_DST;
            o.matrixMethod = MM_RUNTIME;
            o.vertexMethod = 1;
            o.filterMethod = 9729;
            o.useMipmap = 0;
            o.canDrawSky = 0;
            o.reversedDepth = 0;
            break;
        case 3:
            o.textureMethod = TM_NONE;
            o.textureType = TT_BGR;
            o.useLighting = 1;
            o.lightingMethod = 1;
            o.lightingType = LT_ALPHA_OVERLAY;
            o.matrixMethod = MM_DISPLAY_LIST;
            o.palettedTextures = 1;
            o.fastPerspective = 1;
            o.dither = 1;
            o.aspect8 = 1;
            break;
        default:
            break;
    }
    return o;
}

// The levels' texture file: the demo level's texture names, each a small
// texture of another kind the renderers draw (8-bit and 16-bit, animated,
// solid, without texels, colour-keyed, see-through, warped both ways, the
// sky's six faces), so that every face of the demo level and of most of
// the inputs made from it finds its texture.
std::string TextureFile() {
    struct Kind {
        const char* name;
        uint8_t palette, frames, warpStyle, flags;
        int32_t side;
    };
    static constexpr Kind kKinds[] = {
            {"bricks", 0, 1, 0, 0, 16},
            {"tiles", 0, 2, 0, 0, 16},
            {"wood", 0, 1, 0, KEL_SOLID_COLOR, 16},
            {"metal", 0, 1, 0, KEL_NO_TEXELS, 16},
            {"grate", 0, 1, 0, KEL_COLOR_KEY, 8},
            {"glass", 0, 1, 0, KEL_SEE_THROUGH, 16},
            {"water", KEL_PALETTE_16BIT, 1, 1, 0, 16},
            {"slime", KEL_PALETTE_16BIT, 1, 2, 0, 8},
            {"lava", KEL_PALETTE_16BIT, 3, 1, 0, 16},
            {"sky", KEL_PALETTE_16BIT, 6, 0, KEL_SKY, 16},
    };
    KelFileSpec spec;
    KelPalette ramp{};
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = uint8_t(i / 3);
    spec.palettes.push_back(ramp);
    for (const Kind& k : kKinds) {
        const int32_t index = int32_t(spec.textures.size());
        KelTextureSpec t{};
        KelTexture& r = t.record;
        r.palette = k.palette;
        r.width = r.height = k.side;
        // The whole chain of mip levels down to one texel, as the OpenGL
        // renderer reads it (the first four are the record's own); 16-bit
        // levels that do not warp have a guard row above and below.
        const int32_t guard = k.palette == KEL_PALETTE_16BIT && k.warpStyle == 0 ? 1 : 0;
        for (int32_t level = 0, side = k.side; side > 0; ++level, side /= 2) {
            if (level < 4) r.mipOffsets[level] = uint32_t(t.texels.size());
            for (int32_t i = 0; i < side * (side + 2 * guard) * int32_t(KelBytesPerTexel(r)); ++i)
                t.texels.push_back(char(40 * index + 3 * level + i % 7));
        }
        r.bytesPerFrame = uint32_t(t.texels.size());
        r.frameCount = k.frames;
        r.animationRate = k.frames > 1 ? 5 : 0;
        r.warpStyle = k.warpStyle;
        r.flags = k.flags;
        r.colour[0] = uint8_t(20 * index);
        r.colour[2] = 200;
        // The colour key (entry 255) on every other texel.
        if (k.flags & KEL_COLOR_KEY)
            for (size_t i = 0; i < t.texels.size(); i += 2) t.texels[i] = char(255);
        const std::string frame = t.texels;
        for (int f = 1; f < k.frames; ++f) t.texels += frame;
        if (k.flags & KEL_NO_TEXELS) t.texels.clear();
        spec.names.push_back(MakeKelName(k.name, index));
        spec.textures.push_back(t);
    }
    return BuildKelFile(spec);
}

void StartOpenGl() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // The software rasteriser draws on this thread alone and keeps no
    // shader cache on disk: threads of its own would take from the heap at
    // moments of their own, and the heap's addresses reach what the level
    // code does, so a run of a fixed seed would not repeat.
    setenv("LP_NUM_THREADS", "0", 0);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    // Never destroyed: the context lives as long as the process.
    static os::SdlWindow* window = new os::SdlWindow;
    os::WindowSpec spec;
    spec.width = kWidth;
    spec.height = kHeight;
    spec.opengl = true;
    // The window keeps its size: answered without SDL's cache of it, which
    // asks the driver again after a spell of real time, the frames of an
    // input take the same way however fast the machine draws them.
    os::GlContextCalls gl = os::SdlGlContextCalls();
    gl.drawableSize = [](os::GlContext*) { return os::WindowSize{kWidth, kHeight}; };
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || !window->Create(spec) || !gOpenGlLibrary.Load("opengl.dll") ||
        !gRendererGL.AttachWindow(window, gl)) {
        std::fprintf(stderr, "render_fuzz: no OpenGL context on the offscreen video driver (%s; see %s)\n",
                     SDL_GetError(), FuzzPath("render_report.txt").c_str());
        std::exit(1);
    }
    InstallOpenGlServices();
    InstallModelTextureHooks();
    FillOpenGlLoadHooks(&gWorldLoadHooks);
}

} // namespace

// The texture file is written once and must open: were it refused, no
// level would open and nothing would be drawn by either renderer.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ReportRedirect(FuzzPath("render_report.txt").c_str());
    const std::string path = FuzzPath("kel.kel"), bytes = TextureFile();
    if (!WriteFuzzFile(path, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()) ||
        !OpenKelFile(path.c_str())) {
        std::fprintf(stderr, "render_fuzz: its texture file %s is refused (see %s)\n", path.c_str(),
                     FuzzPath("render_report.txt").c_str());
        std::exit(1);
    }
    CloseKelFile();
    StartOpenGl();
    // A clock of the input's own: the animations and light styles then
    // draw the same for every run of an input.
    os::Clock::UseFake();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string dir = FuzzPath("");
    static const std::string level = FuzzPath("level.bsp");
    if (!WriteFuzzFile(level, data, size)) return 0;
    static std::vector<uint16_t> pixels(kWidth * kHeight);
    auto draw = [](bool gl) {
        float origin[3] = {};
        uint16_t angles[3] = {};
        GetPlayerStart(origin, angles);
        const Vector3 places[] = {{origin[0], origin[1], origin[2]}, {0, 0, 0}, {100, -50, 40}};
        for (const Vector3& p : places) {
            os::Clock::Advance(kFrameMillis);
            if (!gl) {
                RenderLevelFrame(pixels.data(), kWidth, kHeight, p, angles);
                continue;
            }
            RenderView(WholeScreenViewport(kWidth, kHeight, nullptr, 0), p, angles);
            gRendererGL.Present(nullptr);
        }
    };
    os::Clock::SetFakeElapsed(0);
    FillRendererLoadHooks(&gWorldLoadHooks);
    InstallRenderHooks();
    RenderLevelOptions options;
    options.textureDirs = {dir};
    options.key = kDefaultBspKey;
    // The software renderer: half of the inputs in both pixel formats.
    for (int32_t format = 0; format < 2; ++format) {
        options.pixel555 = format;
        if (OpenRenderLevel(level.c_str(), options)) draw(false);
        CloseRenderLevel();
        if (size < 4 || data[0] % 2) break;
    }
    // The OpenGL renderer, its level objects freed after the level as the
    // program frees them.
    options.pixel555 = 0;
    options.renderer = &gRendererGL;
    gRendererGL.options = OptionsFor(data, size);
    if (OpenRenderLevel(level.c_str(), options)) draw(true);
    CloseRenderLevel();
    gRendererGL.FreeLevelObjects();
    gGl.glFinish();
    return 0;
}
