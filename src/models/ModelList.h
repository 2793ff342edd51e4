// Every alias model found in the model directories at start-up, unloaded
// until an entity asks for it by name.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class AliasModel;
struct WorldLoadHooks;

class ModelList {
public:
    ModelList();
    ~ModelList();
    ModelList(const ModelList&) = delete;
    ModelList& operator=(const ModelList&) = delete;

    // Empties the list and fills it from the model search path.
    void ScanDirectories();
    // Fills the list from one directory (ending with its separator).
    void ScanDirectory(const char* directory);
    void Add(const char* path, const char* directory, const char* name);
    AliasModel* FindOrLoad(const char* name);
    int CreateTextures();
    void UnloadAll();
    void Clear();
    void VisitAll();

    int32_t Count() const { return count; }
    AliasModel* At(int32_t i) const { return i >= 0 && i < count ? models[size_t(i)] : nullptr; }

    void* reservedPointer = nullptr;
    std::vector<AliasModel*> models;
    int32_t count = 0;
    int32_t capacity = 0;
};
extern ModelList gModelList;

// Fills the level loader's hooks so that the entities find their models
// through gModelList and the loader creates the model textures.
void FillModelLoadHooks(WorldLoadHooks* hooks);
