// The OpenGL implementation of the renderer interface: the context on the
// program's window and the state set once per attachment, the options,
// the frame set-up with the marking of visible faces, the 2-D overlay,
// the buffer swap, the texture names of a level and their release.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "core/Geometry.h"
#include "os/Backend.h"
#include "render/Renderer.h"
#include "render_gl/GlExtensions.h"
#include "render_gl/GlLevelData.h"
#include "render_gl/GlOptions.h"
#include "render_gl/GlScreenMapping.h"
#include "render_gl/GlTextures.h"
#include "world/BspFile.h"

class SettingsKey;

// The face marks and the face order cover every face a level may have.
constexpr int kGlMaxFaces = int(MAX_WORLD_FACES);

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
    void EndWorld() override;
    int32_t SetWarpBorder(int32_t) override { return 0; }
    void DrawPoint(const float* point, uint16_t colour) override;
    void DrawLine(const float* from, const float* to, uint16_t colour) override;
    void LoadSky() override;
    void DrawModel(const Vector3* position, const uint16_t* angles, const AliasModel* model,
                   const ModelFrameInfo* frame, int32_t skin) override;
    void Begin2D() override;
    void End2D() override;
    void Present(FrameReadback* readback) override;

    // One skin texture of a model (a whole mip chain of 3-byte texels, 4
    // with alpha) into *name; the level's objects are freed with the
    // context's, so skins are made anew for each level. 1 on a GL error.
    int CreateImage(uint32_t* name, const uint8_t* pixels, int32_t width, int32_t height, int hasAlpha);
    // Frees one skin texture; *name becomes 0.
    void DeleteImage(uint32_t* name);
    // The sky box around the camera, under the camera rotation alone; 1
    // when drawn (a sky face was seen and the level has a sky texture).
    int DrawGlSkyBox();

    // Makes a context on the window (an OpenGL window of a backend that
    // has them) with that backend's context calls, unless it holds one for
    // it, then sets the state. False, with a report line naming the library
    // and the reason, when no usable context (with depth bits) can be had.
    bool AttachWindow(os::Window* window, const os::GlContextCalls& gl);
    // Releases the level objects and the context.
    void ReleaseContext();
    // Deletes the level's textures, records and model skins; GL calls only
    // while our context can be made current.
    void FreeLevelObjects();
    // The same but for the model skins.
    void FreePreparedLevel();
    // The next frames clear the colour of the whole drawable too; the
    // others clear only the view's depth. The clear is repeated for as many
    // frames as a swap chain may hold buffers, as a back buffer is
    // undefined after a swap.
    void RequestFullClear() { fullClearFrames_ = kFullClearFrames; }
    bool HasContext() const { return context_ != nullptr; }

    void ReadOptions(const SettingsKey& key);
    void SaveOptions() const { options.Save(); }
    // The level's OpenGL option messages (EV_GL_*); 1 when handled.
    int32_t OptionCommand(uint32_t messageType);
    void CycleMatrixMethod();
    void SetFastPerspective(int32_t on);

    // The game screen as w x h pixels, rows bottom-up in R, G, B, A, taken
    // from the drawable through the screen mapping.
    bool ReadPixels(int32_t width, int32_t height, uint8_t* rgba);
    // The 2-D layers between Begin2D and End2D: a screen-sized picture of
    // premultiplied R, G, B, A rows top-down on one quad. The texture is
    // kept from frame to frame; only the changed rectangle is sent again
    // while it holds the picture.
    void DrawLayers(const uint8_t* rgba, int32_t width, int32_t height, const Rect& changed);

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
    // Draws every face of the prepared level once, out of any frame, so
    // that the driver's first-use work is done before the first frame.
    void WarmUpLevel();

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
    void ResetFaceOrder();
    // The faces drawn by the last DrawFaces, in their drawing order.
    int32_t drawList[kGlMaxFaces] = {};
    int32_t drawCount = 0;
    // The see-through faces of the round in the order the walk hands them
    // over, the farthest first, each once (listedSeeThrough has a bit per
    // face index): they are drawn after every other face of the round.
    int32_t seeThroughFaces[kGlMaxFaces] = {};
    int32_t seeThroughCount = 0;
    uint32_t listedSeeThrough[kGlMaxFaces / 32] = {};
    // No face marked or listed, the draw list empty.
    void ClearFaceMarks();

private:
    void InitState();
    // Deletes the context without freeing its objects one by one (they go
    // with it) and forgets the window, the layer texture and the skins.
    void DropContext();
    // Object-linear generation of S, T, R and Q switched on or off together.
    static void SetTextureGeneration(bool on);
    bool MakeCurrent() const;
    void SetScissor(const GlRect& r) const;
    bool FailAttach(const char* reason, const char* detail);
    void BindSkyFace(int32_t face);
    // The face passes, each over a range of the draw list.
    struct PassState;
    using FaceRange = std::span<const int32_t>;
    struct Lighting {
        bool first = false;   // the light maps before the textures, which multiply into them
        bool overlay = false; // the light maps laid over the textures
    };
    enum class TextureMode {
        Plain,      // replacing what lies behind
        Multiply,   // multiplying into the light drawn before
        SeeThrough, // each texture's key and translucency state
    };
    // Blended half and half with what lies behind (a see-through texture
    // without a key).
    bool DrawnHalfAndHalf(int32_t face) const;
    void LoadMatrix(const float matrix[16], uint32_t list) const;
    void DrawLightmapOf(int32_t face, const LightmapRecord& record) const;
    // The atlas chain into the current texture, in the form it was built
    // in (three bytes, four for the overlay) and the texture type's order.
    void UploadAtlasChain();
    void BindAtlas();
    void SetDither() const;
    // The state each face pass starts from and puts back when it ends:
    // the depth test of the depth order with depth writes, no blending
    // (its function the see-through one), no alpha test, texels replacing
    // the colour, dithering as the options have it.
    void SetRestingFaceState() const;
    void LightmapsFirstPass(PassState& state, FaceRange faces);
    void TexturePass(PassState& state, FaceRange faces, TextureMode mode, bool blending);
    void OverlayPass(PassState& state, FaceRange faces, uint32_t depthFunc);
    void DrawOpaqueFaces(PassState& state, FaceRange faces, const Lighting& light);
    // Alpha-tested with depth writes and lit as the opaque faces are.
    void DrawKeyedFaces(PassState& state, FaceRange faces, const Lighting& light);
    // In the order given, without depth writes, over what lies behind.
    void DrawSeeThroughFaces(PassState& state, FaceRange faces);
    void DeleteSkin(uint32_t* name, bool callGl);
    void FreeSkins(bool callGl);

    // The view of the frame's walk, from SetCamera to EndWorld: the
    // keyed faces' mip levels follow its distances.
    const View* mipView_ = nullptr;
    int32_t warmUpMipLevel_ = 0;
    os::Window* window_ = nullptr;
    uint32_t windowId_ = 0;
    // The context and the calls of the backend that made it.
    os::GlContext* context_ = nullptr;
    os::GlContextCalls gl_;
    uint32_t layerTexture_ = 0;
    // The size of the picture the layer texture holds; 0 when it holds none.
    int32_t layerWidth_ = 0, layerHeight_ = 0;
    // The places (in the models' skin records) of every live skin name.
    std::vector<uint32_t*> skins_;
    static constexpr int32_t kFullClearFrames = 3;
    int32_t fullClearFrames_ = kFullClearFrames;
    // The screen mapping of the last full clear.
    GlScreenMapping clearedMapping_;
};

extern RendererGL gRendererGL;
