#include "render_gl/OpenGlLibrary.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/Report.h"
#include "os/Path.h"
#include "platform/RendererChoice.h"
#include "render_gl/GlProcTable.h"
#include "render_gl/RendererGL.h"

namespace {

constexpr const char* kPlatformNames[] = {kOpenGlLibraryName, "opengl32.dll"};
constexpr const char* kPlatformLibrary = "libGL.so.1";

// The loader opens a path as it stands and would wait for ever at a FIFO
// (or read a device), so a path must name a regular file, as every other
// file the program opens; the check opens without waiting. A bare name is
// the loader's to find in the system's library directories.
bool IsLoadablePath(const std::string& path, std::string* why) {
    if (path.find('/') == std::string::npos) return true;
    const int fd = os::OpenRegularFile(path, O_RDONLY);
    if (fd < 0) {
        *why = os::OpenErrorText(errno);
        return false;
    }
    ::close(fd);
    return true;
}

} // namespace

std::string OpenGlLibraryFile(const char* name) {
    for (const char* platformName : kPlatformNames)
        if (strcasecmp(name, platformName) == 0) return kPlatformLibrary;
    return name;
}

OpenGlLibrary::~OpenGlLibrary() { Unload(); }

bool OpenGlLibrary::Load(const char* fileName) {
    if (!fileName || !fileName[0]) {
        Report("OpenGL library: no name given");
        Unload();
        return false;
    }
    const size_t length = std::strlen(fileName);
    if (length >= size_t(kNameSize)) {
        Report("OpenGL library name longer than %d characters: %.40s...", kNameSize - 1, fileName);
        Unload();
        return false;
    }
    if (strcasecmp(name_, fileName) != 0) Unload();
    std::memcpy(name_, fileName, length + 1);
    if (!module_) {
        path_ = OpenGlLibraryFile(fileName);
        if (std::string why; !IsLoadablePath(path_, &why)) {
            Report("OpenGL library %s cannot be opened: %s", fileName, why.c_str());
            return false;
        }
        // Never really unloaded: the driver loses memory at every unload.
        module_ = dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (!module_) {
            const char* why = dlerror();
            Report("OpenGL library %s cannot be opened: %s", fileName, why ? why : "unknown error");
            return false;
        }
    }
    gRendererGL.ReleaseContext();
    std::string missing;
    if (!ResolveGlProcTable(module_, &gGl, &missing)) {
        Report("OpenGL library %s lacks the entry %s", fileName, missing.c_str());
        Unload();
        return false;
    }
    return true;
}

bool OpenGlLibrary::Unload() {
    if (module_) {
        dlclose(module_);
        module_ = nullptr;
        name_[0] = 0;
        path_.clear();
    }
    return true;
}
