// The message box and the picture viewer over the demo data the build
// makes, drawn into a 16-bit frame (kept as pictures when asked for).
#include "DialogLoop.h"

#include <array>
#include <cstdlib>

#include "support/DemoData.h"
#include "widgets/PageViewerDialog.h"

namespace {

class DemoShots : public DialogLoopTest {
protected:
    void SetUp() override {
        DialogLoopTest::SetUp();
        GraphicServer::Reset();
        ASSERT_EQ(GraphicServer::OpenMetaset(2, BuildFile("data/P_GAME.BMB").c_str()), 1);
        for (int set : {2, 1, 5, 3}) ASSERT_EQ(GraphicServer::LoadSet(set), 1);
        ASSERT_EQ(GraphicServer::LoadFont(3), 1);
        frame.assign(size_t(640) * 480, 0);
        surface16 = Surface{reinterpret_cast<uint8_t*>(frame.data()), 640, 480, 16, 640 * 2, Rect{0, 0, 640, 480}, 0};
        GraphicServer::SetTarget(&surface16);
    }

public:
    void Backdrop() {
        for (int y = 0; y < 480; y += 40)
            GraphicServer::FillRect(0, y, 640, y + 40, Rgb{uint8_t(60 + y / 4), uint8_t(90 + y / 8), 40});
    }
    void Save(const char* name) { EXPECT_TRUE(KeepPicture(name, frame.data(), 640 * 2, 640, 480, 16)); }

protected:
    std::vector<uint16_t> frame;
    Surface surface16{};
};

// Draws the owner's widgets over the backdrop when the dialog is about to
// answer, and saves the frame.
template <typename Base>
struct Shooter : Base {
    using Base::Base;
    int HandleEvent(const Message* m) override {
        if (m->type == trigger && !shot) {
            shot = true;
            test->Backdrop();
            this->owner->OwnerRedraw();
            test->Save(file);
        }
        return Base::HandleEvent(m);
    }
    DemoShots* test = nullptr;
    uint32_t trigger = EV_ENTER;
    const char* file = "";
    bool shot = false;
};

TEST_F(DemoShots, MessageBoxAndPageViewer) {
    Shooter<Dialog> box(&owner, 2, DLG_YES | DLG_NO | DLG_CANCEL, 3);
    box.SetMessage(1);
    box.test = this;
    box.file = "demo_message_box.bmp";
    source.Push(os::headless::KeyEvent(SDL_SCANCODE_RETURN, true), 20);
    source.Push(os::headless::KeyEvent(SDL_SCANCODE_RETURN, false), 20);
    EXPECT_EQ(box.Run(), 4);
    EXPECT_TRUE(box.shot);

    int32_t stack[PageViewerDialog::kStackSize] = {GraphicServer::FindName("page1")};
    int32_t depth = 1, loaded = 0;
    ASSERT_GT(stack[0], 0);
    Shooter<PageViewerDialog> viewer(&owner, 0, &loaded, stack, &depth);
    viewer.test = this;
    viewer.trigger = EV_ESCAPE;
    viewer.file = "demo_page_viewer.bmp";
    source.Push(os::headless::KeyEvent(SDL_SCANCODE_ESCAPE, true), 1000);
    source.Push(os::headless::KeyEvent(SDL_SCANCODE_ESCAPE, false), 1000);
    EXPECT_EQ(viewer.Run(), 8);
    EXPECT_TRUE(viewer.shot);
    EXPECT_EQ(loaded, 0);
}

} // namespace

namespace {

// The frame the console window and the dialogs share: every line box they
// write (the console's 18 lines and its input line at (10, 5 + 10 i), 11
// pixels high, a dialog's title at (10, 5) and its message from (10, 30))
// lies on the one even-coloured well, with no title bar, divider or border
// crossing it, and the frame ends just below the input line.
TEST_F(DemoShots, TheFrameHoldsEveryLineTheConsoleAndTheDialogsWrite) {
    constexpr int kFrame = 3, kLeft = 10, kTop = 5, kStep = 10, kBox = 11, kLines = 19;
    Size size{0, 0};
    ASSERT_EQ(GraphicServer::GetPixmapRect(nullptr, &size, 0, kFrame, 0), 1);
    const int bottom = kTop + (kLines - 1) * kStep + kBox;
    ASSERT_GE(size.height, bottom);
    EXPECT_LE(size.height, bottom + 16) << "the well stays empty below the input line";
    ASSERT_GT(size.width, 2 * kLeft);
    // Drawn over black, every pixel of the lines' area keeps the well's
    // colour within a step or two of 5-6-5 (its gentle gradient).
    ASSERT_EQ(GraphicServer::DrawPixmap(kFrame, 0, 0, 0, 0), 1);
    const auto channels = [](uint16_t p) { return std::array<int, 3>{p >> 11, (p >> 5) & 63, p & 31}; };
    const std::array<int, 3> well = channels(frame[size_t(kTop) * 640 + kLeft]);
    EXPECT_GT(well[0] + well[1] + well[2], 0);
    int off = 0;
    for (int y = kTop; y < bottom; ++y)
        for (int x = kLeft; x < size.width - kLeft; ++x) {
            const std::array<int, 3> c = channels(frame[size_t(y) * 640 + x]);
            const bool near =
                    std::abs(c[0] - well[0]) <= 2 && std::abs(c[1] - well[1]) <= 4 && std::abs(c[2] - well[2]) <= 2;
            if (!near && off++ < 5) ADD_FAILURE() << "pixel (" << x << ", " << y << ") is off the well";
        }
    EXPECT_EQ(off, 0);
}

} // namespace
