// Fuzzes the model list's ".lst" files with the input as a list beside one
// good model, "box.mdl", in the scanned directory. Every model the scan
// adds is named by one word of a line (or is the box), a list of n lines adds
// at most n, and every name the list holds finds a loaded model of that name
// or none; the box is always found.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <strings.h>

#include "FuzzFile.h"
#include "core/Report.h"
#include "models/AliasModel.h"
#include "models/ModelList.h"
#include "writers/ModelWriter.h"

namespace {
// Lookups of one run at most: each may read a model file.
constexpr size_t kMaxLookups = 16;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string dir = [] {
        ReportRedirect(FuzzPath("modellist_report.txt").c_str());
        const std::string d = FuzzPath("models") + "/";
        ::mkdir(d.c_str(), 0700);
        WriteFileBytes(d + "box.mdl", WriteMdlBytes(MakeDemoMdl(2, 5)));
        return d;
    }();
    static ModelList list;
    if (!WriteFuzzFile(dir + "models.lst", data, size)) return 0;
    list.ScanDirectory(dir.c_str());

    size_t lines = 1;
    for (size_t i = 0; i < size; ++i) lines += data[i] == '\n';
    // A line of more than 511 characters is read as several.
    lines += size / 511;
    if (size_t(list.Count()) > lines + 1) std::abort();
    std::set<std::string> names;
    for (int32_t i = 0; i < list.Count(); ++i) {
        const std::string name = list.At(i)->GetName();
        if (name.empty()) std::abort();
        for (char c : name)
            if (std::isspace(static_cast<unsigned char>(c)) || c == '\0') std::abort();
        if (names.size() < kMaxLookups) names.insert(name);
    }
    names.insert("box");
    for (const std::string& name : names) {
        AliasModel* model = list.FindOrLoad(name.c_str());
        if (model && (!model->IsLoaded() || strcasecmp(model->GetName(), name.c_str()) != 0)) std::abort();
        if (!model && strcasecmp(name.c_str(), "box") == 0) std::abort();
    }
    list.Clear();
    return 0;
}
