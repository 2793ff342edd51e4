#include "os/MessageBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "os/headless/HeadlessWindow.h"

namespace {

using namespace os;

// What the backend's box was given.
struct ShownBox {
    Window* parent;
    std::string title, text;
    BoxKind kind;
};
std::vector<ShownBox> gShown;

void NoteShown(Window* parent, const std::string& title, const std::string& text, BoxKind kind) {
    gShown.push_back({parent, title, text, kind});
}

// "Błąd": Windows-1250 as the program gives it, UTF-8 as stderr and the
// backend's box take it.
const char kText[] =
        "B\xB3\xB9"
        "d";
const char kUtf8[] =
        "B\xC5\x82\xC4\x85"
        "d";

// Recorded for a test, a box reaches stderr and the record but not the
// backend's box; otherwise the backend's box shows it over the parent, in
// UTF-8. Either way the answer is OK.
TEST(MessageBox, IsRecordedOrShownByTheBackendsBox) {
    headless::HeadlessWindow parent;
    gShown.clear();
    RecordMessageBoxes(true);
    testing::internal::CaptureStderr();
    EXPECT_EQ(ShowMessageBox(NoteShown, &parent, "ZOR", kText, BoxKind::Error), kBoxOk);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string("ZOR: ") + kUtf8 + "\n");
    RecordMessageBoxes(false);
    const std::vector<RecordedBox> boxes = TakeRecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, kText);
    EXPECT_EQ(boxes[0].kind, BoxKind::Error);
    EXPECT_TRUE(gShown.empty());

    testing::internal::CaptureStderr();
    EXPECT_EQ(ShowMessageBox(NoteShown, &parent, "ZOR", kText, BoxKind::Warning), kBoxOk);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string("ZOR: ") + kUtf8 + "\n");
    ASSERT_EQ(gShown.size(), 1u);
    EXPECT_EQ(gShown[0].parent, &parent);
    EXPECT_EQ(gShown[0].title, "ZOR");
    EXPECT_EQ(gShown[0].text, kUtf8);
    EXPECT_EQ(gShown[0].kind, BoxKind::Warning);
    EXPECT_TRUE(TakeRecordedMessageBoxes().empty());
}

} // namespace
