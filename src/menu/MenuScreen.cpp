/*
 * Runs the main menu screen. Run calls Init, which loads the menu's sets and fonts, places the
 * pointer, background, animated picture and logo, and builds the main page. Run then loops screen
 * turns until they end, and Done stores the pointer position and the sound choice and releases the
 * graphics. Each event goes to the current page first; when the page takes it and has set
 * nextPage, OnEvent swaps in the page of that id. graphicsLoaded tells Done and ReleaseGraphics
 * whether there is anything to undo, so the destructor's call to Done does nothing after Run has
 * already called it.
 */
#include "menu/MenuScreen.h"

#include "core/AssetIds.h"
#include "core/MessageQueue.h"
#include "core/MessageTypes.h"
#include "core/Settings.h"
#include "core/StatusCode.h"
#include "gfx2d/GraphicServer.h"
#include "gfx2d/Rgb.h"
#include "menu/MenuPage.h"
#include "os/EventTranslator.h"
#include "platform/DirtyRectSet.h"
#include "platform/Game.h"
#include "platform/MainWindow.h"
#include "platform/SoftwareFrame.h"
#include "platform/SoundSystem.h"
#include "widgets/PointerTracking.h"

namespace {

// Every set and font listed here must load for LoadGraphics to report success, and ReleaseGraphics
// unloads each of them.
constexpr int32_t kSets[] = {asset::kMenuSet, asset::kSharedSet, asset::kCommonExtraSet};
constexpr int32_t kFonts[] = {asset::kMenuFont, asset::kMenuShadowFont, asset::kRowFont, asset::kRowShadowFont};
constexpr int32_t kExtraSet = 6;
constexpr uint32_t kAnimationMs = 50;
// The bit of a button state that means "held down"; motion and button handling both test it.
constexpr uint32_t kPressed = 0x80;

// Called after every LoadGraphics, in Init and again when the display brings new surfaces.
void SelectMenuFont() {
    GraphicServer::SelectFont(asset::kMenuFont);
    GraphicServer::SetFontColor(Rgb{255, 255, 255}, asset::kMenuFont);
}

} // namespace

std::unique_ptr<Screen> MakeMenuScreen(ScreenResult* result) { return std::make_unique<MenuScreen>(result); }

MenuScreen::MenuScreen(ScreenResult* r) : Screen(r) {}

// Done runs first, while the page and widgets still exist. The base's pointer is cleared only when
// it points at the adapter member, which is destroyed with this object.
MenuScreen::~MenuScreen() {
    Done();
    // A page's teardown may still read its widgets.
    page.reset();
    widgets.Clear();
    overlays.Clear();
    if (pointer == &pointerAdapter) pointer = nullptr;
}

bool MenuScreen::LoadGraphics() {
    bool loaded = true;
    // The load call stands left of && so it runs for every set even after an earlier failure;
    // loaded keeps any failure.
    for (int32_t set : kSets) loaded = GraphicServer::LoadSet(set) == 1 && loaded;
    for (int32_t font : kFonts) loaded = GraphicServer::LoadFont(font) == 1 && loaded;
    // Set 6 is optional: nothing of the menu draws from it.
    GraphicServer::LoadSet(kExtraSet);
    // Set even when a load failed, so the destructor's Done still unloads everything after Init
    // returns 0.
    graphicsLoaded = true;
    return loaded;
}

void MenuScreen::ReleaseGraphics() {
    // A second call without a new load does nothing.
    if (!graphicsLoaded) return;
    graphicsLoaded = false;
    for (int32_t font : kFonts) GraphicServer::UnloadFont(font);
    for (int32_t set : kSets) GraphicServer::UnloadSet(set);
    // The menu took set 6 as it took the others: it gives it back, so the
    // set's count does not grow with every visit.
    GraphicServer::UnloadSet(kExtraSet);
}

// When graphics fail to load, this sets ST_SCREEN_GRAPHICS and returns 0 before any widget or page
// is built.
int MenuScreen::Init() {
    Screen::Init();
    if (!LoadGraphics()) {
        gStatus.SetCode(ST_SCREEN_GRAPHICS);
        return 0;
    }
    SelectMenuFont();

    // The values read with defaults reach the file in one rewrite.
    Settings::Batch batch(gSettings);
    const int32_t w = gGame.GetWidth(), h = gGame.GetHeight();
    const auto margin = static_cast<int32_t>(pointerMargin);
    pointerWidget.Init(asset::kPointerPixmap);
    const Point at = StoredPointerPosition(w, h);
    // The limits reach pointerMargin past the right and bottom edges, so the pointer can move
    // partly off screen.
    pointerWidget.SetLimitsScreen(0, 0, w + margin, h + margin);
    pointerWidget.MoveToScreen(at.x, at.y);
    pointerWidget.releaseAtEdge = 1;
    // From here the base screen drives the pointer through the adapter around pointerWidget.
    pointer = &pointerAdapter;

    background.Init(asset::kBackgroundPixmap);
    background.MoveToScreen(0, 0);

    const bool hideLogo = gSettings.ReadInt(setting::kHideLogo, 0) != 0;
    animation = new AnimatedPictureWidget(asset::kAnimationPixmap);
    overlays.Append(animation);
    animation->SetInterval(kAnimationMs);
    // When the logo is hidden, the picture sits 50 pixels lower, in the logo's place.
    animation->MoveToScreen(510, hideLogo ? 385 : 335);

    logo.Init(asset::kLogoPixmap);
    int32_t lw = 0, lh = 0;
    logo.GetSize(&lw, &lh);
    // The logo's bottom-right corner lands at (635, 475): a 200 by 80 logo goes to (435, 395).
    logo.MoveToScreen(635 - lw, 475 - lh);
    if (hideLogo) logo.Hide();

    ReadSoundChoice();
    // The level leaves its keys pressed as it saw them last.
    gGame.ClearKeys();
    // The page is built last, after every fixed widget has been placed.
    page = MakeMenuPage(PAGE_MAIN, this);
    gMessageQueue.PostCode(EV_REFRESH);
    return 1;
}

// The sound group loads and use3DSound takes the system's value only when sound is initialised;
// SoundPage toggles this copy.
void MenuScreen::ReadSoundChoice() {
    if (!gSound.initialised) return;
    gSound.LoadGroup(asset::kSharedSoundGroup);
    use3DSound = gSound.use3D;
}

// Writes the menu's copy of the 3-D choice back to the sound system and the settings, only when
// sound is initialised.
void MenuScreen::SaveSoundChoice() {
    if (!gSound.initialised) return;
    gSound.ReleaseChannels();
    gSound.use3D = use3DSound;
    gSettings.WriteInt(setting::kUse3DSound, static_cast<int32_t>(use3DSound));
}

// The pointer position is read before ReleaseGraphics. SaveSoundChoice's write happens inside the
// batch, which commits when it goes out of scope.
int MenuScreen::Done() {
    if (!graphicsLoaded) return 1;
    // What the page stores as it goes and the menu's own values: one rewrite.
    Settings::Batch batch(gSettings);
    page.reset();
    overlays.Clear();
    // This pointed at an entry of overlays, which has just been cleared.
    animation = nullptr;
    Screen::Done();
    Point at{0, 0};
    pointerWidget.GetScreenPos(&at);
    StorePointerPosition(at, gGame.GetWidth(), gGame.GetHeight());
    ReleaseGraphics();
    SaveSoundChoice();
    return 1;
}

// Returns 0 when Init fails. Otherwise the result code starts at 0 and becomes ST_OK when
// RunScreenTurns returns false.
int MenuScreen::Run() {
    Screen::Run();
    if (!Init()) return 0;
    gMessageQueue.PostCode(MEV_OPENED);
    if (result) result->SetCode(0);
    const auto poll = [] {
        if (gGame.mouseDevice) gGame.PollMouse();
    };
    // After a turn, the overlays step. The screen then blocks for input only when it is not
    // quitting, a translator exists and no message is queued, and never past the next timed
    // message.
    const auto after = [this] {
        AnimateOverlays();
        Message next;
        if (!quitFlag && gEventTranslator && !gMessageQueue.Peek(&next))
            gEventTranslator->Wait(gMessageQueue.MsUntilTimed(kTurnWaitMs));
    };
    // The window's quit message ends the program as a quit does.
    if (!RunScreenTurns(1, poll, after) && result) result->SetCode(ST_OK);
    Done();
    // Cleared after Done, so messages posted during the menu, including Done's own, are not handed
    // to whatever runs next.
    gMessageQueue.Clear();
    return 1;
}

void MenuScreen::AnimateOverlays() {
    // In a window, the overlays do not animate.
    if (gGame.windowed) return;
    for (uint32_t i = 0; i < overlays.Count(); ++i)
        if (Widget* w = overlays[i]) w->Update();
}

// The page switch happens here, after HandleEvent has returned, so the old page is never destroyed
// while its own handler runs. Keys, characters and right clicks the page does not take are
// swallowed.
int MenuScreen::OnEvent(const Message* m) {
    if (page && page->HandleEvent(m)) {
        if (nextPage) {
            const uint32_t id = nextPage;
            nextPage = 0;
            // The old page is destroyed before the new one is built. An id with no page leaves
            // page null, and later events then go only to the switch below.
            page.reset();
            page = MakeMenuPage(id, this);
        }
        return 1;
    }
    switch (m->type) {
        case EV_KEY:
        case EV_CHAR:
        case EV_RIGHT_BUTTON:
            return 1;
        case EV_MOUSE_MOVE:
            OnPointerMotion(m->a, m->b);
            return 1;
        case EV_LEFT_BUTTON:
            return OnLeftButtonState(m->a);
        default:
            return Screen::OnEvent(m);
    }
}

void MenuScreen::OnPointerMotion(int32_t dx, int32_t dy) {
    pointerWidget.MoveBy(dx, dy);
    // The hot point is the top-left corner of the pointer widget.
    const Point hot{pointerWidget.GetRect().left, pointerWidget.GetRect().top};
    TrackPointerMotion(widgets, hot, pointerWidget.GetButton1() & kPressed, static_cast<int32_t>(pointerMargin));
    gMessageQueue.PostCode(EV_REDRAW_URGENT);
}

int MenuScreen::OnLeftButtonState(uint32_t state) {
    pointerWidget.SetButton1(state);
    const Point hot{pointerWidget.GetRect().left, pointerWidget.GetRect().top};
    // When TrackLeftButton returns true, no urgent redraw is posted.
    if (TrackLeftButton(widgets, hot, state & kPressed)) return 1;
    gMessageQueue.PostCode(EV_REDRAW_URGENT);
    return 1;
}

// When the surface cannot be locked, the screen posts EV_REFRESH and returns 0. Otherwise each
// dirty rectangle is clipped and painted back to front: background, widgets, logo, pointer, then
// overlays, so the animation covers the pointer.
int MenuScreen::Redraw() {
    SurfaceDesc desc;
    if (!gGame.LockDrawSurface(&desc)) {
        gMessageQueue.PostCode(EV_REFRESH);
        return 0;
    }
    Surface target = gGame.DrawTargetOver(desc);
    GraphicServer::SetTarget(&target);
    gGame.InvalidateFpsOverlay();
    gDirtyRects.BuildLists();
    DirtyRectList& list = gDirtyRects.RedrawList();
    for (uint32_t i = 0; i < list.Count(); ++i) {
        Rect r{};
        // A rectangle the list cannot return is skipped.
        if (!list.GetRect(&r, i)) continue;
        target.clip = r;
        background.Draw();
        for (uint32_t k = 0; k < widgets.Count(); ++k)
            if (Widget* w = widgets[k]) w->Draw();
        logo.Draw();
        pointerWidget.Draw();
        for (uint32_t k = 0; k < overlays.Count(); ++k)
            if (Widget* w = overlays[k]) w->Draw();
    }
    EndSoftwareFrame();
    return 1;
}

void MenuScreen::OnDisplayEvent(int kind) {
    if (kind != DISPLAY_NEW_SURFACES) {
        Screen::OnDisplayEvent(kind);
        return;
    }
    // The new display gets the sets and fonts loaded afresh; what the menu
    // holds is given back first, so no count grows with a toggle.
    if (!graphicsLoaded) return;
    ReleaseGraphics();
    LoadGraphics();
    SelectMenuFont();
}
