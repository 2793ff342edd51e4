// The buffer chain shared by the SDL and headless displays: surfaces are
// plain memory buffers, a flip chain rotates its buffers (so each back
// buffer keeps the picture it last showed), lost surfaces come back
// without their picture. The backends only present the front buffer,
// switch full screen and describe the desktop.
#pragma once
#include <memory>
#include <vector>

#include "os/Display.h"

namespace os {

// The calls whose result a backend can replace (tests make them fail).
enum class DisplayOp {
    EnumDisplayModes,
    SetCooperativeLevel,
    SetDisplayMode,
    CreateSurface,
    Lock,
    Blt,
    Flip,
    Restore,
};

class BufferDisplay : public Display {
public:
    ~BufferDisplay() override;

    DisplayResult EnumDisplayModes(std::vector<VideoMode>* modes) override;
    bool EnumDisplaySettings(uint32_t index, DisplaySetting* setting) override;
    bool ChangeDisplaySettings(const DisplaySetting* setting) override;
    DisplayResult SetCooperativeLevel(CooperativeLevel level) override;
    DisplayResult SetDisplayMode(uint32_t width, uint32_t height, uint32_t bitsPerPixel) override;
    DisplayResult RestoreDisplayMode() override;
    DisplayResult CreateFlipChain(int backBufferCount, Surface** primary) override;
    Surface* BackBuffer(Surface* primary) override;
    DisplayResult CreateWindowPrimary(int32_t width, int32_t height, Surface** primary) override;
    DisplayResult CreateSoftBuffer(int32_t width, int32_t height, Surface** surface) override;
    void Release(Surface* surface) override;
    DisplayResult Lock(Surface* surface, SurfaceDesc* desc) override;
    DisplayResult Unlock(Surface* surface) override;
    DisplayResult Blt(Surface* dst, int32_t x, int32_t y, Surface* src, const DisplayRect* srcRect) override;
    DisplayResult Flip(Surface* primary) override;
    DisplayResult Restore(Surface* surface) override;
    DisplayResult GetPixelFormat(Surface* surface, PixelFormat* format) override;

    // Every surface is lost (as on a mode change by another program): calls
    // on them give SurfaceLost until they are restored.
    void LoseAllSurfaces();

    const PixelFormat& Format() const { return format_; }
    const FrameSizes& Frames() const { return frames_; }
    bool IsFullScreen() const { return fullScreen_; }
    CooperativeLevel Level() const { return level_; }

protected:
    // rowPadding: bytes added to each row's width × 2 (the pitch); garbage:
    // new and restored buffers get a noise pattern instead of black; frames:
    // the sizes full screen offers and sets.
    BufferDisplay(const PixelFormat& format, int32_t rowPadding, bool garbage, FrameSizes frames);

    // Shows a front buffer (a flip's new front, or a window primary after a
    // blit onto it).
    virtual void PresentFrame(const SurfaceDesc& frame) = 0;
    // Covers the desktop with the window, or gives the window back.
    virtual void SetFullScreen(bool on) = 0;
    // Ok, or the result a test asked this call to give.
    virtual DisplayResult Injected(DisplayOp) { return DisplayResult::Ok; }

private:
    struct Chain;
    Chain* Find(const Surface* surface) const;
    DisplayResult Check(DisplayOp op, Surface* surface, Chain** chain);
    DisplayResult NewChain(int kind, int buffers, int32_t width, int32_t height, Surface** first);
    void Fill(std::vector<uint8_t>& buffer);
    void PresentFront(Chain& chain);
    void SwitchFullScreen(bool on);
    bool Offered(const FrameSize& s, const DesktopInfo& desktop) const;

    PixelFormat format_;
    int32_t rowPadding_;
    bool garbage_;
    FrameSizes frames_;
    uint32_t fillCount_ = 0;
    CooperativeLevel level_ = CooperativeLevel::Normal;
    bool modeSet_ = false;
    bool fullScreen_ = false;
    uint32_t modeWidth_ = 0, modeHeight_ = 0;
    std::vector<std::unique_ptr<Chain>> chains_;
};

} // namespace os
