/*
 * Handles the context side of the OpenGL renderer: attaching to a window, setting the
 * per-attachment state, releasing the context and the level's objects, the option messages, the
 * screen mapping, and the per-frame read-back, 2-D overlay and swap. AttachWindow must succeed and
 * set contextReady before GL work elsewhere takes effect. ReadPixels, DrawLayers and Present each
 * begin with MakeCurrent and quietly do nothing when it fails. On release, FreeLevelObjects runs
 * before DropContext so that the level's textures are deleted while their context still exists.
 * DropContext itself only forgets the names its context owned.
 */
#include "render_gl/RendererGL.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/MessageTypes.h"
#include "core/Report.h"
#include "os/Window.h"
#include "render_gl/GlProcTable.h"
#include "render_gl/OpenGlLibrary.h"

namespace {

// The two tables are indexed in step: entry i of each names the same coordinate, in the order S,
// T, R, Q.
constexpr GLenum kTexGenCoords[4] = {GL_S, GL_T, GL_R, GL_Q};
constexpr GLenum kTexGenModes[4] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q};

} // namespace

RendererGL::RendererGL() {
    seeThroughApart_ = true;
    // faceSortPos starts as the identity, so before any level is prepared each face's number is
    // its own position.
    ResetFaceOrder();
}

RendererGL::~RendererGL() = default;

// The report names the opened file, or "none" when no library is open. The detail follows ": "
// only when it is non-empty. The result is always false, so callers can return it directly.
bool RendererGL::FailAttach(const char* reason, const char* detail) {
    Report("OpenGL renderer (library %s) not usable: %s%s%s",
           gOpenGlLibrary.Path().empty() ? "none" : gOpenGlLibrary.Path().c_str(), reason,
           detail && detail[0] ? ": " : "", detail ? detail : "");
    return false;
}

bool RendererGL::MakeCurrent() const {
    // Fails when the window is gone, has no native handle, or now carries a different id from the
    // one stored at attach time. Callers make no GL call after a failure.
    if (!context_ || !window_ || window_->Id() != windowId_ || !window_->Handle()) return false;
    return gl_.makeCurrent(*window_, context_);
}

bool RendererGL::AttachWindow(os::Window* window, const os::GlContextCalls& gl) {
    if (!window || !window->Handle()) return FailAttach("the window has no display of its own", nullptr);
    if (!window->IsOpenGL()) return FailAttach("the window was made without OpenGL", nullptr);
    // A null glGetString means the entry table was never filled from a library.
    if (!gGl.glGetString) return FailAttach("no library loaded", nullptr);
    // A new context is made only when there is none or the window's id has changed; otherwise the
    // existing context and its objects are kept.
    if (!context_ || window->Id() != windowId_) {
        DropContext();
        context_ = gl.create(*window);
        if (!context_) return FailAttach("no context", gl.error());
        gl_ = gl;
        window_ = window;
        windowId_ = window->Id();
    } else {
        // Attached again after a display change: the drawable is asked anew.
        gl_.forgetDrawableSize(context_);
    }
    if (!MakeCurrent()) {
        const std::string why = gl_.error();
        // The context is dropped on every failure from here on, so the next attach starts from
        // nothing.
        DropContext();
        return FailAttach("the context cannot be made current", why.c_str());
    }
    // A null version string, with the context current, means the loaded library does not drive
    // this context.
    if (!gGl.glGetString(GL_VERSION)) {
        DropContext();
        return FailAttach("the library does not serve the window's context", nullptr);
    }
    GLint depthBits = 0;
    gGl.glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    // InitState switches on the depth test, so a context without a depth buffer is refused here.
    if (depthBits <= 0) {
        DropContext();
        return FailAttach("no depth bits", nullptr);
    }
    InitState();
    RequestFullClear();
    gRenderViewport.viewWidth = 0;
    gRenderViewport.viewHeight = 0;
    // Set last, only after every check has passed.
    contextReady = 1;
    return true;
}

void RendererGL::InitState() {
    caps = DetectGlCaps(reinterpret_cast<const char*>(gGl.glGetString(GL_VERSION)),
                        reinterpret_cast<const char*>(gGl.glGetString(GL_EXTENSIONS)), gl_.procAddress);
    // The options fall back to what the driver offers: texture objects become display lists, and
    // vertex method 1 becomes 2 without vertex arrays.
    if (options.textureMethod == TM_TEXTURE_OBJECT && !caps.textureObjects) options.textureMethod = TM_DISPLAY_LIST;
    if (options.vertexMethod == 1 && !caps.vertexArrays) options.vertexMethod = 2;
    gGl.glEnable(GL_CULL_FACE);
    gGl.glEnable(GL_DEPTH_TEST);
    gGl.glCullFace(GL_BACK);
    for (int i = 0; i < 4; ++i) {
        // Row i has a 1 in place i, so with object-linear generation each coordinate equals one
        // object coordinate. For example, S = (1,0,0,0)·(x,y,z,w) = x. Generation itself stays off
        // until SetTextureGeneration.
        GLint row[4] = {0, 0, 0, 0};
        row[i] = 1;
        gGl.glTexGeni(kTexGenCoords[i], GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
        gGl.glTexGeniv(kTexGenCoords[i], GL_OBJECT_PLANE, row);
        gGl.glTexGeniv(kTexGenCoords[i], GL_EYE_PLANE, row);
    }
    gGl.glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    gGl.glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    const GLubyte white[3] = {255, 255, 255};
    gGl.glColor3ubv(white);
    gGl.glHint(GL_PERSPECTIVE_CORRECTION_HINT, options.fastPerspective ? GL_FASTEST : GL_NICEST);
    // Mip levels and read-backs are packed without row padding.
    gGl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gGl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    GLint maxSize = 0;
    gGl.glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // maxTextureSize keeps its default of 65536 when the driver reports zero or less.
    if (maxSize > 0) maxTextureSize = maxSize;
}

void RendererGL::SetTextureGeneration(bool on) {
    for (GLenum mode : kTexGenModes)
        if (on)
            gGl.glEnable(mode);
        else
            gGl.glDisable(mode);
}

void RendererGL::DropContext() {
    if (context_) {
        // Releases the thread's current context only when it is ours, so another context current
        // on the thread stays current.
        if (gl_.isCurrent(context_)) gl_.releaseCurrent();
        gl_.destroy(context_);
        context_ = nullptr;
    }
    window_ = nullptr;
    windowId_ = 0;
    // The layer texture name is only zeroed, not deleted, because it went away with the context.
    layerTexture_ = 0;
    layerWidth_ = layerHeight_ = 0;
    // The skins went with the context.
    FreeSkins(false);
}

void RendererGL::ReleaseContext() {
    // With no context there are no level GL objects to free; only the forgetting in DropContext is
    // left.
    if (context_) FreeLevelObjects();
    DropContext();
}

void RendererGL::FreeLevelObjects() {
    // Between levels another context (the display's) may be current, and
    // our window may be gone with the context's objects: then only the
    // names are forgotten.
    FreeSkins(contextReady && MakeCurrent());
    FreePreparedLevel();
}

void RendererGL::FreePreparedLevel() {
    // GL deletion happens only once a context has been made ready; level.Clear runs in every case.
    if (contextReady) {
        DeleteLightmapRecords();
        DeleteTexinfoMatrices();
        textures.DeleteLevelTextures(MakeCurrent());
    }
    level.Clear();
    // Without a level, faces take their own numbers as their places, so a
    // later level (or a software level) starts from the plain order.
    ResetFaceOrder();
}

void RendererGL::ResetFaceOrder() {
    for (int32_t i = 0; i < kGlMaxFaces; ++i) faceSortPos[i] = i;
}

void RendererGL::ReadOptions(const SettingsKey& key) {
    options.Read(key);
    // The next frames clear the whole drawable, so nothing drawn under the old options remains.
    RequestFullClear();
}

void RendererGL::SetFastPerspective(int32_t on) {
    // The hint is re-sent only when the option actually changed and our context can be made
    // current; otherwise InitState applies it at the next attachment.
    if (options.SetFastPerspective(on) && MakeCurrent())
        gGl.glHint(GL_PERSPECTIVE_CORRECTION_HINT, on ? GL_FASTEST : GL_NICEST);
}

void RendererGL::CycleMatrixMethod() {
    // Nothing is rebuilt when the method did not change or no level is loaded.
    if (!options.CycleMatrixMethod() || level.texinfos.empty()) return;
    // The texinfo records follow the method; the light-map records keep
    // the form they were built in.
    DeleteTexinfoMatrices();
    BuildTexinfoMatrices();
}

// Returns 1 for every listed message, even when the setter leaves the option as it was, and 0 for
// any other message so the caller can handle it.
int32_t RendererGL::OptionCommand(uint32_t messageType) {
    switch (messageType) {
        case EV_GL_CYCLE_FILTER:
            options.CycleFilterMethod();
            break;
        case EV_GL_TOGGLE_DITHER:
            options.SetDither(!options.dither);
            break;
        case EV_GL_SHOW_LIGHTING_METHOD:
            options.ShowLightingMethod();
            break;
        case EV_GL_CYCLE_MATRIX_METHOD:
            CycleMatrixMethod();
            break;
        case EV_GL_CYCLE_VERTEX_METHOD:
            options.CycleVertexMethod(caps.vertexArrays);
            break;
        case EV_GL_TOGGLE_FAST_PERSPECTIVE:
            SetFastPerspective(!options.fastPerspective);
            break;
        case EV_GL_TOGGLE_MIPMAP:
            options.SetUseMipmap(!options.useMipmap);
            break;
        case EV_GL_TOGGLE_LIGHTING:
            options.SetUseLighting(!options.useLighting);
            break;
        case EV_GL_TOGGLE_SKY:
            options.SetCanDrawSky(!options.canDrawSky);
            break;
        default:
            return 0;
    }
    return 1;
}

GlScreenMapping RendererGL::Mapping() const {
    GlScreenMapping m;
    m.gameWidth = gRenderViewport.screenWidth;
    m.gameHeight = gRenderViewport.screenHeight;
    // Without a live window the drawable is taken to be exactly the game screen's size.
    m.drawableWidth = m.gameWidth;
    m.drawableHeight = m.gameHeight;
    // The window's real size (a refused full screen never reaches the size
    // asked for), kept between frames as the display's present keeps it.
    if (context_ && window_ && window_->Id() == windowId_ && window_->Handle()) {
        const os::WindowSize size = gl_.drawableSize(context_);
        m.drawableWidth = size.width;
        m.drawableHeight = size.height;
    }
    return m;
}

void RendererGL::SetScissor(const GlRect& r) const {
    gGl.glEnable(GL_SCISSOR_TEST);
    gGl.glScissor(r.x, r.y, r.width, r.height);
}

void RendererGL::FitTextureSize(int32_t* width, int32_t* height, int enlarge) const {
    ::FitTextureSize(width, height, enlarge, maxTextureSize, options.aspect8);
}

bool RendererGL::ReadPixels(int32_t width, int32_t height, uint8_t* rgba) {
    if (width <= 0 || height <= 0 || !rgba || !MakeCurrent()) return false;
    GlScreenMapping m = Mapping();
    // With no game size stored yet, the requested size serves as both the game and the drawable
    // size, so the mapping is one to one.
    if (m.gameWidth <= 0 || m.gameHeight <= 0) {
        m.gameWidth = m.drawableWidth = width;
        m.gameHeight = m.drawableHeight = height;
    }
    const GlRect s = m.Screen();
    // When the mapped screen already has the requested size, the pixels are read straight into the
    // caller's buffer without scaling.
    if (s.width == width && s.height == height) {
        gGl.glReadPixels(s.x, s.y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return true;
    }
    // Reached only when the sizes differ; an empty screen rectangle reads nothing and fails.
    if (s.width <= 0 || s.height <= 0) return false;
    std::vector<uint8_t> full(size_t(s.width) * size_t(s.height) * 4);
    gGl.glReadPixels(s.x, s.y, s.width, s.height, GL_RGBA, GL_UNSIGNED_BYTE, full.data());
    // Nearest sample of the mapped picture at each game pixel's centre.
    for (int32_t y = 0; y < height; ++y) {
        // Samples at pixel centres: with s.height 600 and height 300, y = 0 gives 1×600/600 = 1
        // and y = 1 gives 3×600/600 = 3.
        const int32_t sy = int32_t((int64_t(y) * 2 + 1) * s.height / (int64_t(height) * 2));
        for (int32_t x = 0; x < width; ++x) {
            const int32_t sx = int32_t((int64_t(x) * 2 + 1) * s.width / (int64_t(width) * 2));
            const uint8_t* from = &full[(size_t(sy) * size_t(s.width) + size_t(sx)) * 4];
            uint8_t* to = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
            for (int c = 0; c < 4; ++c) to[c] = from[c];
        }
    }
    return true;
}

void RendererGL::DrawLayers(const uint8_t* rgba, int32_t width, int32_t height, const Rect& changed) {
    if (!rgba || width <= 0 || height <= 0 || !MakeCurrent()) return;
    // Without texture objects the one unnamed texture is shared with the
    // level's, so the picture is sent whole every time.
    const bool kept = caps.textureObjects && layerTexture_ && width == layerWidth_ && height == layerHeight_;
    if (caps.textureObjects) {
        if (!layerTexture_) gGl.glGenTextures(1, &layerTexture_);
        gGl.glBindTexture(GL_TEXTURE_2D, layerTexture_);
    }
    // Sharp at a whole multiple of the screen's size, filtered at any other
    // scale (the same rule as the software frame's). Filtered, the edges
    // are clamped, not blended with the far side.
    const GLint filter = Mapping().Placement().Filter() == os::FrameFilter::Nearest ? GL_NEAREST : GL_LINEAR;
    gGl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    gGl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    gGl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    gGl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    if (!kept) {
        gGl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        // The size is stored only with texture objects, so without them kept stays false and every
        // frame uploads the whole picture.
        layerWidth_ = caps.textureObjects ? width : 0;
        layerHeight_ = caps.textureObjects ? height : 0;
    } else {
        // The changed rectangle is clipped to the picture. For example, changed left −5, right 700
        // and width 640 give left 0 and right 640.
        const int32_t left = std::max(changed.left, 0), top = std::max(changed.top, 0);
        const int32_t right = std::min(changed.right, width), bottom = std::min(changed.bottom, height);
        if (left < right && top < bottom) {
            // The row length lets the sub-upload start at the rectangle's first texel inside the
            // full-width rows. It is reset to 0 afterwards so other uploads read tightly packed
            // rows.
            gGl.glPixelStorei(GL_UNPACK_ROW_LENGTH, width);
            gGl.glTexSubImage2D(GL_TEXTURE_2D, 0, left, top, right - left, bottom - top, GL_RGBA, GL_UNSIGNED_BYTE,
                                rgba + (size_t(top) * size_t(width) + size_t(left)) * 4);
            gGl.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        }
    }
    // Premultiplied: the view shows through by the coverage left over.
    gGl.glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gGl.glBegin(GL_QUADS);
    gGl.glTexCoord2f(0, 0);
    gGl.glVertex3f(0, 0, 0);
    gGl.glTexCoord2f(0, 1);
    gGl.glVertex3f(0, float(height), 0);
    gGl.glTexCoord2f(1, 1);
    gGl.glVertex3f(float(width), float(height), 0);
    gGl.glTexCoord2f(1, 0);
    gGl.glVertex3f(float(width), 0, 0);
    gGl.glEnd();
    // Puts back the see-through blend function, the one the face passes expect at rest.
    gGl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (caps.textureObjects) {
        gGl.glBindTexture(GL_TEXTURE_2D, 0);
    } else {
        // The one texture the level's share: theirs repeat.
        gGl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        gGl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }
}

void RendererGL::Present(FrameReadback* readback) {
    if (!MakeCurrent()) return;
    if (readback) {
        // Marked as taken even when the read fails; the pixels are then cleared to empty.
        readback->taken = true;
        const int32_t w = readback->width, h = readback->height;
        // A non-positive size gives an empty buffer, and ReadPixels then fails on the size.
        readback->rgba.assign(w > 0 && h > 0 ? size_t(w) * size_t(h) * 4 : 0, 0);
        if (!ReadPixels(w, h, readback->rgba.data())) readback->rgba.clear();
    }
    // Reached only after MakeCurrent succeeded, so window_ is live here.
    gl_.swap(*window_);
}
