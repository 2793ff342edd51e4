/*
 * Runs the end of a menu visit. The start page writes the physics choice to the settings and posts
 * MEV_CHOOSE_FILE, which it handles itself: it takes the level from the command line, the stored
 * default or the list page, stores its path through the owner's result and posts a delayed
 * MEV_START_LEVEL. That message sets the result's code to ST_START_LEVEL and raises the screen's
 * quitFlag. The list page reaches the same end through MEV_FILE_CHOSEN, then a delayed
 * MEV_FILE_START. The goodbye page waits for a key or click, then quits through
 * QuitOnGoodbyeTimer.
 */
#include "menu/EndPages.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/AssetIds.h"
#include "core/MessageQueue.h"
#include "core/MessageTypes.h"
#include "core/Report.h"
#include "core/Settings.h"
#include "core/StatusCode.h"
#include "core/UiText.h"
#include "menu/MenuScreen.h"
#include "os/Path.h"
#include "platform/Startup.h"
#include "widgets/PictureWidget.h"

namespace {

constexpr uint32_t kStartDelayMs = 300;
constexpr uint32_t kGoodbyeDelayMs = 200;
constexpr uint32_t kRowsPerColumn = 9;

// Stores the level file into the result; a name the record refuses counts
// as a file that does not open.
bool ChooseLevel(MenuScreen* owner, const char* name) { return !owner->result || owner->result->SetName(name); }

// Both start paths end here: the code ST_START_LEVEL goes to the result only when there is one,
// but quitFlag is raised either way.
void StartLevelNow(MenuScreen* owner) {
    gMessageQueue.PostCode(EV_REDRAW);
    if (owner->result) owner->result->SetCode(ST_START_LEVEL);
    owner->quitFlag = 1;
}

// The list shows at most kMaxFiles files, three columns of nine; with 40 files found there are 27
// buttons and entries 27 to 39 are never shown.
uint32_t FileCount() { return std::min(gBspFiles.Count(), BspFileListPage::kMaxFiles); }

} // namespace

StartSimulationPage::StartSimulationPage(MenuScreen* o) : MenuPage(o) {
    AddButton(91, MEV_CHARACTER_PHYSICS);
    AddButton(92, MEV_CAMERA_PHYSICS);
    AddButton(39, MEV_BACK_TO_MAIN);
    Finish();
}

int StartSimulationPage::HandleEvent(const Message* m) {
    switch (m->type) {
        // Enter counts as character physics (player type 0), camera physics stores 1; the file
        // choice runs later, as its own queued message.
        case MEV_CHARACTER_PHYSICS:
        case EV_ENTER:
            gMessageQueue.PostCode(MEV_CHOOSE_FILE);
            gSettings.WriteInt(setting::kPlayerType, 0);
            return 1;
        case MEV_CAMERA_PHYSICS:
            gMessageQueue.PostCode(MEV_CHOOSE_FILE);
            gSettings.WriteInt(setting::kPlayerType, 1);
            return 1;
        case MEV_BACK_TO_MAIN:
        case EV_ESCAPE:
            return GoTo(PAGE_MAIN);
        case MEV_CHOOSE_FILE:
            return ChooseFile();
        case MEV_START_LEVEL:
            StartLevelNow(owner);
            return 1;
        default:
            return 0;
    }
}

int StartSimulationPage::ChooseFile() {
    // The command line text is tried as a level path first; it is opened only to test that the
    // file exists, and closed at once.
    if (gCommandLine && gCommandLine[0]) {
        FILE* f = os::OpenFile(gCommandLine, "rb");
        if (f) std::fclose(f);
        if (f && ChooseLevel(owner, gCommandLine)) {
            Report("Loading BSP file name from command line");
            Report("BSP file name %s", gCommandLine);
            gMessageQueue.PostTimedCode(MEV_START_LEVEL, kStartDelayMs);
            return 1;
        }
        // Later visits skip the argument text.
        gCommandLine[0] = '\0';
    }
    // With the list setting on and at least one file found, the list page makes the choice;
    // otherwise the stored file name, Prez.bsp by default, is joined to gBspDir.
    if (gSettings.ReadInt(setting::kShowFileList, 0) != 0 && gBspFiles.Count() != 0) return GoTo(PAGE_FILE_LIST);
    char file[Settings::kValueSize];
    gSettings.ReadString(setting::kBspFile, file, "Prez.bsp");
    const std::string name = std::string(gBspDir) + file;
    Report("Loading default BSP file name");
    Report("BSP file name %s", name.c_str());
    // A default too long for the record starts nothing.
    if (ChooseLevel(owner, name.c_str())) gMessageQueue.PostTimedCode(MEV_START_LEVEL, kStartDelayMs);
    return 1;
}

GoodbyePage::GoodbyePage(MenuScreen* o) : MenuPage(o) {
    auto* picture = new PictureWidget(asset::kGoodbyePixmap);
    picture->PlaceFromPixmap();
    owner->widgets.Append(picture);
    Finish();
}

int GoodbyePage::HandleEvent(const Message* m) {
    switch (m->type) {
        case EV_KEY:
        case EV_ESCAPE:
        case EV_ENTER:
        case EV_LEFT_BUTTON:
        case EV_RIGHT_BUTTON:
            // Each key or click posts another 200 ms timer; the picture stays up until one fires.
            gMessageQueue.PostTimedCode(MEV_GOODBYE_TIMER, kGoodbyeDelayMs);
            return 1;
        case MEV_GOODBYE_TIMER:
            return QuitOnGoodbyeTimer();
        default:
            return 0;
    }
}

// Columns grow by one per nine files, up to three, and share the column width evenly. For n = 12
// there are 2 columns of 280; entry 10 is column 1, row 1, so it spans x 320 to 600 on the row at
// top 68.
Rect LevelListButtonRect(uint32_t i, uint32_t n) {
    const int32_t columns = static_cast<int32_t>(std::min<uint32_t>(3, (n + 9) / 9));
    const int32_t w = kColumnWidth / columns;
    const auto c = static_cast<int32_t>(i / kRowsPerColumn), r = static_cast<int32_t>(i % kRowsPerColumn);
    // The list's first row is the column's second.
    const Rect row = RowRect(kRowHeight * (r + 1));
    return Rect{row.left + c * w, row.top, row.left + c * w + w, row.bottom};
}

BspFileListPage::BspFileListPage(MenuScreen* o) : MenuPage(o) {
    AddLabel(GetUiText(94), kButtonRowHeight, asset::kRowFont, asset::kRowShadowFont);
    const uint32_t n = FileCount();
    for (uint32_t i = 0; i < n; ++i) {
        // A null entry gets an empty caption; its event still carries its index.
        AddButtonAt(WidgetRect(LevelListButtonRect(i, n)), gBspFiles[i] ? gBspFiles[i]->name : "", MEV_FILE_FIRST + i,
                    asset::kRowFont, asset::kRowShadowFont);
    }
    // The back button stands one row below the tallest column: with 12 files m is 9, so its top is
    // 34 * 10 = 340 before centring.
    const auto m = static_cast<int32_t>(std::min(n, kRowsPerColumn));
    AddButtonAt(WidgetRect(RowRect(kRowHeight * (m + 1), kButtonRowHeight)), GetUiText(39), MEV_BACK_TO_MAIN,
                asset::kMenuFont, asset::kMenuShadowFont);
    Finish();
}

int BspFileListPage::HandleEvent(const Message* m) {
    const uint32_t t = m->type;
    if (t >= MEV_FILE_FIRST && t <= MEV_FILE_LAST) {
        const uint32_t i = t - MEV_FILE_FIRST;
        // Only the entries the page shows choose a file.
        if (i < FileCount() && gBspFiles[i]) {
            const std::string name = std::string(gBspDir) + gBspFiles[i]->name;
            if (ChooseLevel(owner, name.c_str())) gMessageQueue.PostCode(MEV_FILE_CHOSEN);
        }
        // A file button returns 0 whether or not a file was chosen.
        return 0;
    }
    switch (t) {
        // Choosing and starting are two messages, with 300 ms between them.
        case MEV_FILE_CHOSEN:
            gMessageQueue.PostTimedCode(MEV_FILE_START, kStartDelayMs);
            return 1;
        case MEV_FILE_START:
            StartLevelNow(owner);
            return 1;
        case MEV_BACK_TO_MAIN:
        case EV_ESCAPE:
            return GoTo(PAGE_MAIN);
        default:
            return 0;
    }
}
