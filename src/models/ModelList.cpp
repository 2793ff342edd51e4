/*
 * Keeps a growable array of AliasModel entries, filled by scanning each model search directory for
 * .mdl and .md2 files and for .lst files of name and path pairs. Entries are only checked to open
 * when added. A model is loaded on its first lookup by name, ignoring case, and an entry that
 * fails to load is removed. CreateTextures sizes one scratch buffer for the largest loaded model.
 * FillModelLoadHooks gives world loading the lookup, frame count and texture creation as function
 * pointers.
 */
#include "models/ModelList.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <string>
#include <strings.h>

#include "core/SearchPaths.h"
#include "models/AliasModel.h"
#include "models/ModelTables.h"
#include "os/Path.h"
#include "world/Entity.h"
#include "world/ModelEntities.h"
#include "world/WorldLoadHooks.h"

// Rises by one per texture created, and Clear sets it back to 0.
int32_t gModelTextureSerial = 0;

namespace {
constexpr int32_t kGrowBy = 40;
constexpr size_t kMaxPath = 1024;

std::string Lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Each line holds a name and a path relative to directory. Lines with fewer than two words, and
// joined paths of kMaxPath or more, are skipped.
void ScanList(ModelList& list, const std::string& directory, const std::string& file) {
    FILE* f = os::OpenFile(directory + file, "r");
    if (!f) return;
    char line[512];
    while (std::fgets(line, sizeof line, f)) {
        // A longer line is read on as the next one, as a bounded read does.
        char name[512], path[512];
        if (std::sscanf(line, "%511s %511s", name, path) != 2) continue;
        std::string full = directory + path;
        if (full.size() >= kMaxPath) continue;
        list.Add(full.c_str(), directory.c_str(), name);
    }
    std::fclose(f);
}

AliasModel* FindForEntity(const char* name) { return gModelList.FindOrLoad(name); }
int FrameCountOf(const AliasModel* model) { return model ? model->GetFrameCount() : 0; }
void CreateModelTextures() { gModelList.CreateTextures(); }
} // namespace

ModelList::ModelList() { BuildModelTables(); }

ModelList::~ModelList() {
    Clear();
    std::free(reservedPointer);
}

// The model is kept only if its file opens. Names are not checked for duplicates, so a repeated
// name is simply another entry.
void ModelList::Add(const char* path, const char* directory, const char* name) {
    auto* model = new AliasModel;
    model->SetName(name);
    if (!model->SetFile(path, directory)) {
        delete model;
        return;
    }
    if (count == capacity) {
        capacity += kGrowBy;
        models.resize(size_t(capacity), nullptr);
    }
    models[size_t(count++)] = model;
}

// The directory's entries are collected and the directory closed before any file is opened. Names
// with no dot, or with a dot only at the start, are skipped. The extension is matched in lower
// case, and the model's name is the lower-cased base name.
void ModelList::ScanDirectory(const char* directory) {
    if (!directory) return;
    std::string dir = directory;
    DIR* d = opendir(os::ResolvePath(dir).c_str());
    if (!d) return;
    std::vector<std::string> names;
    while (dirent* e = readdir(d)) names.emplace_back(e->d_name);
    closedir(d);
    for (const std::string& entry : names) {
        size_t dot = entry.rfind('.');
        if (dot == std::string::npos || dot == 0) continue;
        std::string base = entry.substr(0, dot);
        std::string ext = Lower(entry.substr(dot));
        if (dir.size() + entry.size() >= kMaxPath) continue;
        if (ext == ".mdl" || ext == ".md2")
            Add((dir + entry).c_str(), directory, Lower(base).c_str());
        else if (ext == ".lst")
            ScanList(*this, dir, entry);
    }
}

// Starts from an empty list, which deletes every model and resets the texture serial.
void ModelList::ScanDirectories() {
    Clear();
    SearchPathIterator it;
    it.Start(SEARCH_MODEL);
    // Two entries of the path may name one directory ("model/" from the
    // program's own directory and "$(zor)/model/"): it is scanned once, so
    // no model is listed twice.
    std::vector<std::filesystem::path> scanned;
    while (const char* dir = it.Next()) {
        std::error_code failed;
        std::filesystem::path place = std::filesystem::weakly_canonical(os::ResolvePath(dir), failed);
        // When the canonical form cannot be found, the resolved path is compared as it is.
        if (failed) place = os::ResolvePath(dir);
        if (std::find(scanned.begin(), scanned.end(), place) != scanned.end()) continue;
        scanned.push_back(place);
        ScanDirectory(std::string(dir).c_str());
    }
}

// The first entry of that name that loads is returned. A failing entry is deleted, and the rest
// move down one place in order, so a later entry of the same name can still be found.
AliasModel* ModelList::FindOrLoad(const char* name) {
    if (!name || count == 0) return nullptr;
    for (int32_t i = 0; i < count;) {
        AliasModel* model = models[size_t(i)];
        if (strcasecmp(model->GetName(), name) != 0) {
            ++i;
            continue;
        }
        if (model->Load()) return model;
        delete model;
        for (int32_t j = i + 1; j < count; ++j) models[size_t(j - 1)] = models[size_t(j)];
        models[size_t(--count)] = nullptr;
        // The entry that moved into place i is examined next.
    }
    return nullptr;
}

// Only loaded models count toward the size. The 4 bytes per texel cover the 3 that ResampleSkin
// writes. With no loaded model the result is 0 and nothing is made.
int ModelList::CreateTextures() {
    int64_t largest = 0;
    for (int32_t i = 0; i < count; ++i) largest = std::max(largest, models[size_t(i)]->GetTextureTexelCount());
    if (largest == 0) return 0;
    std::vector<uint8_t> scratch(size_t(largest) * 4);
    for (int32_t i = 0; i < count; ++i) models[size_t(i)]->CreateTextures(scratch.data());
    return 1;
}

// Entity resources are released first. The models stay listed, unloaded, so FindOrLoad can read
// them again.
void ModelList::UnloadAll() {
    ReleaseEntityResources();
    for (int32_t i = 0; i < count; ++i) models[size_t(i)]->Unload();
}

void ModelList::Clear() {
    for (int32_t i = 0; i < count; ++i) delete models[size_t(i)];
    models.clear();
    count = 0;
    capacity = 0;
    gModelTextureSerial = 0;
}

void ModelList::VisitAll() {
    for (int32_t i = 0; i < count; ++i) (void)models[size_t(i)];
}

// Fills the three world-loading hooks with adapters that all act on gModelList.
void FillModelLoadHooks(WorldLoadHooks* hooks) {
    hooks->findModel = FindForEntity;
    hooks->modelFrameCount = FrameCountOf;
    hooks->createModelTextures = CreateModelTextures;
}
