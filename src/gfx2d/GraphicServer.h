// The 2-D resource and drawing server: opens the graphics metaset, loads
// its pixmap sets and palettes by reference count, resolves pixmap ids and
// draws pixmaps, lines and fills into the current drawing target. Every
// member is static; results are 1 for success and 0 for failure unless a
// comment says otherwise. Messages go to the report prefixed
// "[GraphicServer]".
#pragma once
#include <cstdint>
#include <cstdio>

#include "core/Geometry.h"
#include "gfx2d/MetasetFormat.h"
#include "gfx2d/Rgb.h"
#include "gfx2d/Surface.h"

class SoundFile;
struct SoundWaveFormat;

// Blend tables indexed [a][c]: the part of channel value c that survives
// with weight a / 255 (5-bit channels, 6-bit green, bytes).
extern uint8_t gAlphaTable8[256][256];
extern uint8_t gAlphaTable5[256][32];
extern uint8_t gAlphaTable6[256][64];
extern double gGamma;

class GraphicServer {
public:
    // Everything the server holds, in one place (GraphicServerState.h).
    struct State;

    GraphicServer();  // calls Reset
    ~GraphicServer(); // calls CloseAll

    // Back to the initial state; an open metaset is closed first. Builds
    // the alpha tables.
    static void Reset();
    static int CloseAll();

    // --- Metaset file and sets -------------------------------------------
    static int OpenMetaset(int32_t recordNumber, const char* fileName, int unused = 0);
    static int CloseMetaset();
    static int IsMetasetOpen();
    static int ReadNameDirectory(FILE* file, uint32_t nameCount, uint32_t blobSize);

    static int LoadSet(int32_t setNumber);
    // Whether the open metaset's file refused a part of itself (a set, the
    // palette of one, a font's set) since it was opened: the file is damaged
    // or not the program's, not only the picture asked for.
    static bool RefusedPartOfMetaset();
    static int UnloadSet(int32_t setNumber);
    static int FindSetOfPixmap(int32_t id);
    static int LoadPalette(int32_t paletteNumber);
    static int UnloadPalette(int32_t paletteNumber);

    // Blocks of one frame of a pixmap (null where the entry names none);
    // the frame is clamped and written back for animated ids.
    static int ResolvePixmap(int32_t id, int32_t* frame, const uint8_t** image, const uint8_t** alpha,
                             const uint8_t** third);
    // The first 20 bytes of a block (which: 0 image, 1 alpha, 2 third).
    static int GetBlockHeader(uint8_t* out20, int which, int32_t id, int32_t frame);
    static int GetFrameCount(int32_t id); // -1 when the id does not resolve
    static int GetPixmapRect(Rect* rect, Size* size, int which, int32_t id, int32_t frame);
    static void GetPixmapPosition(int32_t id, int32_t* x, int32_t* y, int32_t frame);
    static void GetPixmapTag(int32_t id, int32_t* tag, int32_t frame);

    // The name directory (picture pages), numbered from 1.
    static int FindName(const char* name);
    static int GetNameValueA(int32_t entry);
    static int GetNameValueB(int32_t entry);
    static const metaset::PageHotSpot* GetNameHotSpots(int32_t entry, int32_t* count);
    static int GetNamedPixmap(const char* name);
    static int GetNameCount();

    // Reference counts, for callers that check their pairing.
    static int GetSetRefCount(int32_t setNumber);
    static int GetPaletteRefCount(int32_t paletteNumber);

    // --- Pixel formats, palettes and alpha tables ------------------------
    // Look-up tables of a loaded palette for a target depth, built on first
    // use; null for palette 0 or a palette that is not loaded.
    static const uint16_t* GetPaletteLut15(int32_t paletteNumber);
    static const uint16_t* GetPaletteLut16(int32_t paletteNumber);
    static const uint8_t* GetPaletteLut24(int32_t paletteNumber);
    static const uint8_t* GetPaletteLut32(int32_t paletteNumber);
    static int ColorEquals(Rgb a, Rgb b);
    static void SetDrawColor(Rgb color);
    static void BuildAlphaTables(double gamma);
    static void BuildAlphaTable(double gamma, uint8_t* table, int alphaLevels, int colourLevels);
    static void ReduceAlphaTable(uint8_t* table, int byteCount, int shift);

    // --- Drawing target, surfaces and pixmap drawing ---------------------
    static void SetTarget(Surface* surface);
    static void PushClip(const Rect* rect, int intersect);
    static void PopClip();
    static Rect* GetClipRect();
    // A surface of the server's pool; it stays where it is until released.
    static Surface* CreateSurface(int32_t width, int32_t height, int32_t bitsPerPixel);
    static int ReleaseSurface(Surface* surface);
    static int DrawPixmap(int32_t id, int32_t x, int32_t y, int32_t frame, int32_t depthBias);
    static void CopyRect(uint8_t* dest, int32_t destPitch, const uint8_t* source, int32_t sourcePitch, const Rect* rect,
                         int32_t bitsPerPixel);

    // --- Lines, frames and fills -----------------------------------------
    static int DrawHLine(int32_t x1, int32_t y, int32_t x2, Rgb color);
    static int DrawHLineCurrent(int32_t x1, int32_t y, int32_t x2);
    static int DrawVLine(int32_t x, int32_t y1, int32_t y2, Rgb color);
    static int DrawFrame3D(int32_t left, int32_t top, int32_t right, int32_t bottom, Rgb a, Rgb b);
    static int DrawFrame3DRect(const Rect* rect, Rgb a, Rgb b);
    static int FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom, Rgb color);
    static int FillRectCurrent(int32_t left, int32_t top, int32_t right, int32_t bottom);
    static int FillRectTranslucent(int32_t left, int32_t top, int32_t right, int32_t bottom, Rgb color);
    static int FillRectTranslucentCurrent(int32_t left, int32_t top, int32_t right, int32_t bottom);
    static int FillRectTranslucentCurrentRect(const Rect* rect);

    // --- Run-length pixmaps and block conversion -------------------------
    // Writes the block *entry points at to dest (a separate buffer with
    // room for ConvertedBlockSize bytes), converting its 5-6-5 pixels to
    // targetFormat when its format is sourceFormat; *entry becomes dest and
    // the written block's size and format are updated. Always 1.
    static int ConvertBlock(const uint8_t** entry, uint8_t* dest, int sourceFormat, int targetFormat);
    // Bytes ConvertBlock writes for this (already checked) block.
    static uint64_t ConvertedBlockSize(const uint8_t* block, int sourceFormat, int targetFormat);

    // --- Fonts and text -------------------------------------------------
    // Fonts are numbered from 1 in file order; 0 means none. Text positions
    // are the top left of the line box. A character limit below 0 means no
    // limit. All measuring and drawing uses the current font.
    static int LoadFont(int32_t font);
    static int UnloadFont(int32_t font, int32_t unused = 0);
    static int FindFont(const char* name);
    static int SelectFont(int32_t font);
    static int GetCurrentFont();
    static int SelectFontGetShadow(int32_t font);
    // A font's colour is the tint of its glyphs' palette: every font and
    // picture sharing that palette changes with it.
    static int SetFontColor(Rgb color, int32_t font);
    static Rgb GetFontColor(int32_t font);
    static int SetLetterSpacing(int32_t pixels);
    static int GetLetterSpacing();
    // Pushes save font, colour and spacing; each push needs its pop.
    static void PushTextState(int32_t font, Rgb color, int32_t spacing);
    static void PushFontAndColor(int32_t font, Rgb color);
    static void PushFont(int32_t font);
    static void PushColor(Rgb color);
    static void PopTextState();
    static int MeasureText(const char* text, int32_t* width, int32_t* height, int32_t limit = -1);
    // Up to the last glyph's right edge rather than its advance.
    static int MeasureTextExact(const char* text, int32_t* width, int32_t* height, int32_t count = -1);
    static int MeasureChar(char c, int32_t* advance, int32_t* height);
    static int DrawText(const char* text, int32_t x, int32_t y, int32_t limit = -1);

    // The sound file and its queries (the sound system reads its samples
    // through them).
    static int OpenSoundWad(const char* name, uint32_t expectedId);
    static int CloseSoundWad();
    static int GetSoundFormat(int32_t sound, SoundWaveFormat* format, uint32_t* bytes);
    static int32_t ReadSoundData(int32_t sound, void* buffer, int32_t max);
    static int GetSoundSetRange(int32_t set, int32_t* first, int32_t* end);
    static SoundFile& SoundWad();

private:
    static State state;
    friend struct GraphicServerAccess;
};

// The program's one server object.
extern GraphicServer gGraphicServer;
