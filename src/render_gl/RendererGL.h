// The OpenGL implementation of the renderer interface: the context on the
// program's window and the state set once per attachment, the options,
// the frame set-up with the marking of visible faces, the 2-D overlay,
// the buffer swap, the texture names of a level and their release.
#pragma once
#include <cstdint>

#include "render/Renderer.h"
#include "render_gl/GlExtensions.h"
#include "render_gl/GlLevelData.h"
#include "render_gl/GlOptions.h"
#include "render_gl/GlScreenMapping.h"
#include "render_gl/GlTextures.h"

class SettingsKey;
namespace os {
class Window;
}

constexpr int kGlMaxFaces = 20000;

class RendererGL : public Renderer {
public:
    RendererGL();
    ~RendererGL() override;

    // Renderer slots.
    void SetCamera(View* view) override;
    void BeginWorld(int32_t modelPass) override;
    void SetSkyEnabled(int32_t on) override;
    int32_t AddFace(int32_t face, int32_t key, int32_t acceptMask) override;
    void DrawFaces() override;
    int32_t SetWarpBorder(int32_t) override { return 0; }
    void DrawPoint(const float* point, uint16_t colour) override;
    void DrawLine(const float* from, const float* to, uint16_t colour) override;
    void Begin2D() override;
    void End2D() override;
    void Present() override;

    // Makes a context on the window (an OpenGL window of the SDL backend)
    // unless it holds one for it, then sets the state. False, with a report
    // line naming the library and the reason, when no usable context (with
    // depth bits) can be had.
    bool AttachWindow(os::Window* window);
    // Releases the level objects and the context.
    void ReleaseContext();
    // Deletes the level's textures; GL calls only while our context can be
    // made current.
    void FreeLevelObjects();
    void RequestFullClear() { fullClearPending_ = 1; }
    bool HasContext() const { return context_ != nullptr; }

    void ReadOptions(const SettingsKey& key);
    void SaveOptions() const { options.Save(); }
    // The level's option messages (329, 330, 333 to 339); 1 when handled.
    int32_t OptionCommand(uint32_t messageType);
    void CycleMatrixMethod();
    void SetFastPerspective(int32_t on);

    // The game screen as w x h pixels, rows bottom-up in R, G, B, A, taken
    // from the drawable through the screen mapping.
    bool ReadPixels(int32_t width, int32_t height, uint8_t* rgba);
    // The 2-D layers: a screen-sized 5-6-5 picture, key-coloured pixels
    // transparent, on one quad between Begin2D and End2D.
    void DrawOverlay(const uint16_t* pixels, int32_t width, int32_t height, int32_t pitchBytes, uint16_t keyColor);

    // The game screen's place on the drawable for the stored viewport.
    GlScreenMapping Mapping() const;
    void FitTextureSize(int32_t* width, int32_t* height, int enlarge) const;

    // The level's preparation, once per load with the texture file open and
    // the sky loaded: the face order, the textures' frames, the texinfo
    // records and the light-map atlas. Always 1.
    int32_t PrepareLevel();
    // Converts and defines the frames of every texture the level uses; 0
    // when nothing could be made for some texture (its faces draw
    // untextured), 1 otherwise.
    int UploadLevelTextures();
    // One record per texinfo under the current matrix method; the display
    // lists of the records are freed by DeleteTexinfoMatrices.
    void BuildTexinfoMatrices();
    void DeleteTexinfoMatrices();
    // Packs every light map into the atlas and makes the records; 0 when
    // no atlas was made (then every face is unlit).
    int BuildLightmapAtlas();
    void DeleteLightmapRecords();

    GlOptions options;
    GlCaps caps;
    GlTextureStore textures{options};
    GlLevelData level;
    int32_t maxTextureSize = 65536;
    int32_t contextReady = 0;
    int32_t skyPass = 0;
    // One bit per position in the face order; set for faces to draw.
    uint32_t markedFaces[kGlMaxFaces / 32] = {};
    // Each face's position in the renderer's face order (the level's
    // preparation sorts it; the identity until then).
    int32_t faceSortPos[kGlMaxFaces] = {};
    int32_t drawList[kGlMaxFaces] = {};
    int32_t drawCount = 0;

private:
    void InitState();
    bool MakeCurrent() const;
    void SetScissor(const GlRect& r) const;
    bool FailAttach(const char* reason, const char* detail);

    os::Window* window_ = nullptr;
    uint32_t windowId_ = 0;
    void* context_ = nullptr;
    int32_t fullClearPending_ = 0;
    uint32_t overlayTexture_ = 0;
};

extern RendererGL gRendererGL;
