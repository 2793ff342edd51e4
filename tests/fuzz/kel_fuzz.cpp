// Fuzzes the texture-file reader with the input as the file.
#include "FuzzFile.h"
#include "core/Report.h"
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
    }
    CloseKelFile();
    return 0;
}
