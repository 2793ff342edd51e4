#include "DialogLoop.h"

#include "core/UiText.h"
#include "gfx2d/SoundFile.h"
#include "platform/SoundSystem.h"
#include "support/SoundTestSupport.h"
#include "widgets/EditWidget.h"

namespace {

class MessageBoxTest : public DialogLoopTest {};

// Frame 200 x 150 centred in 640 x 480 at (220, 165); buttons 30 x 16
// right-aligned, their top at 165 + 150 - 38 - 16 = 261.
constexpr int32_t kButtonTop = 261;
int32_t ButtonLeft(int index, int count) { return 220 + 200 - 38 - 30 * count + 30 * index; }

TEST_F(MessageBoxTest, AnswersForEachSetOfFlags) {
    enum Input { kEnter, kEscape, kClickFirst, kClickLast, kRelease, kTapLast };
    struct Case {
        uint32_t flags;
        Input input;
        int32_t result;
    };
    const Case cases[] = {
            {DLG_OK | DLG_CANCEL, kEnter, 1},
            {DLG_OK | DLG_CANCEL, kEscape, 8},
            {DLG_YES | DLG_NO, kEnter, 4},
            {DLG_YES | DLG_NO, kEscape, 2},
            {DLG_YES | DLG_NO | DLG_CANCEL, kEscape, 8},
            {DLG_YES | DLG_CANCEL | DLG_OK | DLG_NO, kClickFirst, 4}, // Yes, Cancel, OK, No
            {DLG_YES | DLG_CANCEL | DLG_OK | DLG_NO, kClickLast, 2},
            {DLG_OK | DLG_CANCEL, kClickFirst, 8},
            {DLG_OK | DLG_CANCEL, kClickLast, 1},
            {0, kEnter, 8},
            {0, kEscape, 8},
            {0, kRelease, 8},
            {DLG_OK | DLG_CANCEL, kTapLast, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags << " input " << c.input);
        int count = 0;
        for (uint32_t f = c.flags; f; f &= f - 1) ++count;
        switch (c.input) {
            case kEnter:
                Key(SDL_SCANCODE_RETURN);
                break;
            case kEscape:
                Key(SDL_SCANCODE_ESCAPE);
                break;
            case kClickFirst:
                ClickAt(ButtonLeft(0, count) + 5, kButtonTop + 5);
                break;
            case kClickLast:
                ClickAt(ButtonLeft(count - 1, count) + 5, kButtonTop + 5);
                break;
            case kRelease:
                ClickAt(10, 10);
                break;
            case kTapLast:
                TapAt(ButtonLeft(count - 1, count) + 5, kButtonTop + 5);
                break;
        }
        Dialog box(&owner, 0, c.flags, kFrame);
        box.SetMessage(1);
        EXPECT_EQ(box.Run(), c.result);
        EXPECT_LT(gPollCount, 200000u);
        EXPECT_EQ(owner.widgets.Count(), 0u);
        EXPECT_EQ(gGame.acceleratorId, 0u); // the table in use before is back
        gPollCount = 0;
    }
}

TEST_F(MessageBoxTest, OkAloneIgnoresEscapeAndAQuitEndsTheLoop) {
    Key(SDL_SCANCODE_ESCAPE);
    Dialog box(&owner, 0, DLG_OK, kFrame);
    gPollCount = 199000; // the scripted poll quits after a thousand turns
    EXPECT_EQ(box.Run(), 8);
    EXPECT_EQ(gGame.acceleratorId, 0u); // the table in use before is back
}

// With nothing to do a turn waits for the next event (here: the fake clock
// moves to it) instead of spinning until it comes.
TEST_F(MessageBoxTest, AnIdleBoxWaitsForTheNextEvent) {
    KeyLater(SDL_SCANCODE_RETURN, 5000);
    Dialog box(&owner, 0, DLG_OK, kFrame);
    EXPECT_EQ(box.Run(), 1);
    EXPECT_LT(gPollCount, 1000u);
}

// A quit request ends the box too: passed on to the screen, with the table
// in use before back.
TEST_F(MessageBoxTest, AQuitRequestEndsTheBoxAndIsPassedOn) {
    gScriptedPointer.push_back({EV_QUIT, 0, 0});
    Dialog box(&owner, 0, DLG_OK | DLG_CANCEL, kFrame);
    EXPECT_EQ(box.Run(), 8);
    EXPECT_EQ(gGame.acceleratorId, 0u);
    Message m{};
    bool quitPassedOn = false;
    while (gMessageQueue.Get(&m)) quitPassedOn = quitPassedOn || m.type == EV_QUIT;
    EXPECT_TRUE(quitPassedOn);
}

// A close request the owner's turn pumped just before the box opened is
// not lost to the box's queue clear: it ends the box in its first turn.
TEST_F(MessageBoxTest, ACloseRequestPumpedBeforeTheBoxOpensEndsItAtOnce) {
    source.Push(os::headless::QuitEvent());
    uint32_t idle = 0;
    ASSERT_EQ(PumpMessages(&idle), 1);
    Dialog box(&owner, 0, DLG_OK | DLG_CANCEL, kFrame);
    EXPECT_EQ(box.Run(), 8);
    EXPECT_EQ(gPollCount, 1u);
    Message m{};
    ASSERT_EQ(gMessageQueue.Get(&m), 1);
    EXPECT_EQ(m.type, EV_QUIT) << "passed on to the owner first";
}

TEST_F(MessageBoxTest, ConfirmClosesOnAnyOtherKey) {
    Key(SDL_SCANCODE_A, KMOD_NONE, "a");
    ConfirmDialog box(&owner, 0, DLG_YES | DLG_NO, kFrame);
    EXPECT_EQ(box.Run(), 8);
}

TEST_F(MessageBoxTest, AButtonClickPlaysTheClickOnceAndAPressDraggedOutsidePostsNothing) {
    TempDir sounds;
    writers::SoundFileImage image;
    for (int n = 1; n <= 28; ++n) {
        writers::SoundFileSound s;
        s.format = writers::PcmFormat(11025, 1, 8);
        s.data.assign(200, 128);
        image.sounds.push_back(s);
    }
    image.sets = {SoundSetHeader{1, 29}};
    ASSERT_TRUE(writers::WriteSoundFile(sounds / "w.bmb", image));
    RecordingBackend out;
    SoundFile file;
    // Goes before the output and the file do.
    SavedSoundSystem savedSound;
    gSound.SetBackend(&out);
    gSound.SetSoundFile(&file);
    gSound.SetSoundFilePath(sounds / "w.bmb");
    ASSERT_EQ(gSound.Init(22050), 1);
    gSound.LoadGroup(1);

    // Press on OK, drag off and release: nothing; then a real click on OK.
    const int32_t ok = ButtonLeft(0, 1);
    ClickAt(ok + 5, kButtonTop + 5, false);
    MoveTo(ok - 50, kButtonTop + 5);
    gScriptedPointer.push_back({EV_LEFT_BUTTON, 0, 0});
    ClickAt(ok + 5, kButtonTop + 5);
    Dialog box(&owner, 0, DLG_OK, kFrame);
    EXPECT_EQ(box.Run(), 1);
    int plays = 0;
    for (auto& b : out.buffers) plays += b.second.plays;
    EXPECT_EQ(plays, 1);
    EXPECT_EQ(gSound.GetChannel(28) != nullptr, true);
}

// A dialog that records the focus after each message.
class FocusProbe : public Dialog {
public:
    using Dialog::Dialog;
    int Build() override {
        Dialog::Build();
        const Rect r = Biased(230, 200, 330, 210);
        auto* a = new EditWidget(&r, "a", 10);
        Widgets().Append(a);
        first = a;
        focused = nullptr;
        return 1;
    }
    int HandleEvent(const Message* m) override {
        const int r = Dialog::HandleEvent(m);
        if (m->type == EV_FOCUS_NEXT || m->type == EV_FOCUS_PREV) trail.push_back(focused);
        return r;
    }
    std::vector<Widget*> trail;
    Widget* first = nullptr;
    PtrArray<Widget>& List() { return Widgets(); }
};

TEST_F(MessageBoxTest, FocusCyclingWrapsAndStartsWithoutShowingTheFocus) {
    KeyLater(SDL_SCANCODE_TAB, 10);
    KeyLater(SDL_SCANCODE_TAB, 20);
    KeyLater(SDL_SCANCODE_TAB, 30, KMOD_LSHIFT);
    KeyLater(SDL_SCANCODE_TAB, 40, KMOD_LSHIFT);
    KeyLater(SDL_SCANCODE_RETURN, 50);
    FocusProbe box(&owner, 0, DLG_OK, kFrame);
    EXPECT_EQ(box.Run(), 1);
    // List: frame, text, OK, edit. Tab 1 takes the frame (first selectable)
    // without SetFocus; Tab 2 the rich text; Shift+Tab back to the frame,
    // then wrapping backwards to the edit field.
    ASSERT_EQ(box.trail.size(), 4u);
    EXPECT_NE(box.trail[0], nullptr);
    EXPECT_NE(box.trail[1], box.trail[0]);
    EXPECT_EQ(box.trail[2], box.trail[0]);
    EXPECT_EQ(box.trail[3], box.first);
}

TEST_F(MessageBoxTest, ShotOfAMessageBox) {
    Target(640, 480);
    GraphicServer::FillRect(0, 0, 640, 480, Rgb{90, 60, 30});
    Key(SDL_SCANCODE_RETURN);
    Dialog box(&owner, 0, DLG_OK | DLG_CANCEL, kFrame);
    box.SetMessage(1);
    // Draw once the dialog is built: the refresh of its start draws the owner.
    EXPECT_EQ(box.Run(), 1);
    EXPECT_GT(owner.redraws, 0);
    EXPECT_EQ(Pixel(221, 166), 0x282878u); // the frame
    EXPECT_EQ(Pixel(ButtonLeft(0, 2) + 2, kButtonTop + 2), Pixel(ButtonLeft(0, 2) + 3, kButtonTop + 3));
    SaveShot("dialog_message_box.bmp");
}

} // namespace
