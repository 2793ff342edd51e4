// The table of OpenGL entry points through which every OpenGL call of the
// renderer (and the screen shot's pixel read) is made. The program does
// not link against an OpenGL library: the loader fills the table from the
// library it opens by name. Context, make-current and buffer swap are
// the window layer's, not entries of this table.
#pragma once
#include <GL/gl.h>

#include <string>

struct GlProcTable {
    decltype(&::glAlphaFunc) glAlphaFunc = nullptr;
    decltype(&::glBegin) glBegin = nullptr;
    decltype(&::glBindTexture) glBindTexture = nullptr;
    decltype(&::glBlendFunc) glBlendFunc = nullptr;
    decltype(&::glCallList) glCallList = nullptr;
    decltype(&::glClear) glClear = nullptr;
    decltype(&::glClearColor) glClearColor = nullptr;
    decltype(&::glClearDepth) glClearDepth = nullptr;
    decltype(&::glColor3f) glColor3f = nullptr;
    decltype(&::glColor3ubv) glColor3ubv = nullptr;
    decltype(&::glCullFace) glCullFace = nullptr;
    decltype(&::glDeleteLists) glDeleteLists = nullptr;
    decltype(&::glDeleteTextures) glDeleteTextures = nullptr;
    decltype(&::glDepthFunc) glDepthFunc = nullptr;
    decltype(&::glDepthMask) glDepthMask = nullptr;
    decltype(&::glDepthRange) glDepthRange = nullptr;
    decltype(&::glDisable) glDisable = nullptr;
    decltype(&::glEnable) glEnable = nullptr;
    decltype(&::glEnd) glEnd = nullptr;
    decltype(&::glEndList) glEndList = nullptr;
    decltype(&::glFinish) glFinish = nullptr;
    decltype(&::glFrustum) glFrustum = nullptr;
    decltype(&::glGenLists) glGenLists = nullptr;
    decltype(&::glGenTextures) glGenTextures = nullptr;
    decltype(&::glGetError) glGetError = nullptr;
    decltype(&::glGetIntegerv) glGetIntegerv = nullptr;
    decltype(&::glGetString) glGetString = nullptr;
    decltype(&::glHint) glHint = nullptr;
    decltype(&::glLoadIdentity) glLoadIdentity = nullptr;
    decltype(&::glLoadMatrixf) glLoadMatrixf = nullptr;
    decltype(&::glMatrixMode) glMatrixMode = nullptr;
    decltype(&::glMultMatrixf) glMultMatrixf = nullptr;
    decltype(&::glNewList) glNewList = nullptr;
    decltype(&::glOrtho) glOrtho = nullptr;
    decltype(&::glPixelStorei) glPixelStorei = nullptr;
    decltype(&::glPopMatrix) glPopMatrix = nullptr;
    decltype(&::glPushMatrix) glPushMatrix = nullptr;
    decltype(&::glReadPixels) glReadPixels = nullptr;
    decltype(&::glRotatef) glRotatef = nullptr;
    decltype(&::glScissor) glScissor = nullptr;
    decltype(&::glShadeModel) glShadeModel = nullptr;
    decltype(&::glTexCoord2f) glTexCoord2f = nullptr;
    decltype(&::glTexEnvf) glTexEnvf = nullptr;
    decltype(&::glTexGeni) glTexGeni = nullptr;
    decltype(&::glTexGeniv) glTexGeniv = nullptr;
    decltype(&::glTexImage2D) glTexImage2D = nullptr;
    decltype(&::glTexParameterf) glTexParameterf = nullptr;
    decltype(&::glTexSubImage2D) glTexSubImage2D = nullptr;
    decltype(&::glTexParameteri) glTexParameteri = nullptr;
    decltype(&::glTranslatef) glTranslatef = nullptr;
    decltype(&::glVertex3f) glVertex3f = nullptr;
    decltype(&::glVertex3fv) glVertex3fv = nullptr;
    decltype(&::glViewport) glViewport = nullptr;
};

// The table in use; valid after a successful OpenGlLibrary::Load.
extern GlProcTable gGl;

// Fills a fresh table from the module's symbols. Returns false, with the
// first missing entry's name in *missing, when any entry is absent: a
// table is used whole or not at all, never with a null entry.
bool ResolveGlProcTable(void* module, GlProcTable* table, std::string* missing);
