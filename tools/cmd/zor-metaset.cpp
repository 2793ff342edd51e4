// zor-metaset <manifest> <output.BMB>: builds a metaset from a manifest
// and PNG or BMP pictures (paths relative to the manifest).
//
// Manifest lines ('#' starts a comment):
//   sets N                      number of pixmap sets (default 1)
//   records F1 F2 ...           pixel format of record 1, 2, ... (default 15 16)
//   indirect R S                record R uses (and converts) record S's sets
//   pixmap ID set N             a plain pixmap; its one frame follows
//   animated ID set N           an animated pixmap; its frames follow
//   frame FILE [hot X Y] [pos X Y] [tag T] [layout 16|15|24|colour|8|fill|shade]
//         [alpha none|block|byte] [rle]
//   page NAME PICTURE [VALUE]   a named page; its hot spots follow
//   hotspot TARGET LEFT TOP RIGHT BOTTOM
#include <cstdio>
#include <fstream>
#include <sstream>

#include "writers/MetasetWriter.h"

using namespace writers;

namespace {

bool Fail(int line, const std::string& why) {
    fprintf(stderr, "manifest line %d: %s\n", line, why.c_str());
    return false;
}

bool ParseFrame(std::istringstream& in, const std::string& dir, Frame* f, std::string* error) {
    std::string file, word;
    in >> file;
    if (file.empty()) {
        *error = "frame needs a picture file";
        return false;
    }
    if (!ReadImageFile(file[0] == '/' ? file : dir + file, &f->image, error)) return false;
    while (in >> word) {
        if (word == "hot")
            in >> f->hotX >> f->hotY;
        else if (word == "pos")
            in >> f->posX >> f->posY;
        else if (word == "tag")
            in >> f->tag;
        else if (word == "rle")
            f->layout.runLength = true;
        else if (word == "layout" || word == "alpha") {
            std::string v;
            in >> v;
            if (word == "layout") {
                if (v == "16")
                    f->layout.pixels = Pixels::Colour16;
                else if (v == "15")
                    f->layout.pixels = Pixels::Colour15;
                else if (v == "24")
                    f->layout.pixels = Pixels::Colour24;
                else if (v == "colour")
                    f->layout.pixels = Pixels::Colour;
                else if (v == "8")
                    f->layout.pixels = Pixels::Palette8;
                else if (v == "fill")
                    f->layout.pixels = Pixels::Fill;
                else if (v == "shade")
                    f->layout.pixels = Pixels::Shade;
                else {
                    *error = "unknown layout " + v;
                    return false;
                }
            } else {
                if (v == "none")
                    f->layout.alpha = Alpha::None;
                else if (v == "block")
                    f->layout.alpha = Alpha::Block;
                else if (v == "byte")
                    f->layout.alpha = Alpha::Byte;
                else {
                    *error = "unknown alpha " + v;
                    return false;
                }
            }
        } else {
            *error = "unknown word " + word;
            return false;
        }
        if (in.fail()) {
            *error = "missing number after " + word;
            return false;
        }
    }
    return true;
}

bool ParseManifest(const std::string& path, MetasetSpec* spec) {
    std::ifstream file(path);
    if (!file) return Fail(0, "cannot open " + path);
    const size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    std::string text;
    int line = 0;
    while (std::getline(file, text)) {
        ++line;
        if (const size_t hash = text.find('#'); hash != std::string::npos) text.resize(hash);
        std::istringstream in(text);
        std::string word, error;
        if (!(in >> word)) continue;
        if (word == "sets") {
            in >> spec->setCount;
        } else if (word == "records") {
            spec->recordFormats.clear();
            for (int f; in >> f;) spec->recordFormats.push_back(f);
            in.clear();
        } else if (word == "indirect") {
            in >> spec->indirectRecord >> spec->indirectSource;
        } else if (word == "pixmap" || word == "animated") {
            Pixmap p;
            std::string setWord;
            in >> p.id >> setWord >> p.set;
            if (setWord != "set") return Fail(line, word + " ID set N");
            p.animated = word == "animated";
            spec->pixmaps.push_back(p);
        } else if (word == "frame") {
            if (spec->pixmaps.empty()) return Fail(line, "frame before any pixmap");
            Frame f;
            if (!ParseFrame(in, dir, &f, &error)) return Fail(line, error);
            spec->pixmaps.back().frames.push_back(std::move(f));
            continue;
        } else if (word == "page") {
            NamedPage page;
            in >> page.name >> page.background;
            if (!(in >> page.valueB)) {
                page.valueB = 0;
                in.clear();
            }
            spec->pages.push_back(page);
        } else if (word == "hotspot") {
            if (spec->pages.empty()) return Fail(line, "hotspot before any page");
            PageHotSpotSpec h{};
            in >> h.target >> h.left >> h.top >> h.right >> h.bottom;
            spec->pages.back().hotSpots.push_back(h);
        } else {
            return Fail(line, "unknown word " + word);
        }
        if (in.fail()) return Fail(line, "missing or bad number");
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: zor-metaset <manifest> <output metaset>\n");
        return 2;
    }
    MetasetSpec spec;
    if (!ParseManifest(argv[1], &spec)) return 1;
    std::string error;
    if (!WriteMetasetFile(spec, argv[2], &error)) {
        fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}
