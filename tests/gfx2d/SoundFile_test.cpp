/*
 * Tests SoundFile's opening, format and data reading, and set ranges, on images built by
 * writers::BuildSoundFile from FiveSounds. Bad inputs come from patching the built bytes with
 * Put32 and Put16 at known header offsets, or from cutting the file short. The fixture redirects
 * the report to a temporary file in SetUp, so Report() shows the messages logged while a test
 * runs. TearDown closes the file and restores the report.
 */
#include "gfx2d/SoundFile.h"
#include "core/Report.h"
#include "support/TempDir.h"
#include "writers/SoundFileWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using writers::SoundFileImage;

// Five sounds of 8-bit mono at 11025 Hz, sound n holding 10 * n bytes of
// value n; sets: 5..5 (empty), 5..8, 1..6.
SoundFileImage FiveSounds() {
    SoundFileImage image;
    // Opening with 77 succeeds and with 78 is refused; the other tests pass 0.
    image.fileId = 77;
    for (uint8_t n = 1; n <= 5; ++n) {
        writers::SoundFileSound s;
        s.format = writers::PcmFormat(11025, 1, 8);
        // Sound n is 10 * n bytes, all equal to n; for example, sound 3 is 30 bytes of 3.
        s.data.assign(size_t(10) * n, n);
        image.sounds.push_back(s);
    }
    // Ends are one past the last sound: {5, 5} is an empty range and {1, 6} covers all five
    // sounds.
    image.sets = {SoundSetHeader{5, 5}, SoundSetHeader{5, 6}, SoundSetHeader{1, 6}};
    return image;
}

// Writes little-endian, the low byte first.
void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = uint8_t(v >> (8 * i));
}
void Put16(std::vector<uint8_t>& bytes, size_t at, uint16_t v) {
    bytes[at] = uint8_t(v);
    bytes[at + 1] = uint8_t(v >> 8);
}

struct SoundFileTest : ::testing::Test {
    TempDir dir;
    SoundFile file;
    void SetUp() override { ReportRedirect((dir / "report.txt").c_str()); }
    void TearDown() override {
        // Closing again is harmless, since a second CloseSoundWad still returns 1.
        file.CloseSoundWad();
        ReportRedirect(nullptr);
    }
    std::string Write(const std::vector<uint8_t>& bytes) {
        dir.Write("w.bmb", std::string(bytes.begin(), bytes.end()));
        return dir / "w.bmb";
    }
    std::string Report() { return dir.Read("report.txt"); }
    // Byte offset of sound n's header in a file of `sets` sets.
    static size_t SoundAt(size_t sets, size_t n) {
        // The layout is the file header, then every set header, then the sound headers in order.
        // With 3 sets, sound 2 is at kSoundWadHeaderSize + 3 * kSoundSetHeaderSize +
        // kSoundHeaderSize.
        return kSoundWadHeaderSize + sets * kSoundSetHeaderSize + (n - 1) * kSoundHeaderSize;
    }
};

TEST_F(SoundFileTest, ReadsFormatsDataAndSets) {
    ASSERT_EQ(file.OpenSoundWad(Write(writers::BuildSoundFile(FiveSounds())).c_str(), 0), 1);
    SoundWaveFormat f{};
    uint32_t bytes = 0;
    ASSERT_EQ(file.GetSoundFormat(3, &f, &bytes), 1);
    EXPECT_EQ(f.formatTag, 1);
    EXPECT_EQ(f.samplesPerSec, 11025u);
    EXPECT_EQ(f.bitsPerSample, 8);
    EXPECT_EQ(bytes, 30u);

    // The 0xEE fill shows where each read stopped writing.
    std::vector<uint8_t> buf(100, 0xEE);
    EXPECT_EQ(file.ReadSoundData(3, buf.data(), 100), 30); // a larger maximum reads the sound
    EXPECT_EQ(buf[29], 3);
    EXPECT_EQ(buf[30], 0xEE);
    EXPECT_EQ(file.ReadSoundData(4, buf.data(), 7), 7); // a smaller one reads the maximum
    EXPECT_EQ(buf[6], 4);
    // Byte 7 still holds sound 3's data from the read before.
    EXPECT_EQ(buf[7], 3);

    int32_t first = -1, end = -1;
    ASSERT_EQ(file.GetSoundSetRange(1, &first, &end), 1);
    EXPECT_EQ(first, 5);
    EXPECT_EQ(end, 5);
    ASSERT_EQ(file.GetSoundSetRange(3, &first, &end), 1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(end, 6);
    // Numbers outside the file are refused.
    EXPECT_EQ(file.GetSoundSetRange(0, &first, &end), 0);
    EXPECT_EQ(file.GetSoundSetRange(4, &first, &end), 0);
    EXPECT_EQ(file.GetSoundFormat(0, &f, &bytes), 0);
    EXPECT_EQ(file.GetSoundFormat(6, &f, &bytes), 0);
    EXPECT_EQ(file.ReadSoundData(6, buf.data(), 100), 0);

    EXPECT_EQ(file.CloseSoundWad(), 1);
    EXPECT_EQ(file.CloseSoundWad(), 1);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.GetSoundSetRange(3, &first, &end), 0); // nothing reads a closed file's tables
}

TEST_F(SoundFileTest, HeaderRefusals) {
    const std::vector<uint8_t> good = writers::BuildSoundFile(FiveSounds());
    EXPECT_EQ(file.OpenSoundWad(Write(good).c_str(), 77), 1);
    EXPECT_EQ(file.OpenSoundWad(Write(good).c_str(), 78), 0); // another file id
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.OpenSoundWad((dir / "missing.bmb").c_str(), 0), 0);
    std::vector<uint8_t> bad = good;
    bad[7] = 'x'; // the magic's terminator
    EXPECT_EQ(file.OpenSoundWad(Write(bad).c_str(), 0), 0);
    // The file is cut to 31 bytes.
    EXPECT_EQ(file.OpenSoundWad(Write(std::vector<uint8_t>(good.begin(), good.begin() + 31)).c_str(), 0), 0);
    EXPECT_EQ(Report(), ""); // these fail without a message
}

TEST_F(SoundFileTest, CountsAreBoundedByTheFileLength) {
    struct Case {
        size_t field;
        uint32_t count;
        const char* message;
    };
    const Case cases[] = {
            {20, 0xFFFFFFFFu, "Cannot read sound sets headers"},
            {20, 4, "Cannot read sound sets headers"}, // a fourth set past the cut end
            {28, 0x40000000u, "Cannot read sound headers"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = writers::BuildSoundFile(FiveSounds());
        // Only the count-4 case is cut, to the header plus three set headers, so the fourth set
        // header lies past the end.
        bytes.resize(c.count == 4 ? kSoundWadHeaderSize + 3 * kSoundSetHeaderSize : bytes.size());
        // Judging by the expected messages, the count at byte 20 governs the set headers and the
        // count at byte 28 governs the sound headers.
        Put32(bytes, c.field, c.count);
        ReportRedirect((dir / "report.txt").c_str());
        EXPECT_EQ(file.OpenSoundWad(Write(bytes).c_str(), 0), 0) << c.count;
        EXPECT_FALSE(file.IsOpen());
        EXPECT_NE(Report().find(c.message), std::string::npos) << Report();
    }
}

TEST_F(SoundFileTest, BadSetRangesAreRefusedOneLineEach) {
    SoundFileImage image = FiveSounds();
    // {0, 3} starts below 1, {2, 7} ends past 6, {4, 2} ends before it starts, and {1, 0xFFFFFFFF}
    // is far out of range.
    image.sets = {SoundSetHeader{0, 3}, SoundSetHeader{2, 7}, SoundSetHeader{4, 2}, SoundSetHeader{1, 0xFFFFFFFFu},
                  SoundSetHeader{2, 6}};
    ASSERT_EQ(file.OpenSoundWad(Write(writers::BuildSoundFile(image)).c_str(), 0), 1);
    int32_t first = 0, end = 0;
    for (int set = 1; set <= 4; ++set) EXPECT_EQ(file.GetSoundSetRange(set, &first, &end), 0) << set;
    EXPECT_EQ(file.GetSoundSetRange(5, &first, &end), 1); // the full range 2..5 is fine
    const std::string report = Report();
    size_t lines = 0;
    for (char ch : report) lines += ch == '\n';
    // Each refused set logs exactly one line, and the accepted set 5 logs none.
    EXPECT_EQ(lines, 4u) << report;
}

TEST_F(SoundFileTest, UnplayableFormatsAndDataOutsideTheFileAreRefused) {
    struct Case {
        size_t offset; // within the sound header
        uint32_t value;
        bool wide;
    };
    const Case cases[] = {
            {0, 2, false},           // not PCM
            {2, 3, false},           // three channels
            {2, 0, false},           // no channel
            {14, 24, false},         // 24 bits
            {4, 0, true},            // rate 0
            {12, 0, false},          // block alignment 0
            {16, 0xFFFFFFF0u, true}, // data offset beyond the file
            {20, 0xFFFFFFF0u, true}, // size beyond the file (offset + size wraps in 32 bits)
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = writers::BuildSoundFile(FiveSounds());
        // Sound 2's header in a file of 3 sets.
        const size_t at = SoundAt(3, 2) + c.offset;
        // The fields at offsets 4, 16 and 20 are 32-bit; the others are 16-bit.
        if (c.wide)
            Put32(bytes, at, c.value);
        else
            Put16(bytes, at, uint16_t(c.value));
        // The open still succeeds: a bad sound header is refused only when that sound is used.
        ASSERT_EQ(file.OpenSoundWad(Write(bytes).c_str(), 0), 1) << c.offset;
        SoundWaveFormat f{};
        uint32_t size = 0;
        std::vector<uint8_t> buf(64);
        EXPECT_EQ(file.GetSoundFormat(2, &f, &size), 0) << c.offset;
        EXPECT_EQ(file.ReadSoundData(2, buf.data(), 64), 0) << c.offset;
        EXPECT_EQ(file.GetSoundFormat(1, &f, &size), 1) << c.offset; // the others stay usable
        // Sound 5 still reads all of its 50 bytes.
        EXPECT_EQ(file.ReadSoundData(5, buf.data(), 64), 50) << c.offset;
    }
}

} // namespace
