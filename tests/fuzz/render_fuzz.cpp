// Fuzzes a level drawn by the software renderer: the input is the level
// file (plain or scrambled); a level that opens is drawn from its player
// start and from a few other places, in both pixel formats.
#include <vector>

#include "FuzzFile.h"
#include "core/Report.h"
#include "render/RenderLevel.h"
#include "render_sl/RendererLoadHooks.h"
#include "world/BspKey.h"
#include "world/EntityDef.h"
#include "world/WorldLoadHooks.h"
#include "writers/KelWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string dir = [] {
        ReportRedirect(FuzzPath("render_report.txt").c_str());
        KelFileSpec spec;
        spec.palettes.push_back({});
        for (int i = 0; i < 4; ++i) spec.textures.push_back(MakeKelTexture(16, 16, uint8_t(i * 40)));
        const std::string bytes = BuildKelFile(spec);
        WriteFuzzFile(FuzzPath("kel.kel"), reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        return FuzzPath("");
    }();
    static const std::string level = FuzzPath("level.bsp");
    if (!WriteFuzzFile(level, data, size)) return 0;
    static std::vector<uint16_t> pixels(64 * 48);
    for (int32_t format = 0; format < 2; ++format) {
        RenderLevelOptions options;
        options.pixel555 = format;
        options.textureDirs = {dir};
        options.key = kDefaultBspKey;
        FillRendererLoadHooks(&gWorldLoadHooks);
        InstallRenderHooks();
        if (OpenRenderLevel(level.c_str(), options)) {
            float origin[3] = {};
            uint16_t angles[3] = {};
            GetPlayerStart(origin, angles);
            const Vector3 places[] = {{origin[0], origin[1], origin[2]}, {0, 0, 0}, {100, -50, 40}};
            for (const Vector3& p : places) RenderLevelFrame(pixels.data(), 64, 48, p, angles);
        }
        CloseRenderLevel();
        if (size < 4 || data[0] % 2) break; // half of the inputs only in one format
    }
    return 0;
}
