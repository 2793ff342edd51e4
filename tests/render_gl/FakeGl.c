/* A stand-in OpenGL library for the loader's tests: every entry the
   renderer takes, doing nothing; glGetString names the library. Built a
   second time without glFinish to show a missing entry. */
#define ENTRY(name) \
    void name(void) {}

ENTRY(glAlphaFunc)
ENTRY(glBegin)
ENTRY(glBindTexture)
ENTRY(glBlendFunc)
ENTRY(glCallList)
ENTRY(glClear)
ENTRY(glClearColor)
ENTRY(glClearDepth)
ENTRY(glColor3f)
ENTRY(glColor3ubv)
ENTRY(glCullFace)
ENTRY(glDeleteLists)
ENTRY(glDeleteTextures)
ENTRY(glDepthFunc)
ENTRY(glDepthMask)
ENTRY(glDepthRange)
ENTRY(glDisable)
ENTRY(glEnable)
ENTRY(glEnd)
ENTRY(glEndList)
#ifndef FAKE_GL_WITHOUT_FINISH
ENTRY(glFinish)
#endif
ENTRY(glFrustum)
ENTRY(glGenLists)
ENTRY(glGenTextures)
ENTRY(glGetIntegerv)
ENTRY(glHint)
ENTRY(glLoadIdentity)
ENTRY(glLoadMatrixf)
ENTRY(glMatrixMode)
ENTRY(glMultMatrixf)
ENTRY(glNewList)
ENTRY(glOrtho)
ENTRY(glPixelStorei)
ENTRY(glPopMatrix)
ENTRY(glPushMatrix)
ENTRY(glReadPixels)
ENTRY(glRotatef)
ENTRY(glScissor)
ENTRY(glShadeModel)
ENTRY(glTexCoord2f)
ENTRY(glTexEnvf)
ENTRY(glTexGeni)
ENTRY(glTexGeniv)
ENTRY(glTexImage2D)
ENTRY(glTexParameterf)
ENTRY(glTexParameteri)
ENTRY(glTexSubImage2D)
ENTRY(glTranslatef)
ENTRY(glVertex3f)
ENTRY(glVertex3fv)
ENTRY(glViewport)

unsigned int glGetError(void) { return 0; }

const unsigned char* glGetString(unsigned int name) {
    (void)name;
    return (const unsigned char*)"zor test library";
}
