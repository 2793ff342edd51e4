// Builds metaset files (pictures, palettes, named pages) from pictures in
// memory, in the layouts the server draws. Used by the tests for small
// fixtures, by zor-metaset and by the demo data builder.
//
// Rules it follows so that the loader and the blitters get correct data:
// colours of pixels with an alpha byte and of blend runs are stored
// premultiplied with the server's own alpha tables; every block carries one
// spare byte (so it may be converted in place); plain ids of a set are dense
// (gaps get empty entries) and come before its animated ids; a record either
// has its own sets, encoded in its pixel format, or (fixtures only) uses
// record `indirectSource`'s 16-bit sets.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Image.h"

namespace writers {

enum class Pixels {
    Colour,   // the record's own pixel format
    Colour15, // 5-5-5 whatever the record
    Colour16, // 5-6-5 whatever the record
    Colour24, // blue, green, red whatever the record
    Palette8, // palette indices (palette made from the picture's colours)
    Fill,     // run-length fill runs (0x80): the red channel is the byte value
    Shade,    // run-length shade runs (0x81): the opacity darkens the target
};

enum class Alpha {
    None,  // opacity ignored
    Block, // 8-bit pictures: an 8-bit alpha block
    Byte,  // colour pictures: an alpha byte per pixel (or blend runs)
};

struct Layout {
    Pixels pixels = Pixels::Colour;
    Alpha alpha = Alpha::None;
    bool runLength = false;
};

struct Frame {
    Image image;
    Layout layout;
    int hotX = 0; // drawn at x - hotX
    int hotY = 0;
    int posX = 0; // stored position
    int posY = 0;
    int tag = 0;
};

struct Pixmap {
    int id = 0;
    int set = 1;
    bool animated = false;
    std::vector<Frame> frames;
};

struct PageHotSpotSpec {
    uint32_t target; // 1-based page number
    int32_t left, top, right, bottom;
};

struct NamedPage {
    std::string name;
    uint32_t background = 0;
    uint32_t valueB = 0;
    std::vector<PageHotSpotSpec> hotSpots;
};

struct MetasetSpec {
    int setCount = 1;
    std::vector<int> recordFormats = {15, 16}; // record 1, 2, ...
    int indirectRecord = 0;                    // a record that uses another's sets (0: none)
    int indirectSource = 0;
    std::vector<Pixmap> pixmaps;
    std::vector<NamedPage> pages;
    std::vector<std::vector<uint8_t>> fontHeaders; // 592 bytes each
};

bool BuildMetaset(const MetasetSpec& spec, std::vector<uint8_t>* out, std::string* error);
bool WriteMetasetFile(const MetasetSpec& spec, const std::string& path, std::string* error);

// Encodes one frame as its image block (and alpha block) for a record of
// the given pixel format; palette indices refer to `palettes`, which the
// call extends. Exposed for tests that build sets by hand.
bool EncodeFrame(const Frame& frame, int recordFormat, std::vector<std::vector<uint8_t>>* palettes,
                 std::vector<uint8_t>* image, std::vector<uint8_t>* alpha, std::string* error);

} // namespace writers
