// The names under which the program keeps its settings: every section, and
// every value read or written at a fixed place, written here once. A value
// carries its section, so each read and write of it names the same place.
// Values a console set also keeps under a section of its own are used by
// their name with that section. The rows of the OpenGL options, the
// console's variables and the key bindings name their values in their own
// tables.
#pragma once
#include <cstdint>

namespace setting {

// The store's place: Software\<company>\<program>. The program's name is
// its windows' title too.
inline constexpr char kCompany[] = "Tessaron";
inline constexpr char kProgram[] = "ZOR Presentation";

// A value and the section it is kept in.
struct Value {
    const char* section;
    const char* name;
};

// A number read in more than one place, with the one default every read of
// it gives (Settings takes no other), so no two readers can take a value
// that is missing or no number for two different ones.
struct IntValue : Value {
    int32_t def;
};

namespace section {
inline constexpr char kGameMode[] = "GameMode";
inline constexpr char kSoundStatus[] = "Sound Status";
inline constexpr char kCdAudioStatus[] = "CDAudio Status";
inline constexpr char kMouseStatus[] = "Mouse Status";
inline constexpr char kJoystickStatus[] = "Joystick Status";
// The key bindings and mouse flags; a console set is "Controls-<name>".
inline constexpr char kControls[] = "Controls";
inline constexpr char kMenuMousePosition[] = "MenuMousePosition";
inline constexpr char kGameConfiguration[] = "GameConfiguration";
inline constexpr char kPath[] = "Path";
inline constexpr char kCopyrightStatus[] = "Copyright Status";
inline constexpr char kRecorder[] = "Recorder";
// One sub-key per renderer that may be chosen, named as the menu lists it.
inline constexpr char kRendererStatus[] = "Renderer Status";
// Where the OpenGL options are written back.
inline constexpr char kTestRenderer[] = "testRenderer";
// The console's variables and states; a console set is "Enviroment-<name>".
inline constexpr char kEnvironment[] = "Enviroment";
} // namespace section

namespace name {
inline constexpr char kXPosition[] = "XPosition";
inline constexpr char kYPosition[] = "YPosition";
// The renderer library of a renderer's sub-key.
inline constexpr char kRendererLibrary[] = "dll";
// The sub-key offered for the OpenGL renderer when none is listed.
inline constexpr char kOpenGlRenderer[] = "OpenGL";
// "Copyright 1" to "Copyright 6" of the about page.
inline constexpr char kCopyrightLineFormat[] = "Copyright %u";
} // namespace name

// "GameMode"
// A fresh store gets a window: the display's set-up, the first to read it,
// writes its default back.
inline constexpr IntValue kGameInWindow{{section::kGameMode, "Game In Window"}, 1};
// The first frame's width.
inline constexpr IntValue kGameResolution{{section::kGameMode, "Game Resolution"}, 640};
inline constexpr Value kWindowX{section::kGameMode, name::kXPosition};
inline constexpr Value kWindowY{section::kGameMode, name::kYPosition};
inline constexpr Value kTripleBuffer{section::kGameMode, "Variant 2:1"};
inline constexpr Value kSoftBuffer{section::kGameMode, "SoftBuffer Variant"};
inline constexpr IntValue kRenderer{{section::kGameMode, "Renderer"}, 0};
inline constexpr IntValue kRendererSize{{section::kGameMode, "Renderer Size"}, 0};
inline constexpr IntValue kRendererMode{{section::kGameMode, "Renderer Mode"}, 0};
inline constexpr Value kPlayerType{section::kGameMode, "Player Type"};

// "Sound Status"
inline constexpr Value kSoundVolume{section::kSoundStatus, "Sound Volume"};
inline constexpr Value kUse3DSound{section::kSoundStatus, "Use 3DSound"};
inline constexpr Value kPlayCdAudioMusic{section::kSoundStatus, "Play CDAudio Music"};
inline constexpr Value kSampleRate{section::kSoundStatus, "Sample Rate"};

// "CDAudio Status"
inline constexpr Value kFirstCdTrack{section::kCdAudioStatus, "First CD Track"};
inline constexpr Value kLastCdTrack{section::kCdAudioStatus, "Last CD Track"};
inline constexpr Value kIntroTrack{section::kCdAudioStatus, "Intro Track"};
inline constexpr Value kCreditsTrack{section::kCdAudioStatus, "Credits Track"};

// "Mouse Status", "Joystick Status"
inline constexpr IntValue kReverseMouseButtons{{section::kMouseStatus, "Reverse Mouse Buttons"}, 0};
inline constexpr Value kMouseSpeed{section::kMouseStatus, "Mouse Speed"};
inline constexpr Value kPlayWithJoystick{section::kJoystickStatus, "Play With Joystick"};

// "Controls"
inline constexpr Value kReverseMouseUpDown{section::kControls, "Reverse Mouse Direction Up/Down"};
inline constexpr Value kUseMouseControl{section::kControls, "Use Mouse Control"};

// "MenuMousePosition", "GameConfiguration"
inline constexpr Value kMenuPointerX{section::kMenuMousePosition, name::kXPosition};
inline constexpr Value kMenuPointerY{section::kMenuMousePosition, name::kYPosition};
inline constexpr Value kScreenShotNumber{section::kGameConfiguration, "ScreenShot"};

// "Path"
inline constexpr Value kScreenShotDir{section::kPath, "ScreenShotDir"};
inline constexpr Value kDataDir{section::kPath, "ZORDataDir"};
inline constexpr Value kBspKey{section::kPath, "BSPKey"};
inline constexpr Value kShowFileList{section::kPath, "Show File List"};
inline constexpr Value kBspFile{section::kPath, "ZORBSPFile"};
inline constexpr Value kModelPath{section::kPath, "ModelPath"};
inline constexpr Value kKelPath{section::kPath, "KELPath"};
inline constexpr Value kBspPath{section::kPath, "BSPPath"};
inline constexpr Value kLogicPath{section::kPath, "LogicPath"};
inline constexpr Value kDataPath{section::kPath, "DataPath"};
inline constexpr Value kRecorderPath{section::kPath, "RecorderPath"};

// "Copyright Status", "Recorder"
inline constexpr Value kHideLogo{section::kCopyrightStatus, "Hide Tessaron"};
inline constexpr Value kLoopMode{section::kRecorder, "LoopMode"};

} // namespace setting
