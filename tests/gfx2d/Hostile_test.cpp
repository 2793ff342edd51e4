// Damaged metasets fail cleanly: no crash, no read outside the file's data
// (run under the sanitizer build).
#include "GfxFixture.h"

using namespace writers;

namespace {

MetasetSpec Mixed() {
    MetasetSpec spec;
    spec.setCount = 2;
    Image img(5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) img.Set(x, y, uint8_t(x * 50), uint8_t(y * 80), 90, uint8_t(x * 60));
    const Layout layouts[] = {{Pixels::Colour, Alpha::None, false}, {Pixels::Colour, Alpha::Byte, false},
                              {Pixels::Colour, Alpha::Byte, true},  {Pixels::Palette8, Alpha::Block, false},
                              {Pixels::Fill, Alpha::None, false},   {Pixels::Shade, Alpha::None, false}};
    int id = 1;
    for (const Layout& l : layouts) {
        Frame f;
        f.image = img;
        f.layout = l;
        spec.pixmaps.push_back({id++, 1, false, {f}});
    }
    Frame f;
    f.image = img;
    spec.pixmaps.push_back({20, 2, true, {f, f}});
    spec.pages = {{"Page", 1, 0, {{1, 0, 0, 4, 4}}}};
    return spec;
}

// Opens, loads every set and draws every id; the results do not matter.
// The number of records that opened.
int Exercise(const std::string& file, Surface* target) {
    int opened = 0;
    for (int record = 1; record <= 2; ++record) {
        if (!GraphicServer::OpenMetaset(record, file.c_str())) continue;
        ++opened;
        GraphicServer::SetTarget(target);
        for (int set = 1; set <= 2; ++set) GraphicServer::LoadSet(set);
        for (int id = 0; id <= 21; ++id) {
            GraphicServer::DrawPixmap(id, 1, 1, 1, 0);
            GraphicServer::DrawPixmap(id, -2, -1, 0, 0);
            GraphicServer::GetFrameCount(id);
        }
        GraphicServer::FindName("page");
        GraphicServer::CloseMetaset();
    }
    return opened;
}

// A target whose clip rectangle leaves a border of one pixel, inside guard
// rows above and below and a wider pitch: a draw that leaves the clip
// rectangle changes a canary byte.
class GuardedSurface {
public:
    static constexpr uint8_t kCanary = 0xA5;
    static constexpr int kGuardRows = 4;
    GuardedSurface(int w, int h, int bits)
        : pitch_(w * BytesPerPixel(bits) + 4), bytes_(size_t(pitch_) * size_t(h + 2 * kGuardRows), kCanary) {
        surface_ =
                Surface{bytes_.data() + size_t(pitch_) * kGuardRows, w, h, bits, pitch_, Rect{1, 1, w - 1, h - 1}, 0};
    }
    Surface* Get() { return &surface_; }
    // The first byte outside the clip rectangle that is no longer the canary, or -1.
    ptrdiff_t FirstSpoiledByte() const {
        const int bpp = BytesPerPixel(surface_.bitsPerPixel);
        const Rect& c = surface_.clip;
        for (size_t i = 0; i < bytes_.size(); ++i) {
            const ptrdiff_t rel = ptrdiff_t(i) - ptrdiff_t(pitch_) * kGuardRows;
            const ptrdiff_t row = rel >= 0 ? rel / pitch_ : -1;
            const ptrdiff_t column = rel >= 0 ? (rel % pitch_) / bpp : -1;
            const bool inClip = row >= c.top && row < c.bottom && column >= c.left && column < c.right &&
                                (rel % pitch_) < ptrdiff_t(surface_.width) * bpp;
            if (!inClip && bytes_[i] != kCanary) return ptrdiff_t(i);
        }
        return -1;
    }
    void Refill() { std::fill(bytes_.begin(), bytes_.end(), kCanary); }

private:
    int pitch_;
    std::vector<uint8_t> bytes_;
    Surface surface_{};
};

} // namespace

using HostileTest = GfxTest;

TEST_F(HostileTest, TruncatedFilesFailCleanly) {
    const std::vector<uint8_t> good = Build(Mixed());
    Surface s = MakeSurface(8, 6, 16);
    for (size_t n = 0; n < good.size(); n += (n < 600 ? 1 : 7)) {
        Exercise(WriteBytes(std::vector<uint8_t>(good.begin(), good.begin() + n), "cut.bmb"), &s);
        EXPECT_EQ(GraphicServer::IsMetasetOpen(), 0);
    }
}

// Each damaged file is either refused or read and drawn within the target's
// clip rectangle, and leaves no metaset open.
TEST_F(HostileTest, EveryByteDamagedFailsCleanly) {
    const std::vector<uint8_t> good = Build(Mixed());
    GuardedSurface s16(8, 6, 16), s24(8, 6, 24);
    const uint8_t values[] = {0x00, 0xFF, 0x7F, 0x80};
    size_t refused = 0, read = 0;
    for (size_t i = 0; i < good.size(); ++i) {
        std::vector<uint8_t> bad = good;
        bad[i] = values[i % 4] == bad[i] ? uint8_t(~bad[i]) : values[i % 4];
        GuardedSurface& target = i % 2 ? s16 : s24;
        target.Refill();
        if (Exercise(WriteBytes(bad, "bad.bmb"), target.Get()) == 0)
            ++refused;
        else
            ++read;
        ASSERT_EQ(target.FirstSpoiledByte(), -1) << "byte " << i << " damaged";
        ASSERT_EQ(GraphicServer::IsMetasetOpen(), 0) << "byte " << i << " damaged";
    }
    // Both ways out were taken: damage to the header refuses the file,
    // damage to the pixels does not.
    EXPECT_GT(refused, 0u);
    EXPECT_GT(read, 0u);
}

TEST_F(HostileTest, RunThatOverrunsItsRowAndHugeCountsAreRefused) {
    using rawset::Block;
    using rawset::Rows;
    struct Case {
        const char* what;
        std::vector<uint8_t> block;
    };
    const Case cases[] = {
            {"copy run past the row's width", Block(0x90, 2, 1, Rows({{0x42, 1, 0, 2, 0, 3, 0}}))},
            {"copy run past the row's bytes", Block(0x90, 4, 1, Rows({{0x43, 1, 0}}))},
            {"fill count past the width", Block(0x80, 3, 1, Rows({{0x00, 0xFF, 0xFF, 0x01}}))},
            {"shade run past the width", Block(0x81, 3, 1, Rows({{0xFF}}))},
            {"row table past the block", Block(0x90, 2, 60000, {0, 0, 0, 0})},
            {"plain pixels past the block", Block(16, 100, 100, {1, 2, 3})},
            {"depth and alpha byte together", Block(0x70, 1, 1, {0, 0, 0, 0, 0})},
            {"unknown format", Block(12, 1, 1, {0, 0})},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(GraphicServer::OpenMetaset(1, WriteBytes(rawset::Metaset(16, {c.block})).c_str()), 1) << c.what;
        EXPECT_EQ(GraphicServer::LoadSet(1), 0) << c.what;
        EXPECT_EQ(GraphicServer::DrawPixmap(1, 0, 0, 0, 0), 0) << c.what;
    }
    EXPECT_NE(Report().find("[GraphicServer] Set 1 refused: run overruns its row"), std::string::npos) << Report();

    // A block chain that ends short of its set is reported and still loads.
    std::vector<uint8_t> file = rawset::Metaset(16, {Block(16, 1, 1, {1, 0})});
    const uint32_t storedAt = 52 + 20 + 4;
    file.push_back(0); // one byte after the last block, counted in the set
    metaset::Put32(&file[storedAt], metaset::Get32(&file[storedAt]) + 1);
    ASSERT_EQ(GraphicServer::OpenMetaset(1, WriteBytes(file).c_str()), 1);
    EXPECT_EQ(GraphicServer::LoadSet(1), 1);
    EXPECT_NE(Report().find("Error start 28 start1 28 end 29"), std::string::npos) << Report();
}
