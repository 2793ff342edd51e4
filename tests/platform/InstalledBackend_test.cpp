// The backend the program runs on, installed in one place: its window and
// translator are the main window's, its parts are the ones the Game object
// takes, and removing it leaves the idle one, whose mouse still serves.
#include "platform/InstalledBackend.h"

#include "os/headless/HeadlessAudio.h"
#include "support/HeadlessPlatform.h"

namespace {

using InstalledBackendTest = HeadlessPlatform;

TEST_F(InstalledBackendTest, ItsWindowAndPartsAreTheProgramsUntilItIsRemoved) {
    EXPECT_EQ(gMainWindow, &window);
    EXPECT_EQ(gEventTranslator, &translator);
    ASSERT_EQ(gGame.InitDirectInput(1, 0, 0), 1);
    EXPECT_EQ(gGame.mouseDevice, &backend->mouse);
    gGame.ShutdownDirectInput();

    // A changed copy, installed, changes only what was changed.
    os::HeadlessAudio audio;
    os::Backend withAudio = backend->Contract();
    withAudio.audio = &audio;
    InstallBackend(withAudio);
    EXPECT_EQ(InstalledBackend().audio, &audio);
    EXPECT_EQ(InstalledBackend().display, &display);
    ForgetInstalledAudio();
    EXPECT_EQ(InstalledBackend().audio, nullptr);
    EXPECT_EQ(InstalledBackend().mouse, &backend->mouse);

    RemoveBackend();
    EXPECT_EQ(gMainWindow, nullptr);
    EXPECT_EQ(gEventTranslator, nullptr);
    EXPECT_EQ(InstalledBackend().display, nullptr);
    // The idle mouse stands in: the input set-up still succeeds.
    ASSERT_EQ(gGame.InitDirectInput(1, 0, 0), 1);
    EXPECT_EQ(gGame.mouseDevice, os::IdleBackend().mouse);
    gGame.ShutdownDirectInput();
}

} // namespace
