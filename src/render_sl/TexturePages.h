// Texture pages: the texels of a texture (all frames, all mips) read from
// the open level texture file when a face first needs them, kept in use
// order under a byte budget, 16-bit texels converted to the display's
// format once at load; and the sky box faces. The lookups by name and the
// clock-driven animation frame are both renderers' (render/TextureLookups.h).
#pragma once
#include <cstdint>

#include "render/TextureLookups.h"
#include "render_sl/TextureView.h"
#include "world/KelFile.h"

constexpr uint32_t TEXTURE_PAGE_BUDGET = 0x300000;

struct TexturePageLimits {
    uint32_t budget = TEXTURE_PAGE_BUDGET;
    // How far the pages used by one view may take the bytes past the budget
    // before a texture that needs one more page is refused.
    uint32_t viewOvershoot = 0x100000;
};

extern TexturePageLimits gTexturePageLimits;
extern uint64_t gKelBytesEver;
// Pages read from the texture file since start-up.
extern uint64_t gKelPagesRead;

// Starts a view: the pages it uses from now on stay loaded until the next
// view starts; `millis` is the program clock for the animation frames of
// this view.
void BeginTexturePageView(uint64_t millis);
// Forgets the failure marks of the previous level's textures; called when a
// texture file is opened.
void ResetTexturePageStates();

// 1 with the view filled, 0 when there is none. frame -1: the clock's frame.
int32_t GetTextureView(TextureView* view, int32_t texture, int32_t mip, int32_t frame);
// Releases the given loaded page, or the least recently used one for null;
// 0 when there is nothing to release.
int32_t EvictTexturePage(KelTexture* record);
// Releases every cached surface and every loaded page.
void FlushKelTextures();
// 1 when the six faces of a sky texture were found.
int32_t LoadSkyBoxFaces(const char* name, const uint8_t* texels[6], int32_t* size);
