// Fuzzes the MDL and MD2 model readers with the input as the model file
// (MD2 skins name files beside it; one 8 x 8 skin "skin.pcx" is there).
#include "FuzzFile.h"
#include "core/Report.h"
#include "models/AliasModel.h"
#include "writers/ModelWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = [] {
        ReportRedirect(FuzzPath("model_report.txt").c_str());
        std::string dir = FuzzPath("");
        WriteFileBytes(dir + "skin.pcx", WritePcxBytes(8, 8, std::vector<uint8_t>(64, 3)));
        return FuzzPath("input.mdl");
    }();
    if (!WriteFuzzFile(path, data, size)) return 0;
    AliasModel model;
    if (!model.SetFile(path.c_str(), FuzzPath("").c_str())) return 0;
    if (model.Load()) {
        // What the renderers rely on: every index within its list.
        std::vector<float> out(size_t(model.GetVertexCount()) * 3);
        ModelFrameInfo info = {0.5f, 0, model.GetFrameCount() - 1, 1.0f, 7};
        model.LerpVertices(out.data(), info);
        for (int i = 0; i < model.GetTriangleCount(); ++i)
            for (int k = 0; k < 3; ++k) {
                volatile uint16_t tc = model.GetSkinCoords()[model.GetTriangles()[i].texCoord[k] * 2];
                (void)tc;
            }
    }
    return 0;
}
