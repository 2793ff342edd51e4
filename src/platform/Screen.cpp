#include "core/Bmp.h"
#include "platform/Screen.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "core/MessageTypes.h"
#include "core/Range.h"
#include "core/Profiler.h"
#include "core/Report.h"
#include "core/Settings.h"
#include "core/StatusCode.h"
#include "core/UiText.h"
#include "os/Path.h"
#include "platform/CommandIds.h"
#include "platform/DirtyRectSet.h"
#include "platform/Game.h"
#include "platform/MainWindow.h"
#include "platform/RendererChoice.h"
#include "platform/SoundSystem.h"
#include "platform/Startup.h"
#include "render/CurrentRenderer.h"
#include "render/Renderer.h"

Screen* gCurrentScreen = nullptr;
namespace {
// Screen shots go through the BMP writer: the display's 15- or 16-bit
// pixels become a 24-bit file, the OpenGL read-back stays 32-bit.
bool WriteScreenShotBmp(void* file, const void* pixels, int32_t pitch, int32_t width, int32_t height,
                        int32_t sourceDepth, int32_t fileDepth) {
    return WriteBmp(static_cast<FILE*>(file), nullptr, pixels, pitch, 0, 0, width, height, sourceDepth, fileDepth) != 0;
}
} // namespace

ScreenShotWriter gScreenShotWriter = WriteScreenShotBmp;
ScreenShotCounter gScreenShotCounter;

namespace {

// Literals joined while compiling, into one text with its terminator.
template <size_t... N>
consteval auto JoinLiterals(const char (&... parts)[N]) {
    std::array<char, (N + ...) - sizeof...(N) + 1> joined{};
    size_t at = 0;
    for (std::string_view part : {std::string_view(parts, N - 1)...})
        for (char c : part) joined[at++] = c;
    return joined;
}

// The shots' default folder is below the program's own, which the company
// and the program name as they name the store's place.
constexpr auto kDefaultShotTemplate =
        JoinLiterals("C:\\Program Files\\", setting::kCompany, "\\", setting::kProgram, "\\Screen\\Screen%d.BMP");

void PostUrgentRedraw() { gMessageQueue.PostCode(EV_REDRAW_URGENT); }

} // namespace

bool IsScreenShotTemplate(const char* text) {
    int conversions = 0;
    for (const char* p = text; *p; ++p) {
        if (*p != '%') continue;
        ++p;
        if (*p == '%') continue;
        // ('#' is left out: it has no meaning for "%d".)
        while (*p && std::strchr("-+ 0", *p)) ++p;
        // A wider field than a whole name could hold is refused before it
        // reaches snprintf, which would count every byte of the padding.
        size_t width = 0;
        for (; *p >= '0' && *p <= '9'; ++p) {
            width = width * 10 + size_t(*p - '0');
            if (width > Screen::kMaxShotWidth) return false;
        }
        if (*p != 'd') return false;
        ++conversions;
    }
    return conversions == 1;
}

bool FormatScreenShotName(const char* templ, int32_t n, char* out, size_t outSize) {
    if (outSize == 0) return false;
    out[0] = '\0';
    if (!IsScreenShotTemplate(templ)) return false;
    char name[Screen::kTemplateSize + 32];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    const int length = std::snprintf(name, sizeof name, templ, n);
#pragma GCC diagnostic pop
    if (length < 0 || static_cast<size_t>(length) > Screen::kMaxShotName || static_cast<size_t>(length) >= outSize)
        return false;
    std::memcpy(out, name, static_cast<size_t>(length) + 1);
    return true;
}

Screen::Screen(ScreenResult* r) : result(r) { gCurrentScreen = this; }

Screen::~Screen() {
    if (gCurrentScreen == this) gCurrentScreen = nullptr;
}

int Screen::Init() {
    Report("Game initialization ...");
    gSettings.ReadString(setting::kScreenShotDir, screenshotTemplate, kDefaultShotTemplate.data());
    if (!IsScreenShotTemplate(screenshotTemplate)) {
        Report("ScreenShotDir \"%s\" is not a usable template, the default is used", screenshotTemplate);
        std::snprintf(screenshotTemplate, sizeof screenshotTemplate, "%s", kDefaultShotTemplate.data());
    }
    return 1;
}

int Screen::Done() {
    Report("Game destruction ...");
    return 1;
}

int Screen::Run() {
    ClearMessagesKeepingClose();
    gDirtyRects.Reset();
    return 1;
}

bool Screen::RunTurns(const TurnLoop& loop) {
    while (loop.running()) {
        uint32_t idle = 0;
        if (!PumpMessages(&idle)) return false;
        if (loop.poll) loop.poll();
        Message m;
        for (uint32_t taken = 0; taken < loop.perTurn && loop.running() && gMessageQueue.Get(&m); ++taken)
            loop.dispatch(m);
        if (loop.afterMessages) loop.afterMessages(idle);
    }
    return true;
}

bool Screen::RunScreenTurns(uint32_t perTurn, std::function<void()> poll, std::function<void()> afterMessages) {
    TurnLoop loop;
    loop.perTurn = perTurn;
    loop.running = [this] { return quitFlag == 0; };
    loop.dispatch = [this](const Message& m) { OnEvent(&m); };
    loop.poll = std::move(poll);
    loop.afterMessages = [this, after = std::move(afterMessages)](uint32_t idleMs) {
        ShiftTime(idleMs);
        if (!quitFlag && after) after();
    };
    return RunTurns(loop);
}

void Screen::ShiftTime(uint32_t idleMs) {
    if (idleMs != 0) gMessageQueue.ShiftTimers(idleMs);
}

int Screen::OnEvent(const Message* m) {
    switch (m->type) {
        case EV_QUIT:
            // The screen has taken the close request: it is answered, and the
            // screen ends next, before any input still queued.
            if (gEventTranslator) gEventTranslator->ClearPendingClose();
            if (result) result->SetCode(ST_OK);
            gMessageQueue.PostAheadCode(EV_QUIT_NOW);
            break;
        case EV_ESCAPE:
            if (result) result->SetCode(ST_OK);
            gMessageQueue.PostCode(EV_QUIT_NOW);
            break;
        case EV_QUIT_NOW:
            quitFlag = 1;
            ProfilerReport();
            break;
        case EV_REDRAW_URGENT:
        case EV_REDRAW:
            Redraw();
            break;
        case EV_MOUSE_MOVE:
            OnPointerMove(m);
            break;
        case EV_POINTER_TO:
            // A device that gives positions: the pointer goes to where it
            // points by the motion that takes it there, so that the screen
            // follows it as it follows a mouse's motion.
            if (pointer) {
                const Point at = pointer->ScreenPlace();
                const Message move{EV_MOUSE_MOVE, m->a - at.x, m->b - at.y};
                if (move.a != 0 || move.b != 0) OnEvent(&move);
            }
            break;
        case EV_LEFT_BUTTON:
            OnLeftButton(m);
            break;
        case EV_RIGHT_BUTTON:
            OnRightButton(m);
            break;
        case EV_REFRESH:
            gDirtyRects.MarkAll();
            Redraw();
            gGame.PresentAndSync();
            gDirtyRects.Reset();
            break;
        case EV_SOUND_DONE:
            gSound.OnSoundDone(m->a);
            break;
        case EV_POINTER_SHOW:
            if (pointer) pointer->Show();
            PostUrgentRedraw();
            break;
        case EV_POINTER_HIDE:
            if (pointer) pointer->Hide();
            PostUrgentRedraw();
            break;
        case EV_POINTER_AT:
            if (pointer) {
                pointer->MoveToScreen(m->a, m->b);
                pointer->Show();
                pointerPlaced_ = {m->a, m->b};
            }
            PostUrgentRedraw();
            gGame.FlushMouse();
            break;
        case EV_WINDOW_MODE_FAILED: {
            // The pointer comes back only where it was shown: a level being
            // walked holds none, and a pointer handed back at the window's edge
            // stays with the system cursor.
            const bool shown = pointer && pointer->IsShown();
            if (pointer) pointer->Hide();
            Redraw();
            ShowMessageBox(GetUiText(15), kBoxPlain);
            if (shown) pointer->Show();
            PostUrgentRedraw();
            break;
        }
        case EV_SCREENSHOT:
            // Under OpenGL a frame is read before its swap: the screen is drawn
            // again for the shot now, as it stands (a key that closes a dialog
            // may come next).
            if (gRendererChoice.OpenGlChosen()) {
                shotPending = 1;
                Redraw();
            } else {
                TakeScreenShot();
            }
            break;
        case EV_TOGGLE_WINDOW:
            gGame.ToggleWindowMode();
            break;
        case EV_SAVE_GL_OPTIONS:
            if (gOpenGl.saveOptions) gOpenGl.saveOptions();
            break;
        case EV_RENDER_VALUE_UP:
        case EV_RENDER_VALUE_DOWN:
        case EV_RENDER_VALUE_UP_FINE:
        case EV_RENDER_VALUE_DOWN_FINE: {
            static constexpr float kSteps[] = {1.0f, -1.0f, 0.1f, -0.1f};
            if (Renderer* r = gCurrentRenderer.Drawing()) r->AdjustValue(kSteps[m->type - EV_RENDER_VALUE_UP]);
            break;
        }
        default:
            break;
    }
    return 1;
}

void Screen::OnDisplayEvent(int kind) {
    switch (kind) {
        case DISPLAY_DEACTIVATED:
            if (pointer) {
                pointer->Invalidate();
                pointer->Hide();
            }
            Redraw();
            break;
        case DISPLAY_EXPOSED:
            gDirtyRects.MarkCurrentFull();
            Redraw();
            break;
        case DISPLAY_REFRESH:
            gDirtyRects.MarkAll();
            Redraw();
            gGame.PresentAndSync();
            gDirtyRects.Reset();
            break;
        default:
            break;
    }
}

void Screen::OnPointerMove(const Message* m) {
    if (pointer) pointer->MoveBy(m->a, m->b);
    PostUrgentRedraw();
}

void Screen::OnLeftButton(const Message* m) {
    if (pointer) pointer->SetButton1(m->a);
}

void Screen::OnRightButton(const Message* m) {
    if (pointer) pointer->SetButton2(m->a);
}

int Screen::TranslateMenuCommandBase(uint32_t id) {
    struct CommandRow {
        uint32_t command;
        uint32_t message; // 0: no message, an action
    };
    static constexpr CommandRow kCommands[] = {
            {CMD_QUIT, EV_QUIT},
            {CMD_TOGGLE_FPS_OVERLAY, 0},
            {CMD_SCREENSHOT, EV_SCREENSHOT},
            {CMD_FOCUS_NEXT, EV_FOCUS_NEXT},
            {CMD_FOCUS_PREV, EV_FOCUS_PREV},
            {CMD_UNUSED_F8, EV_UNUSED_F8},
            {CMD_ESCAPE, EV_ESCAPE},
            {CMD_TOGGLE_WARP_BORDER, EV_TOGGLE_WARP_BORDER},
            {CMD_SAVE_GL_OPTIONS, EV_SAVE_GL_OPTIONS},
            {CMD_RENDER_VALUE_UP, EV_RENDER_VALUE_UP},
            {CMD_RENDER_VALUE_DOWN, EV_RENDER_VALUE_DOWN},
            {CMD_RENDER_VALUE_UP_FINE, EV_RENDER_VALUE_UP_FINE},
            {CMD_RENDER_VALUE_DOWN_FINE, EV_RENDER_VALUE_DOWN_FINE},
    };
    for (const CommandRow& row : kCommands) {
        if (row.command != id) continue;
        if (row.message)
            gMessageQueue.PostCode(row.message);
        else
            gGame.ToggleFpsOverlay();
        return 1;
    }
    return 0;
}

Point Screen::StoredPointerPosition(int32_t w, int32_t h) {
    const Point most = StoredPointerMost(w, h);
    pointerRead_ = {gSettings.ReadIntInRange(setting::kMenuPointerX, 100, 0, most.x),
                    gSettings.ReadIntInRange(setting::kMenuPointerY, 100, 0, most.y)};
    pointerPlaced_ = pointerRead_;
    return pointerRead_;
}

void Screen::StorePointerPosition(Point at, int32_t w, int32_t h) const {
    // The cursor rests wherever the last run's relative mode left it: a
    // pointer that only started there was not moved by the user.
    if (at == pointerPlaced_) at = pointerRead_;
    // The pointer may stand up to the margin past the edges; what is kept is
    // brought into the range the next screen reads, so it reads back as is.
    const Point most = StoredPointerMost(w, h);
    gSettings.WriteInt(setting::kMenuPointerX, ClampToRange(at.x, 0, most.x));
    gSettings.WriteInt(setting::kMenuPointerY, ClampToRange(at.y, 0, most.y));
}

Point Screen::StoredPointerMost(int32_t w, int32_t h) const {
    // A display narrower than the margin puts the pointer at its left or top.
    const auto margin = static_cast<int32_t>(pointerMargin);
    return {std::max(w - margin, 0), std::max(h - margin, 0)};
}

int Screen::TakeScreenShot() { return ShootScreen(nullptr, 0, 0); }

int Screen::TakeScreenShot(std::vector<uint8_t> rgba, int32_t width, int32_t height) {
    return ShootScreen(&rgba, width, height);
}

int Screen::ShootScreen(std::vector<uint8_t>* frame, int32_t frameWidth, int32_t frameHeight) {
    // One save of the settings for the whole shot: the section, a counter
    // read for the first time and the next number together.
    Settings::Batch batch(gSettings);
    // A count from 0; the number after it is stored, so the largest is one
    // below the top.
    constexpr int32_t kLast = INT32_MAX - 1;
    const int32_t stored = gSettings.ReadIntInRange(setting::kScreenShotNumber, 1, 0, kLast);
    if (!gScreenShotWriter) {
        Report("Screen shot: no picture writer, nothing written");
        return 0;
    }
    const bool openGl = frame != nullptr;
    const int32_t w = openGl ? frameWidth : gGame.GetWidth();
    const int32_t h = openGl ? frameHeight : gGame.GetHeight();
    SurfaceDesc surface;
    if (openGl) {
        std::vector<uint8_t>& rgba = *frame;
        if (w <= 0 || h <= 0 || rgba.size() != static_cast<size_t>(w) * static_cast<size_t>(h) * 4) return 0;
        // Rows bottom-up in R, G, B, A become rows top-down in B, G, R, A.
        const size_t pitch = static_cast<size_t>(w) * 4;
        for (int32_t top = 0, bottom = h - 1; top < bottom; ++top, --bottom)
            std::swap_ranges(rgba.begin() + static_cast<ptrdiff_t>(top * pitch),
                             rgba.begin() + static_cast<ptrdiff_t>((top + 1) * pitch),
                             rgba.begin() + static_cast<ptrdiff_t>(bottom * pitch));
        for (size_t i = 0; i + 3 < rgba.size(); i += 4) std::swap(rgba[i], rgba[i + 2]);
    } else if (!gGame.LockScreenShotSurface(&surface)) {
        return 0;
    }
    // The shot is made a new file at the first number whose name is free:
    // whatever already stands at a name (a file, a folder, a FIFO, a link,
    // one that points nowhere too) keeps it and passes the shot on to the
    // next number, so a shot never writes over anything or through a link.
    int32_t n = std::min(gScreenShotCounter.First(stored), kLast);
    char name[Screen::kMaxShotName + 1];
    FILE* file = nullptr;
    for (;; ++n) {
        if (!FormatScreenShotName(screenshotTemplate, n, name, sizeof name)) {
            Report("Screen shot name from \"%s\" is longer than %zu characters, nothing written", screenshotTemplate,
                   Screen::kMaxShotName);
            break;
        }
        file = os::CreateNewFile(name);
        if (file) break;
        if (errno != EEXIST) {
            Report("Screen shot file %s cannot be created: %s", name, os::OpenErrorText(errno).c_str());
            break;
        }
        if (n == kLast) {
            Report("Screen shot file %s exists and no number is left, nothing written", name);
            break;
        }
    }
    bool written = false;
    if (file) {
        written = openGl ? gScreenShotWriter(file, frame->data(), w * 4, w, h, 32, 32)
                         : gScreenShotWriter(file, surface.pixels, surface.pitch, w, h, gGame.realBitsPerPixel, 24);
        // The last of the picture reaches the disk only as the file closes:
        // a full disk shows there.
        int err = !written && std::ferror(file) ? errno : 0;
        if (std::fclose(file) != 0 && written) written = false, err = errno;
        if (!written) {
            // A picture cut short is no shot: its number stays free.
            std::remove(os::ResolvePath(name).c_str());
            Report("Screen shot file %s cannot be written: %s; it is removed", name,
                   err ? std::strerror(err) : "the picture cannot be converted");
        }
    }
    if (!openGl) gGame.UnlockScreenShotSurface();
    if (!written) return 0;
    gSettings.WriteInt(setting::kScreenShotNumber, n + 1);
    gScreenShotCounter.Taken(stored, n, batch.Commit());
    return 1;
}
