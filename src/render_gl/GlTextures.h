// The renderer's texture names and uploads under the texture method of the
// options: display lists that re-specify the image, texture objects, or
// pixel copies in memory uploaded at each use. Names are 32-bit: a list
// or object name, or under the client copy a 1-based index into the table
// of copies. Also the power-of-two size rule shared with the model skins.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "render_gl/GlOptions.h"

constexpr int kGlTextureSlots = 500;

// The smallest power of two not below n (1 for n of 1 or less), at most
// maxSize.
int32_t FitTextureDimension(int32_t n, int32_t maxSize);
// Both sides fitted: enlarge 0 takes the largest power of two not above a
// side, 1 the smallest not below; aspect8 keeps the sides within 8:1.
void FitTextureSize(int32_t* width, int32_t* height, int enlarge, int32_t maxSize, int32_t aspect8);
// Bytes of a whole mip chain of w x h texels of the given size; 0 for a
// size that is no chain size (IsMipChainSize).
size_t MipChainBytes(int32_t width, int32_t height, int32_t bytesPerTexel);

class GlTextureStore {
public:
    explicit GlTextureStore(const GlOptions& options) : options_(options) {}

    void GenTextureNames(int32_t count, uint32_t* names);
    void BeginTextureDefinition(uint32_t target, uint32_t name);
    void EndTextureDefinition(uint32_t target);
    void BindTextureName(uint32_t target, uint32_t name);
    void UnbindTexture(uint32_t target);

    // Format and components by the texture type and alpha, then the chain.
    // Under TT_RGB5 an opaque chain holds two-byte texels, red in bits 0-4.
    int UploadGlTexture(int32_t width, int32_t height, const uint8_t* chain, int hasAlpha);
    int UploadGlMipChain(int32_t width, int32_t height, const uint8_t* chain, uint32_t format, int32_t components,
                         uint32_t type, int32_t bytesPerTexel);

    // Under the client copy: keeps the chain and returns its name (0 when
    // the chain is empty). A copy in plain R, G, B (A) order (the model
    // skins) is uploaded so whatever the texture type.
    uint32_t AddClientCopy(int32_t width, int32_t height, const uint8_t* chain, int hasAlpha, bool plainRgb = false);
    // A chain of 3-byte R, G, B texels (4 with alpha) whatever the type.
    int UploadRgbChain(int32_t width, int32_t height, const uint8_t* chain, int hasAlpha);
    // Makes the frame in a name slot current; a slot holding 0 does nothing.
    void BindLevelTexture(int32_t slot);
    // Makes a named texture current: the copy uploaded under the client
    // copy, else the name bound. 0 does nothing.
    void BindImage(uint32_t name);
    // Drops one client copy (its name then binds nothing).
    void FreeClientCopy(uint32_t name);
    // The magnification filter nearest when asked or when the filter is
    // GL_NEAREST_MIPMAP_NEAREST; the minification filter the option's.
    void SetTextureFilters(int nearest);
    // Both filters nearest (within the nearest mip level): each pixel one
    // texel, as the software renderer samples, whatever the option.
    void SetPointFilters();
    // Frees the level's texture frames and the light-map atlas; without
    // GL calls (the context is gone) only the names are forgotten.
    void DeleteLevelTextures(bool callGl = true);

    uint32_t names[kGlTextureSlots] = {};
    int32_t nameCount = 0;
    uint32_t atlasName = 0;

private:
    struct ClientCopy {
        int32_t width = 0, height = 0;
        int hasAlpha = 0;
        bool plainRgb = false;
        std::vector<uint8_t> chain;
    };
    const ClientCopy* FindCopy(uint32_t name) const;
    int32_t BytesPerTexel(int hasAlpha) const;

    const GlOptions& options_;
    std::vector<ClientCopy> copies_;
};
