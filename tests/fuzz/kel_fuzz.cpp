// Fuzzes the texture-file reader with the input as the file.
#include "FuzzFile.h"
#include "core/Report.h"
#include "render_gl/GlOptions.h"
#include "render_gl/GlTextureConvert.h"
#include "world/KelFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = [] {
        ReportRedirect(FuzzPath("kel_report.txt").c_str());
        return FuzzPath("input.kel");
    }();
    if (!WriteFuzzFile(path, data, size)) return 0;
    if (OpenKelFile(path.c_str())) {
        // What the texture pages rely on: records and lists within the counts.
        for (uint32_t i = 0; i < gKelHeader.textureCount; ++i) {
            volatile uint32_t end = gKelTextures[i].dataOffset + gKelTextures[i].bytesPerFrame;
            (void)end;
        }
        for (uint32_t i = 0; i < gKelHeader.nameCount; ++i) {
            volatile int32_t index = gKelNames[i].textureIndex;
            (void)index;
        }
        // The OpenGL conversion reads every frame of every texture itself.
        uint8_t ramps[3][256];
        for (auto& ramp : ramps)
            for (int i = 0; i < 256; ++i) ramp[i] = uint8_t(i);
        std::vector<uint8_t> chain;
        for (int32_t type : {TT_RGB, TT_RGB5, TT_BGR}) {
            GlTextureConverter converter(type, ramps);
            for (uint32_t i = 0; i < gKelHeader.textureCount; ++i) {
                const KelTexture& t = gKelTextures[i];
                if (t.flags & KEL_NO_TEXELS) continue;
                const GlTextureForm form = ClassifyGlTexture(t, type, 256, i & 1);
                for (int32_t f = 0; f < form.frames && f < 4; ++f) converter.MakeFrame(gKelFile, t, form, f, &chain);
            }
        }
    }
    CloseKelFile();
    return 0;
}
