// The end of a frame the screens draw in software into the locked draw
// surface, the same for the menu and the level.
#pragma once

// The graphic server's target off, the dirty rectangles on to the next
// buffer and the draw surface unlocked.
void FinishSoftwareDrawing();
// FinishSoftwareDrawing, then the frame-rate overlay over the frame and
// the frame presented.
void EndSoftwareFrame();
