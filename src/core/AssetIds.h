// The numbers of the pictures and sounds the program asks its data files
// for by id, which the demo data builder gives the same ids when it writes
// them: the pixmap sets the screens load, the pixmaps and sounds they show
// and play. Both sides name them here, so neither can move alone.
#pragma once
#include <cstdint>

namespace asset {

// Pixmap sets. A screen's set that fails to load stops the screen; the
// recorder panel's set is loaded only while the panel shows.
constexpr int32_t kSharedSet = 1;      // pictures the menu and the level both show
constexpr int32_t kLevelInfoSet = 2;   // the level's info picture
constexpr int32_t kLevelExtraSet = 3;  // further pictures of the level (none in the demo data)
constexpr int32_t kPanelSet = 4;       // the recorder panel
constexpr int32_t kCommonExtraSet = 5; // further pictures of the menu and the level (none in the demo data)
constexpr int32_t kMenuSet = 7;        // the menu's own pictures

// Pixmaps.
constexpr uint32_t kPointerPixmap = 1;
constexpr uint32_t kCornerPixmap = 2; // the level's corner picture
constexpr uint32_t kFramePixmap = 3;  // the dialogs' and the console's frame
constexpr uint32_t kBandPixmap = 7;   // the level's border bands, tiled
constexpr uint32_t kInfoPixmap = 19;  // shown while the viewer stands in the info zone
// The recorder panel, its buttons (record, play, stop, pause, rewind, fast
// forward, loop), the progress bar's tile and the slider's thumb.
constexpr uint32_t kPanelPixmap = 20;
constexpr uint32_t kRecordButtonPixmap = 21;
constexpr uint32_t kPlayButtonPixmap = 22;
constexpr uint32_t kStopButtonPixmap = 23;
constexpr uint32_t kPauseButtonPixmap = 24;
constexpr uint32_t kRewindButtonPixmap = 25;
constexpr uint32_t kFastForwardButtonPixmap = 26;
constexpr uint32_t kLoopButtonPixmap = 27;
constexpr uint32_t kProgressTilePixmap = 28;
constexpr uint32_t kPanelThumbPixmap = 29;
// The menu's logo, animation and background, its sliders' thumb and
// track (the track's width maps the mouse speed), and the goodbye picture.
constexpr uint32_t kLogoPixmap = 30;
constexpr uint32_t kAnimationPixmap = 31;
constexpr uint32_t kBackgroundPixmap = 32;
constexpr uint32_t kThumbPixmap = 33;
constexpr uint32_t kTrackPixmap = 34;
constexpr uint32_t kGoodbyePixmap = 35;

// Fonts, by their place in the metaset; a shadow font is drawn beside its
// text's.
constexpr int32_t kTextFont = 3; // the dialogs', the console window's and the level's texts
constexpr int32_t kRowFont = 4;  // the menu pages' rows and labels
constexpr int32_t kRowShadowFont = 5;
constexpr int32_t kMenuFont = 6; // the menu's large buttons
constexpr int32_t kMenuShadowFont = 7;

// Sound groups, by their place in the sound file's list: the level's own
// sounds, and the ones the menu and the level share (the click and the
// volume preview).
constexpr uint32_t kLevelSoundGroup = 1;
constexpr uint32_t kSharedSoundGroup = 2;

// Sounds.
constexpr uint32_t kConsoleOpenSound = 17;
constexpr uint32_t kConsoleCloseSound = 18;
constexpr uint32_t kJumpSound = 19;
constexpr uint32_t kInfoSound = 20; // entering the info zone
constexpr uint32_t kClickSound = 28;
constexpr uint32_t kPreviewSound = 30; // the effects volume's preview, a loop

} // namespace asset
