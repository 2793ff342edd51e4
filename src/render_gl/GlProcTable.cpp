/*
 * Resolves each OpenGL entry point the renderer calls, by name, from an opened library module with
 * dlsym. Take looks up one symbol and records the first failure. ResolveGlProcTable runs it over
 * every member of a table built off to the side and copies that table out only when all of them
 * were found.
 */
#include "render_gl/GlProcTable.h"

#include <dlfcn.h>

// The process-wide table; its members start null until a successful resolve is copied into it.
GlProcTable gGl;

namespace {

template <typename F>
bool Take(void* module, GlProcTable* table, const char* name, F GlProcTable::*member, std::string* missing) {
    void* symbol = dlsym(module, name);
    if (!symbol) {
        // Only the first missing name is kept and later failures leave it alone, which is why the
        // caller clears the string first.
        if (missing->empty()) *missing = name;
        return false;
    }
    // dlsym returns an object pointer; it is cast to the member's function-pointer type, taken
    // from the gl.h declaration.
    table->*member = reinterpret_cast<F>(symbol);
    return true;
}

} // namespace

bool ResolveGlProcTable(void* module, GlProcTable* table, std::string* missing) {
    missing->clear();
    // Filling a local copy means a failed resolve leaves *table as it was, never partly
    // overwritten.
    GlProcTable t;
    bool ok = true;
    // Take is evaluated before && ok, so every entry is still looked up after a failure; the
    // reverse order would stop looking at the first miss.
    auto take = [&](const char* name, auto member) { ok = Take(module, &t, name, member, missing) && ok; };
    // The order of these calls decides which name is reported when several are missing.
    take("glAlphaFunc", &GlProcTable::glAlphaFunc);
    take("glBegin", &GlProcTable::glBegin);
    take("glBindTexture", &GlProcTable::glBindTexture);
    take("glBlendFunc", &GlProcTable::glBlendFunc);
    take("glCallList", &GlProcTable::glCallList);
    take("glClear", &GlProcTable::glClear);
    take("glClearColor", &GlProcTable::glClearColor);
    take("glClearDepth", &GlProcTable::glClearDepth);
    take("glColor3f", &GlProcTable::glColor3f);
    take("glColor3ubv", &GlProcTable::glColor3ubv);
    take("glCullFace", &GlProcTable::glCullFace);
    take("glDeleteLists", &GlProcTable::glDeleteLists);
    take("glDeleteTextures", &GlProcTable::glDeleteTextures);
    take("glDepthFunc", &GlProcTable::glDepthFunc);
    take("glDepthMask", &GlProcTable::glDepthMask);
    take("glDepthRange", &GlProcTable::glDepthRange);
    take("glDisable", &GlProcTable::glDisable);
    take("glEnable", &GlProcTable::glEnable);
    take("glEnd", &GlProcTable::glEnd);
    take("glEndList", &GlProcTable::glEndList);
    take("glFinish", &GlProcTable::glFinish);
    take("glFrustum", &GlProcTable::glFrustum);
    take("glGenLists", &GlProcTable::glGenLists);
    take("glGenTextures", &GlProcTable::glGenTextures);
    take("glGetError", &GlProcTable::glGetError);
    take("glGetIntegerv", &GlProcTable::glGetIntegerv);
    take("glGetString", &GlProcTable::glGetString);
    take("glHint", &GlProcTable::glHint);
    take("glLoadIdentity", &GlProcTable::glLoadIdentity);
    take("glLoadMatrixf", &GlProcTable::glLoadMatrixf);
    take("glMatrixMode", &GlProcTable::glMatrixMode);
    take("glMultMatrixf", &GlProcTable::glMultMatrixf);
    take("glNewList", &GlProcTable::glNewList);
    take("glOrtho", &GlProcTable::glOrtho);
    take("glPixelStorei", &GlProcTable::glPixelStorei);
    take("glPopMatrix", &GlProcTable::glPopMatrix);
    take("glPushMatrix", &GlProcTable::glPushMatrix);
    take("glReadPixels", &GlProcTable::glReadPixels);
    take("glRotatef", &GlProcTable::glRotatef);
    take("glScissor", &GlProcTable::glScissor);
    take("glShadeModel", &GlProcTable::glShadeModel);
    take("glTexCoord2f", &GlProcTable::glTexCoord2f);
    take("glTexEnvf", &GlProcTable::glTexEnvf);
    take("glTexGeni", &GlProcTable::glTexGeni);
    take("glTexGeniv", &GlProcTable::glTexGeniv);
    take("glTexImage2D", &GlProcTable::glTexImage2D);
    take("glTexParameterf", &GlProcTable::glTexParameterf);
    take("glTexParameteri", &GlProcTable::glTexParameteri);
    take("glTexSubImage2D", &GlProcTable::glTexSubImage2D);
    take("glTranslatef", &GlProcTable::glTranslatef);
    take("glVertex3f", &GlProcTable::glVertex3f);
    take("glVertex3fv", &GlProcTable::glVertex3fv);
    take("glViewport", &GlProcTable::glViewport);
    // On success missing stays empty, since it was cleared at the start.
    if (ok) *table = t;
    return ok;
}
