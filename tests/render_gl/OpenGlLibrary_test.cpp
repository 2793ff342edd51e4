#include "render_gl/OpenGlLibrary.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/Report.h"
#include "core/Settings.h"
#include "platform/RendererChoice.h"
#include "platform/Game.h"
#include "render_gl/GlProcTable.h"
#include "render_gl/OpenGlServices.h"
#include "support/SavedGlobal.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Writes a block of junk, more than a library's header, into a FIFO held
// open for writing.
bool FillFifo(int writer) {
    const std::string junk(4096, 'x');
    return ::write(writer, junk.data(), junk.size()) == ssize_t(junk.size());
}

// The stand-in libraries copied to a short directory (the name must fit in
// 99 characters wherever the build lives); b.so is a second file of the
// same library, so it opens as another module.
class Loader : public testing::Test {
protected:
    void SetUp() override {
        fs::copy_file(ZOR_FAKE_GL, dir / "a.so");
        fs::copy_file(ZOR_FAKE_GL, dir / "b.so");
        fs::copy_file(ZOR_FAKE_GL_LACKING, dir / "lacking.so");
        setenv("ZOR_CONFIG_DIR", (dir / "config").c_str(), 1);
        gSettings.SetNames("Tessaron", "ZOR Presentation");
        gSettings.WriteInt("GameMode", "Renderer", 1);
        settingsBefore = dir.Read("config/registry.reg");
        ReportRedirect((dir / "report.txt").c_str());
    }
    void TearDown() override {
        gOpenGlLibrary.Unload();
        gGl = GlProcTable{};
        ReportRedirect(nullptr);
        EXPECT_EQ(dir.Read("config/registry.reg"), settingsBefore);
    }
    int ReportLines() const {
        const std::string text = dir.Read("report.txt");
        return int(std::count(text.begin(), text.end(), '\n'));
    }
    std::string Lib(const char* name) const { return dir / name; }

    SavedEnv savedConfigDir{"ZOR_CONFIG_DIR"};
    TempDir dir;
    std::string settingsBefore;
};

TEST_F(Loader, APresentLibraryFillsTheTableWithoutAReportLine) {
    ASSERT_TRUE(gOpenGlLibrary.Load(Lib("a.so").c_str()));
    EXPECT_NE(gOpenGlLibrary.Module(), nullptr);
    EXPECT_EQ(gOpenGlLibrary.Name(), Lib("a.so"));
    ASSERT_NE(gGl.glGetString, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char*>(gGl.glGetString(GL_VERSION)), "zor test library");
    EXPECT_NE(gGl.glFinish, nullptr);
    EXPECT_EQ(ReportLines(), 0);
}

// Each refusal leaves nothing open and says why in one line.
TEST_F(Loader, RefusedLibrariesAndNamesGiveOneReportLineEach) {
    struct Case {
        std::string name;
        const char* reportPart;
    };
    const Case cases[] = {
            {Lib("lacking.so"), "lacks the entry glFinish"},
            {"", "no name given"},
            {dir.path() + "/" + std::string(120, 'x') + ".so", "longer than 99 characters"},
            {Lib("missing.so"), "cannot be opened"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(gOpenGlLibrary.Load(Lib("a.so").c_str()));
        const int before = ReportLines();
        EXPECT_FALSE(gOpenGlLibrary.Load(c.name.c_str())) << c.name;
        EXPECT_EQ(ReportLines(), before + 1) << c.name;
        EXPECT_NE(dir.Read("report.txt").find(c.reportPart), std::string::npos) << dir.Read("report.txt");
        EXPECT_EQ(gOpenGlLibrary.Module(), nullptr) << c.name;
    }
    // 99 characters still fit (the file does not exist: it is opened).
    std::string name = dir.path() + "/";
    name += std::string(99 - name.size() - 3, 'y') + ".so";
    ASSERT_EQ(name.size(), 99u);
    const int before = ReportLines();
    EXPECT_FALSE(gOpenGlLibrary.Load(name.c_str()));
    EXPECT_NE(dir.Read("report.txt").find("cannot be opened"), std::string::npos);
    EXPECT_EQ(ReportLines(), before + 1);
}

// A path that names no regular file is refused before the loader opens it:
// at a FIFO the loader would wait for ever. The FIFO is held open for
// writing with more bytes in it than a library's header, so a loader that
// opened it anyway would fail on them at once instead of waiting.
TEST_F(Loader, APathThatIsNoRegularFileIsRefusedWithoutBeingOpened) {
    const std::string fifo = Lib("gl.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int writer = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    ASSERT_TRUE(FillFifo(writer));
    fs::create_symlink(fifo, Lib("fifo-link.so"));
    fs::create_directory(Lib("dir.so"));
    fs::create_symlink("/dev/zero", Lib("zero.so"));
    for (const char* name : {"gl.fifo", "fifo-link.so", "dir.so", "zero.so"}) {
        ASSERT_TRUE(gOpenGlLibrary.Load(Lib("a.so").c_str()));
        const int before = ReportLines();
        EXPECT_FALSE(gOpenGlLibrary.Load(Lib(name).c_str())) << name;
        EXPECT_EQ(ReportLines(), before + 1) << name;
        EXPECT_NE(dir.Read("report.txt").find("OpenGL library " + Lib(name) + " cannot be opened: not a regular file"),
                  std::string::npos)
                << dir.Read("report.txt");
        EXPECT_EQ(gOpenGlLibrary.Module(), nullptr) << name;
    }
    ::close(writer);
}

// The same name again, in any case, keeps the open module (no second
// reference) and resolves every entry afresh; another name replaces it.
TEST_F(Loader, SameNameKeepsTheModuleAnotherNameReplacesIt) {
    ASSERT_TRUE(gOpenGlLibrary.Load(Lib("a.so").c_str()));
    void* const first = gOpenGlLibrary.Module();
    const auto firstGetString = gGl.glGetString;
    gGl.glFinish = nullptr;
    ASSERT_TRUE(gOpenGlLibrary.Load(Lib("a.so").c_str()));
    EXPECT_EQ(gOpenGlLibrary.Module(), first);
    EXPECT_NE(gGl.glFinish, nullptr);

    // The upper-case file does not exist: only keeping the module succeeds.
    std::string upper = Lib("A.SO");
    ASSERT_TRUE(gOpenGlLibrary.Load(upper.c_str()));
    EXPECT_EQ(gOpenGlLibrary.Module(), first);
    EXPECT_EQ(gOpenGlLibrary.Name(), upper);

    ASSERT_TRUE(gOpenGlLibrary.Load(Lib("b.so").c_str()));
    EXPECT_NE(gOpenGlLibrary.Module(), first);
    EXPECT_NE(gGl.glGetString, firstGetString);
    EXPECT_EQ(gOpenGlLibrary.Name(), Lib("b.so"));

    EXPECT_TRUE(gOpenGlLibrary.Unload());
    EXPECT_EQ(gOpenGlLibrary.Module(), nullptr);
    EXPECT_STREQ(gOpenGlLibrary.Name(), "");
    EXPECT_TRUE(gOpenGlLibrary.Unload());
}

// The renderer's library in the settings is a FIFO, or a link to one: the
// level start does not wait on it; it gets a report line and the software
// renderer, written back as the choice.
TEST(OpenGlChoice, AFifoAsTheLibraryGivesALineAndTheSoftwareRenderer) {
    SavedEnv savedConfigDir{"ZOR_CONFIG_DIR"};
    SavedGlobal<OpenGlServices> savedServices{gOpenGl};
    TempDir dir;
    const std::string fifo = dir / "gl.fifo", link = dir / "gl-link.so";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Held open for writing with more bytes in it than a library's header:
    // a loader that opened it would fail at once rather than wait.
    const int writer = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    ASSERT_TRUE(FillFifo(writer));
    fs::create_symlink(fifo, link);
    setenv("ZOR_CONFIG_DIR", (dir / "config").c_str(), 1);
    ReportRedirect((dir / "report.txt").c_str());
    InstallOpenGlServices();
    for (const std::string& name : {fifo, link}) {
        SCOPED_TRACE(name);
        ASSERT_LE(name.size(), 48u) << "the settings' library names are shorter";
        gSettings.SetNames("Tessaron", "ZOR Presentation");
        gSettings.WriteInt("GameMode", "Renderer", 1);
        gSettings.WriteString("Renderer Status\\Software GL", "dll", name.c_str());
        gGame.ChooseRenderer();
        EXPECT_FALSE(gRendererChoice.OpenGlChosen());
        EXPECT_EQ(gSettings.ReadInt("GameMode", "Renderer", -1), 0);
        EXPECT_NE(dir.Read("report.txt").find("OpenGL library " + name + " cannot be opened: not a regular file\n"),
                  std::string::npos)
                << dir.Read("report.txt");
    }
    ReportRedirect(nullptr);
    gRendererChoice.SetOpenGlChosen(false);
    gOpenGlLibrary.Unload();
    ::close(writer);
}

TEST(OpenGlLibraryFile, PlatformNamesMeanTheSystemLibrary) {
    struct Case {
        const char* name;
        const char* file;
    };
    const Case cases[] = {
            {"opengl.dll", "libGL.so.1"},     {"OPENGL32.DLL", "libGL.so.1"},           {"OpenGL.Dll", "libGL.so.1"},
            {"opengl.dll.1", "opengl.dll.1"}, {"/opt/gl/libGL.so", "/opt/gl/libGL.so"}, {"mesa.dll", "mesa.dll"},
    };
    for (const Case& c : cases) EXPECT_EQ(OpenGlLibraryFile(c.name), c.file) << c.name;
}

} // namespace
