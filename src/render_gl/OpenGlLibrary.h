// The OpenGL library named in the settings, opened at run time, and the
// entry-point table filled from it. One object, gOpenGlLibrary.
#pragma once
#include <string>

class OpenGlLibrary {
public:
    static constexpr int kNameSize = 100; // 99 characters and the terminator

    OpenGlLibrary() = default;
    ~OpenGlLibrary();

    // Opens the library (the same name, in any case, keeps the open one)
    // and fills gGl afresh; the rendering context is released first, so the
    // next attachment makes a new one. False, with one report line, when
    // the name is empty or too long, the library cannot be opened (a path,
    // a name with a slash, must name a regular file) or lacks an entry;
    // nothing is left open then.
    bool Load(const char* fileName);
    // Releases the library; the name is emptied. Always true.
    bool Unload();

    const char* Name() const { return name_; }
    void* Module() const { return module_; }
    // The file actually opened for the last name.
    const std::string& Path() const { return path_; }

    OpenGlLibrary(const OpenGlLibrary&) = delete;
    OpenGlLibrary& operator=(const OpenGlLibrary&) = delete;

private:
    char name_[kNameSize] = "";
    void* module_ = nullptr;
    std::string path_;
};

// The system's names of the platform OpenGL library ("opengl.dll",
// "opengl32.dll", in any case) mean libGL.so.1; others stay as given.
std::string OpenGlLibraryFile(const char* name);

extern OpenGlLibrary gOpenGlLibrary;
