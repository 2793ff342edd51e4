/*
 * Checks that OpenKelFile refuses malformed texture files with a named reason and accepts legal
 * ones. Each refusal case starts from a small valid file. It either edits the spec before
 * building, so the writer still lays out matching offsets, or patches the built bytes, which gives
 * header values the writer would never produce. The legal test then inspects the loaded header,
 * texture entries, names and the two index-linked lists. It also checks that opening a second file
 * replaces the first.
 */
#include <cstring>

#include "world/LoadFixture.h"

namespace {

using KelFileTest = LoadFixture;

// Overwrites four bytes in host byte order; the string must already reach at + 4, which a built
// header does.
void PutU32(std::string& bytes, size_t at, uint32_t v) { std::memcpy(&bytes[at], &v, 4); }

TEST_F(KelFileTest, Refusals) {
    // change alters the spec before building and patch alters the bytes after; either may be null,
    // and reportLine is a substring the report must contain.
    struct Case {
        const char* name;
        void (*change)(KelFileSpec&);
        void (*patch)(std::string&);
        const char* reportLine;
    } cases[] = {
            {"short header", nullptr, [](std::string& b) { b.resize(15); }, "header too short"},
            {"wrong magic", nullptr, [](std::string& b) { b[3] = '2'; }, "not a KEL1 file"},
            {"21 palettes", [](KelFileSpec& s) { s.palettes.resize(21); }, nullptr, "21 palettes, at most 20"},
            {"texture count past the file", nullptr, [](std::string& b) { PutU32(b, 8, 0x40000000u); },
             "do not fit in the file"},
            {"name count wrapping 32 bits", nullptr, [](std::string& b) { PutU32(b, 12, 0xCCCCCCCDu); },
             "do not fit in the file"},
            {"name of a negative texture", [](KelFileSpec& s) { s.names.push_back(MakeKelName("a", -1)); }, nullptr,
             "name record 0 names texture -1 of 1"},
            {"name past the textures", [](KelFileSpec& s) { s.names.push_back(MakeKelName("a", 1)); }, nullptr,
             "name record 0 names texture 1 of 1"},
            {"palette past the count", [](KelFileSpec& s) { s.textures[0].record.palette = 1; }, nullptr,
             "texture 0: palette index past the palettes"},
            {"frame count 0", [](KelFileSpec& s) { s.textures[0].record.frameCount = 0; }, nullptr,
             "texture 0: frame count 0"},
            {"width 4", [](KelFileSpec& s) { s.textures[0].record.width = 4; }, nullptr, "size below 8"},
            {"height -8", [](KelFileSpec& s) { s.textures[0].record.height = -8; }, nullptr, "size below 8"},
            {"height 512 in the texels of 8", [](KelFileSpec& s) { s.textures[0].record.height = 512; }, nullptr,
             "mip level past its frame"},
            {"a size whose texels pass 32 bits", [](KelFileSpec& s) { s.textures[0].record.width = 1 << 30; }, nullptr,
             "mip level past its frame"},
            {"frames past the end", [](KelFileSpec& s) { s.textures[0].record.frameCount = 2; }, nullptr,
             "texels past the end of the file"},
            {"mip offset past the frame", [](KelFileSpec& s) { s.textures[0].record.mipOffsets[3] += 1; }, nullptr,
             "mip level past its frame"},
            {"16-bit texels need twice the bytes", [](KelFileSpec& s) { s.textures[0].record.palette = 255; }, nullptr,
             "mip level past its frame"},
            {"records cut short", nullptr, [](std::string& b) { b.resize(16 + 768 + 40); }, "do not fit in the file"},
    };
    int n = 0;
    for (const Case& c : cases) {
        KelFileSpec spec = SmallKel();
        if (c.change) c.change(spec);
        std::string bytes = BuildKelFile(spec);
        if (c.patch) c.patch(bytes);
        std::string name = "refused" + std::to_string(n) + ".kel";
        // n is bumped only here, so a case's file and report share one number.
        std::string report = "report" + std::to_string(n++) + ".txt";
        // A fresh report per case keeps an earlier case's message from satisfying this case's
        // find.
        ReportRedirect((dir / report).c_str()); // one report per case
        dir.Write(name, bytes);
        // 0 means refused.
        EXPECT_EQ(OpenKelFile((dir / name).c_str()), 0) << c.name;
        std::string text = dir.Read(report);
        EXPECT_NE(text.find(c.reportLine), std::string::npos) << c.name << "\n" << text;
        // The report must also name the refused file.
        EXPECT_NE(text.find(name), std::string::npos) << c.name;
    }
    // A file that does not exist is refused the same way.
    EXPECT_EQ(OpenKelFile((dir / "missing.kel").c_str()), 0);
}

TEST_F(KelFileTest, LegalFilesAndTheirLists) {
    KelFileSpec spec = SmallKel(3);
    // Twenty palettes is the most accepted; the refusal cases show 21 is rejected.
    spec.palettes.resize(20);
    // The loaded entry later reports warpStyle 1 for this record's 7.
    spec.textures[0].record.warpStyle = 7;
    spec.textures[1] = MakeKelTexture(16, 8, 255); // 16-bit texels
    spec.textures[2] = MakeKelTexture(512, 16, 0); // wider than any face: faces wrap it
    KelTextureSpec none = {};
    // With this flag the out-of-range palette and width below are still accepted.
    none.record.flags = KEL_NO_TEXELS; // legal as it is, whatever else it holds
    none.record.palette = 99;
    none.record.width = 1000;
    spec.textures.push_back(none);
    // Exactly 16 characters, compared with memcmp over 16 bytes rather than as a C string.
    spec.names.push_back(MakeKelName("sixteen_chars_xx", 2));
    dir.Write("a.kel", BuildKelFile(spec));
    ASSERT_EQ(OpenKelFile((dir / "a.kel").c_str()), 1) << ReportText();
    EXPECT_EQ(gKelHeader.textureCount, 4u);
    EXPECT_EQ(gKelHeader.paletteCount, 20u);
    EXPECT_EQ(gHookCalls.gammaRamps, 1);
    // One light table per palette: 20 calls for 20 palettes, against a single gamma-ramp build.
    EXPECT_EQ(gHookCalls.lightTables, 20);
    EXPECT_EQ(gKelTextures[0].warpStyle, 1);
    // Four levels, each halving both sides: 128 + 32 + 8 + 2 = 170 texels, doubled to 340 bytes
    // for 16-bit texels.
    EXPECT_EQ(gKelTextures[1].bytesPerFrame, (16u * 8 + 8 * 4 + 4 * 2 + 2 * 1) * 2);
    EXPECT_EQ(gKelTextures[2].width, 512);
    EXPECT_EQ(std::memcmp(gKelNames[0].name, "sixteen_chars_xx", 16), 0);
    EXPECT_NE(gKelFile, nullptr);
    // Every record in the not-loaded list in file order.
    EXPECT_EQ(gKelNotLoadedList.head, 0);
    EXPECT_EQ(gKelNotLoadedList.tail, 3);
    EXPECT_EQ(gKelLoadedList.head, -1);
    // The not-loaded list links every texture state by index, prev and next, with -1 at both ends.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(gKelTextureStates[i].prev, i - 1);
        EXPECT_EQ(gKelTextureStates[i].next, i < 3 ? i + 1 : -1);
    }

    // A second file leaves nothing of the first.
    KelFileSpec other;
    dir.Write("b.kel", BuildKelFile(other));
    // An empty spec with no textures, palettes or names is still a legal file.
    ASSERT_EQ(OpenKelFile((dir / "b.kel").c_str()), 1);
    EXPECT_EQ(gKelHeader.textureCount, 0u);
    EXPECT_EQ(gKelNames, nullptr);
    EXPECT_EQ(gKelNotLoadedList.head, -1);
    // Closing reports 1 and clears gKelFile.
    EXPECT_EQ(CloseKelFile(), 1);
    EXPECT_EQ(gKelFile, nullptr);
}

} // namespace
