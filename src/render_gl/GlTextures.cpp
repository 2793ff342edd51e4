/*
 * Keeps the level's texture names and defines, binds and frees them under the option's texture
 * method. It also holds the power-of-two fitting and chain sizing used for textures. Begin and
 * EndTextureDefinition bracket an upload through UploadGlTexture or UploadRgbChain, each walking
 * the chain a level at a time with UploadGlMipChain. BindImage and BindLevelTexture later make a
 * name current, uploading the kept copy again under the client copy method. DeleteLevelTextures
 * releases names and the atlas and empties the copies.
 */
#include "render_gl/GlTextures.h"

#include "render_gl/GlErrors.h"
#include "render_gl/GlMipmaps.h"
#include "render_gl/GlProcTable.h"

int32_t FitTextureDimension(int32_t n, int32_t maxSize) {
    int32_t size = 1;
    while (size < n && size < maxSize && size < (1 << 30)) size <<= 1;
    return size;
}

void FitTextureSize(int32_t* width, int32_t* height, int enlarge, int32_t maxSize, int32_t aspect8) {
    int32_t fw = FitTextureDimension(*width, maxSize);
    int32_t fh = FitTextureDimension(*height, maxSize);
    if (!enlarge) {
        // Fitting down halves a side that is not already a power of two, so 100 goes to 128 and
        // then 64.
        if (fw != *width && fw > 1) fw /= 2;
        if (fh != *height && fh > 1) fh /= 2;
    }
    if (aspect8) {
        // A 256 x 16 texture is past 8:1: fitted down it becomes 128 x 16, fitted up 256 x 32.
        if (fw > 8 * fh) {
            if (enlarge)
                fh = fw / 8;
            else
                fw = 8 * fh;
        } else if (fh > 8 * fw) {
            if (enlarge)
                fw = fh / 8;
            else
                fh = 8 * fw;
        }
    }
    *width = fw;
    *height = fh;
}

size_t MipChainBytes(int32_t width, int32_t height, int32_t bytesPerTexel) {
    if (!IsMipChainSize(width, height) || bytesPerTexel < 1) return 0;
    size_t bytes = 0;
    // Sums each level's w x h texels over the levels MipLevelCount gives.
    for (int l = 0; l < MipLevelCount(width, height); ++l)
        bytes += size_t(MipSide(width, l)) * size_t(MipSide(height, l)) * size_t(bytesPerTexel);
    return bytes;
}

void GlTextureStore::GenTextureNames(int32_t count, uint32_t* out) {
    if (count <= 0) return;
    if (options_.textureMethod == TM_DISPLAY_LIST) {
        const GLuint first = gGl.glGenLists(count);
        // glGenLists returns the first of count consecutive names, or 0 on failure, in which case
        // out is left untouched.
        if (first > 0)
            for (int32_t i = 0; i < count; ++i) out[i] = first + uint32_t(i);
    } else if (options_.textureMethod == TM_TEXTURE_OBJECT) {
        gGl.glGenTextures(count, out);
    }
}

void GlTextureStore::BeginTextureDefinition(uint32_t target, uint32_t name) {
    // Under display lists the upload that follows is compiled into the list, so calling it later
    // specifies the image again; the client copy brackets nothing.
    if (options_.textureMethod == TM_DISPLAY_LIST)
        gGl.glNewList(name, GL_COMPILE);
    else if (options_.textureMethod == TM_TEXTURE_OBJECT)
        gGl.glBindTexture(target, name);
}

void GlTextureStore::EndTextureDefinition(uint32_t target) {
    if (options_.textureMethod == TM_DISPLAY_LIST)
        gGl.glEndList();
    else if (options_.textureMethod == TM_TEXTURE_OBJECT)
        gGl.glBindTexture(target, 0);
}

void GlTextureStore::BindTextureName(uint32_t target, uint32_t name) {
    // Replaying the list defines the texture image again on each bind.
    if (options_.textureMethod == TM_DISPLAY_LIST)
        gGl.glCallList(name);
    else if (options_.textureMethod == TM_TEXTURE_OBJECT)
        gGl.glBindTexture(target, name);
}

void GlTextureStore::UnbindTexture(uint32_t target) {
    // Only texture objects have a binding to undo.
    if (options_.textureMethod == TM_TEXTURE_OBJECT) gGl.glBindTexture(target, 0);
}

int32_t GlTextureStore::BytesPerTexel(int hasAlpha) const {
    if (hasAlpha) return 4;
    return options_.textureType == TT_RGB5 ? 2 : 3;
}

int GlTextureStore::UploadGlTexture(int32_t width, int32_t height, const uint8_t* chain, int hasAlpha) {
    const bool bgr = options_.textureType == TT_BGR;
    if (hasAlpha) return UploadGlMipChain(width, height, chain, bgr ? GL_BGRA_EXT : GL_RGBA, 4, GL_UNSIGNED_BYTE, 4);
    // With the reversed 1-5-5-5 type the first component sits in bits 0-4, as in the palette
    // tables' 5-5-5 values; the GL_RGB5 internal format keeps no alpha.
    if (options_.textureType == TT_RGB5)
        return UploadGlMipChain(width, height, chain, GL_RGBA, GL_RGB5, GL_UNSIGNED_SHORT_1_5_5_5_REV, 2);
    return UploadGlMipChain(width, height, chain, bgr ? GL_BGR_EXT : GL_RGB, 3, GL_UNSIGNED_BYTE, 3);
}

int GlTextureStore::UploadGlMipChain(int32_t width, int32_t height, const uint8_t* chain, uint32_t format,
                                     int32_t components, uint32_t type, int32_t bytesPerTexel) {
    const uint8_t* data = chain;
    // One glTexImage2D per level, the pointer moving past each level's texels; errors are only
    // reported, so the result is 1 each time.
    for (int l = 0; l < MipLevelCount(width, height); ++l) {
        const int32_t w = MipSide(width, l), h = MipSide(height, l);
        gGl.glTexImage2D(GL_TEXTURE_2D, l, components, w, h, 0, format, type, data);
        data += size_t(w) * size_t(h) * size_t(bytesPerTexel);
    }
    ReportGlError(2);
    return 1;
}

int GlTextureStore::UploadRgbChain(int32_t width, int32_t height, const uint8_t* chain, int hasAlpha) {
    return hasAlpha ? UploadGlMipChain(width, height, chain, GL_RGBA, 4, GL_UNSIGNED_BYTE, 4)
                    : UploadGlMipChain(width, height, chain, GL_RGB, 3, GL_UNSIGNED_BYTE, 3);
}

uint32_t GlTextureStore::AddClientCopy(int32_t width, int32_t height, const uint8_t* chain, int hasAlpha,
                                       bool plainRgb) {
    if (width <= 0 || height <= 0 || !chain) return 0;
    ClientCopy copy;
    copy.width = width;
    copy.height = height;
    copy.hasAlpha = hasAlpha;
    copy.plainRgb = plainRgb;
    // A plain RGB chain is 3 or 4 bytes per texel whatever the texture type; otherwise the type's
    // size applies, 2 under TT_RGB5 without alpha.
    const int32_t bytes = plainRgb ? (hasAlpha ? 4 : 3) : BytesPerTexel(hasAlpha);
    copy.chain.assign(chain, chain + MipChainBytes(width, height, bytes));
    copies_.push_back(std::move(copy));
    // The name is the copy's 1-based position, so 0 stays free to mean no texture.
    return uint32_t(copies_.size());
}

const GlTextureStore::ClientCopy* GlTextureStore::FindCopy(uint32_t name) const {
    // Zero, past-the-end and freed names all give null.
    if (name == 0 || name > copies_.size()) return nullptr;
    const ClientCopy& copy = copies_[name - 1];
    return copy.chain.empty() ? nullptr : &copy;
}

void GlTextureStore::BindLevelTexture(int32_t slot) {
    if (slot < 0 || slot >= kGlTextureSlots) return;
    BindImage(names[slot]);
}

void GlTextureStore::FreeClientCopy(uint32_t name) {
    if (name == 0 || name > copies_.size()) return;
    // The entry stays so later names keep their positions; only its bytes are released.
    copies_[name - 1].chain = std::vector<uint8_t>();
}

void GlTextureStore::BindImage(uint32_t name) {
    if (name == 0) return;
    // Under the client copy each bind uploads the whole chain again.
    if (options_.textureMethod == TM_CLIENT_COPY) {
        if (const ClientCopy* copy = FindCopy(name)) {
            if (copy->plainRgb)
                UploadRgbChain(copy->width, copy->height, copy->chain.data(), copy->hasAlpha);
            else
                UploadGlTexture(copy->width, copy->height, copy->chain.data(), copy->hasAlpha);
        }
    } else {
        BindTextureName(GL_TEXTURE_2D, name);
    }
}

void GlTextureStore::SetTextureFilters(int nearest) {
    // nearest forces point magnification; so does a GL_NEAREST_MIPMAP_NEAREST option.
    const bool magNearest = nearest || options_.filterMethod == GL_NEAREST_MIPMAP_NEAREST;
    gGl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magNearest ? GL_NEAREST : GL_LINEAR);
    gGl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, options_.filterMethod);
}

void GlTextureStore::SetPointFilters() {
    gGl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gGl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
}

void GlTextureStore::DeleteLevelTextures(bool callGl) {
    // Without GL calls the switch takes the default, and only the bookkeeping below is reset.
    switch (callGl ? options_.textureMethod : TM_NONE) {
        case TM_DISPLAY_LIST:
            // The names were generated as one consecutive range from names[0], so one call frees
            // them all.
            if (nameCount > 0 && names[0]) gGl.glDeleteLists(names[0], nameCount);
            if (atlasName) gGl.glDeleteLists(atlasName, 1);
            break;
        case TM_TEXTURE_OBJECT:
            // The count is capped at the slot table's size, which is all names holds.
            if (nameCount > 0) gGl.glDeleteTextures(nameCount > kGlTextureSlots ? kGlTextureSlots : nameCount, names);
            if (atlasName) gGl.glDeleteTextures(1, &atlasName);
            break;
        default:
            break;
    }
    // Clearing the copies ends every client-copy name; new ones start again at 1.
    copies_.clear();
    nameCount = 0;
    for (uint32_t& name : names) name = 0;
    atlasName = 0;
}
