// Puts the OpenGL renderer and its library loader behind the platform's
// OpenGL services (and the model code's texture size rule).
#pragma once

void InstallOpenGlServices();
