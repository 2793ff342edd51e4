// The headless platform with its window open, the 640 x 480 frame and no
// chain, soft buffer or presentation an earlier test chose left behind: the
// fixture of the tests that set up a presentation and draw through it.
#pragma once
#include "platform/FrameSizes.h"
#include "support/GameFrame.h"
#include "support/HeadlessPlatform.h"

class OpenWindowPlatform : public HeadlessPlatform {
protected:
    void SetUp() override {
        HeadlessPlatform::SetUp();
        gGame.forceThreeBuffers = gGame.forceTwoBuffers = 0;
        gGame.forceSoftBuffer = gGame.forceNoSoftBuffer = 0;
        gGame.minimisedForDepth = gGame.fullScreenForDesktop = 0;
        // The frame size an earlier test chose decides whether window mode fits.
        SetGameFrame();
        ASSERT_TRUE(window.Create(FirstFrameWindowSpec()));
    }
};
