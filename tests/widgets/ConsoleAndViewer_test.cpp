#include "DialogLoop.h"

#include "widgets/ConsoleDialog.h"
#include "widgets/PageViewerDialog.h"

namespace {

class ConsoleDialogTest : public DialogLoopTest {
protected:
    // Types the text after the table is in place, then Enter.
    uint32_t Type(const char* text, uint32_t at) {
        source.Push(os::headless::TextEvent(text), at);
        source.Push(os::headless::KeyEvent(SDL_SCANCODE_RETURN, true), at + 1);
        source.Push(os::headless::KeyEvent(SDL_SCANCODE_RETURN, false), at + 1);
        return at + 10;
    }
    ConsoleLines console;
};

// A console window that notes the input field's text after each history
// step, and closes itself once its script is done.
class ProbeConsole : public ConsoleDialog {
public:
    using ConsoleDialog::ConsoleDialog;
    int HandleEvent(const Message* m) override {
        const int r = ConsoleDialog::HandleEvent(m);
        if (m->type == EV_CONSOLE_HISTORY_NEXT || m->type == EV_CONSOLE_HISTORY_PREV || m->type == EV_CONSOLE_RECALL)
            seen.push_back(input ? input->GetText() : "?");
        return r;
    }
    std::vector<std::string> seen;
};

TEST_F(ConsoleDialogTest, AFreshWindowShowsNoHistory) {
    ProbeConsole probe(&owner, 0, 0, kFrame, &console);
    gScriptedPointer = {{EV_CONSOLE_HISTORY_PREV, 0, 0}, {EV_CONSOLE_HISTORY_NEXT, 0, 0}, {EV_CONSOLE_CLOSE, 0, 0}};
    EXPECT_EQ(probe.Run(), 8);
    EXPECT_EQ(probe.seen, (std::vector<std::string>{"", ""}));
    EXPECT_EQ(console.executed, 0);
}

TEST_F(ConsoleDialogTest, EnterHistoryAndRecall) {
    // Typed lines (UTF-8 text input, here with ą) are upper-cased (a to z
    // only, so ą stays); then Up, Up, Down, Down, recall, and the close.
    uint32_t t = Type("ab\xC4\x85", 10);
    t = Type("cd", t);
    gScriptHoldUntil = os::Clock::TimeGetTime() + t + 20;
    gScriptedPointer = {{EV_CONSOLE_HISTORY_PREV, 0, 0}, {EV_CONSOLE_HISTORY_PREV, 0, 0},
                        {EV_CONSOLE_HISTORY_NEXT, 0, 0}, {EV_CONSOLE_HISTORY_NEXT, 0, 0},
                        {EV_CONSOLE_RECALL, 0, 0},       {EV_CONSOLE_CLOSE, 0, 0}};
    ProbeConsole box(&owner, 0, 0, kFrame, &console);
    EXPECT_EQ(box.Run(), 8);
    EXPECT_EQ(console.executed, 2);
    EXPECT_STREQ(console.output[16], ">AB\xB9");
    EXPECT_STREQ(console.output[17], ">CD");
    EXPECT_STREQ(box.HistoryLine(16), "AB\xB9");
    EXPECT_STREQ(box.HistoryLine(17), "CD");
    // Up right after a command shows the line before it; a second Up finds
    // an empty line and leaves the field; the newest comes back with the
    // second Down; the recall brings the last executed command.
    const std::vector<std::string> expected = {"AB\xB9", "AB\xB9", "AB\xB9", "CD", "CD"};
    EXPECT_EQ(box.seen, expected);
}

class PageViewerTest : public DialogLoopTest {
protected:
    // Records the top widget's screen position after every slide step.
    struct Probe : PageViewerDialog {
        using PageViewerDialog::PageViewerDialog;
        int HandleEvent(const Message* m) override {
            const int r = PageViewerDialog::HandleEvent(m);
            if (m->type == EV_VIEWER_SLIDE_IN || m->type == EV_VIEWER_SLIDE_OUT) {
                Rect s;
                Widgets()[0]->GetScreenRect(&s);
                tops.push_back(s.top);
                times.push_back(os::Clock::TimeGetTime());
                types.push_back(m->type);
            }
            return r;
        }
        std::vector<int32_t> tops;
        std::vector<uint32_t> times;
        std::vector<uint32_t> types;
    };
    int32_t stack[PageViewerDialog::kStackSize] = {};
    int32_t depth = 0;
    int32_t loaded = -1;
};

// The slide's steps follow the height, 10 pixels each; where that misses
// the height's own distance, the last step makes it up.
TEST_F(PageViewerTest, SlideEndsCentredAtEveryHeight) {
    const struct {
        int32_t height, steps;
    } cases[] = {{480, 50}, {600, 62}, {384, 41}, {768, 78}, {864, 88}, {1024, 104}};
    for (const auto& c : cases) {
        const int32_t h = c.height, steps = c.steps;
        SCOPED_TRACE(h);
        gGame.height = h;
        stack[0] = GraphicServer::FindName("page1");
        depth = 1;
        Probe viewer(&owner, 0, &loaded, stack, &depth);
        EXPECT_EQ(depth, 0);
        // Escape once the slide-in is through (15 ms a step).
        gScriptedPointer.clear();
        source.Push(os::headless::KeyEvent(SDL_SCANCODE_ESCAPE, true), uint32_t(15 * steps + 20));
        source.Push(os::headless::KeyEvent(SDL_SCANCODE_ESCAPE, false), uint32_t(15 * steps + 20));
        const uint32_t start = os::Clock::TimeGetTime();
        EXPECT_EQ(viewer.Run(), 8);
        ASSERT_EQ(viewer.tops.size(), size_t(2 * steps));
        // Box 110 x 70 centred: its top at (h - 70) / 2 once slid in.
        EXPECT_EQ(viewer.tops[size_t(steps - 1)], (h - 70) / 2);
        for (int32_t i = 1; i + 1 < steps; ++i) ASSERT_EQ(viewer.tops[size_t(i)] - viewer.tops[size_t(i - 1)], 10) << i;
        EXPECT_EQ(viewer.tops.back(), (h - 70) / 2 - h - 20);
        EXPECT_NEAR(double(viewer.times[2] - viewer.times[1]), 15, 1);
        EXPECT_LT(viewer.times[0] - start, 5u);
        EXPECT_EQ(loaded, 0);
        EXPECT_EQ(GraphicServer::GetSetRefCount(kPageSet), 0);
        EXPECT_EQ(owner.widgets.Count(), 0u);
        EXPECT_EQ(gMessageQueue.TimedCount(), 0u);
    }
    EXPECT_EQ(owner.passed.end(), std::find(owner.passed.begin(), owner.passed.end(), EV_VIEWER_SLIDE_IN));
}

TEST_F(PageViewerTest, EscapeDuringTheSlideInSlidesOutAndASecondEscapeDoesNothing) {
    gGame.height = 600;
    stack[0] = GraphicServer::FindName("page1");
    depth = 1;
    Probe viewer(&owner, 0, &loaded, stack, &depth);
    for (uint32_t at : {100u, 120u}) {
        source.Push(os::headless::KeyEvent(SDL_SCANCODE_ESCAPE, true), at);
        source.Push(os::headless::KeyEvent(SDL_SCANCODE_ESCAPE, false), at);
    }
    EXPECT_EQ(viewer.Run(), 8);
    int ins = 0, outs = 0;
    for (uint32_t t : viewer.types) (t == EV_VIEWER_SLIDE_IN ? ins : outs)++;
    EXPECT_LT(ins, 62);
    EXPECT_EQ(outs, 62);
    EXPECT_EQ(depth, 0);
}

TEST_F(PageViewerTest, HotSpotsChainThroughTheCallersStack) {
    const int32_t page1 = GraphicServer::FindName("page1"), page2 = GraphicServer::FindName("page2");
    ASSERT_GT(page1, 0);
    stack[0] = page1;
    depth = 1;
    // Page 1 (100 x 60) in its box at (265, 205): the picture at (270, 210);
    // its first hot spot leads to page 2 at (10, 10) .. (40, 30).
    std::vector<int32_t> shown;
    int round = 0;
    while (depth > 0 && round < 4) {
        PageViewerDialog viewer(&owner, 0, &loaded, stack, &depth);
        shown.push_back(viewer.GetEntry());
        gScriptedPointer.clear();
        lastX = lastY = 0;
        owner.pointerWidget.MoveToScreen(0, 0);
        if (round == 0) {
            // Hold the click until the page has slid in.
            gScriptHoldUntil = os::Clock::TimeGetTime() + 900;
            ClickAt(270 + 20, 210 + 20);
        } else {
            source.Push(os::headless::KeyEvent(SDL_SCANCODE_ESCAPE, true), 1000);
            source.Push(os::headless::KeyEvent(SDL_SCANCODE_ESCAPE, false), 1000);
        }
        EXPECT_EQ(viewer.Run(), 8);
        ++round;
    }
    const std::vector<int32_t> expected = {page1, page2};
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(depth, 0);
}

TEST_F(PageViewerTest, AFullStackIsNotPushedAndAMissingPageShowsNoHotSpots) {
    depth = PageViewerDialog::kStackSize + 1;
    for (int32_t& e : stack) e = 1;
    {
        PageViewerDialog viewer(&owner, 0, &loaded, stack, &depth);
        EXPECT_EQ(depth, PageViewerDialog::kStackSize - 1);
        depth = PageViewerDialog::kStackSize;
        Message hot{EV_HOT_SPOT_BASE + 2, 0, 0};
        viewer.HandleEvent(&hot);
        EXPECT_EQ(depth, PageViewerDialog::kStackSize);
    }
    stack[0] = 0;
    depth = 1;
    PageViewerDialog missing(&owner, 0, &loaded, stack, &depth);
    ASSERT_EQ(missing.Build(), 1);
    // The darkened box (of the default page size) and the back button only.
    EXPECT_EQ(owner.widgets.Count(), 2u);
    missing.Clear();
    EXPECT_EQ(gMessageQueue.TimedCount(), 0u);
}

TEST_F(PageViewerTest, ShotOfThePageViewer) {
    Target(640, 480);
    GraphicServer::FillRect(0, 0, 640, 480, Rgb{90, 160, 60});
    stack[0] = GraphicServer::FindName("page1");
    depth = 1;
    struct Shooter : PageViewerDialog {
        using PageViewerDialog::PageViewerDialog;
        int HandleEvent(const Message* m) override {
            if (m->type == EV_ESCAPE && !shot) {
                shot = true;
                GraphicServer::FillRect(0, 0, 640, 480, Rgb{90, 160, 60});
                owner->OwnerRedraw();
                test->SaveShot("dialog_page_viewer.bmp");
                centre = test->Pixel(320, 240);
                frame = test->Pixel(267, 207);
            }
            return PageViewerDialog::HandleEvent(m);
        }
        PageViewerTest* test = nullptr;
        bool shot = false;
        uint32_t centre = 0, frame = 0;
    };
    Shooter viewer(&owner, 0, &loaded, stack, &depth);
    viewer.test = this;
    source.Push(os::headless::KeyEvent(SDL_SCANCODE_ESCAPE, true), 900);
    source.Push(os::headless::KeyEvent(SDL_SCANCODE_ESCAPE, false), 900);
    EXPECT_EQ(viewer.Run(), 8);
    EXPECT_TRUE(viewer.shot);
    EXPECT_EQ(viewer.centre, 0xC87800u); // the page picture
    EXPECT_EQ(viewer.frame, 0x1E502Du);  // the background darkened by half
}

} // namespace
