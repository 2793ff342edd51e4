/*
 * Builds the table of interface texts at compile time, converting each UTF-8 literal to
 * Windows-1250 bytes, and hands texts out by id. A lookup scans the table for the id and copies
 * the text into a 512-byte static buffer. Each getter has its own buffer, so a returned pointer
 * holds its text only until that same getter is called again. An id with no row gives an empty
 * literal instead of the buffer.
 */
#include "core/UiText.h"

#include <cstddef>
#include <cstring>

#include "os/Cp1250.h"

namespace {

// A UTF-8 literal turned into Windows-1250 bytes while compiling; a
// character the code page lacks stops the build.
template <size_t N>
struct Cp1250Literal {
    // The array is zero-filled, so the bytes after the converted text act as its terminator.
    // Windows-1250 has one byte per character, so the result never outgrows the N bytes of the
    // UTF-8 source.
    char bytes[N]{};
    consteval Cp1250Literal(const char (&utf8)[N]) {
        size_t dropped = 0;
        // N - 1 leaves out the literal's own terminator.
        cp1250::Utf8ToCp1250(std::string_view(utf8, N - 1), bytes, &dropped);
        // A throw reached during consteval evaluation is not a constant expression, so a character
        // that cannot be converted becomes a compile error rather than a run-time one.
        if (dropped != 0) throw "text not representable in Windows-1250";
    }
};

// Each distinct literal instantiates one template parameter object with static storage, so the
// pointer stays valid for the whole program and can sit in a constexpr table.
template <Cp1250Literal T>
constexpr const char* W1250 = T.bytes;

// Texts longer than 511 bytes are cut to fit.
constexpr size_t kBufferSize = 512;

const char* CopyUiText(uint32_t id, char (&buffer)[kBufferSize]) {
    for (const UiTextRow& row : UiTextTable) {
        if (row.id != id) continue;
        std::strncpy(buffer, row.text, kBufferSize - 1);
        // strncpy writes no terminator when the text fills all 511 bytes, so one is set by hand.
        buffer[kBufferSize - 1] = '\0';
        return buffer;
    }
    return "";
}

} // namespace

// Lookups go by the id field, not by position, with a linear scan of all 94 rows.
constexpr UiTextRow UiTextTable[UI_TEXT_COUNT] = {
        {1, W1250<"Błąd inicjalizacji biblioteki DirectDraw.">},
        {2, W1250<"Błąd. Tryb graficzny 640x480 niedostępny.">},
        {3, W1250<"Błąd inicjalizacji trybu graficznego.">},
        {4, W1250<"Błąd inicjalizacji pamięci Video.">},
        {5, W1250<"Błąd ładowania grafiki.">},
        {6, W1250<"Błąd alokacji pamięci. Brak pamięci aby uruchomić program.">},
        {7, W1250<"Błąd inicjalizacji biblioteki DirectInput.">},
        {8, W1250<"Błąd inicjalizacji biblioteki DirectSound.">},
        {9, W1250<"Błąd inicjalizacji grafiki.">},
        {10, W1250<"Błąd inicjalizacji grafiki. Plik P_GAME.BMB uszkodzony.">},
        {11, W1250<"Błąd inicjalizacji grafiki.">},
        {12, W1250<"Błąd inicjalizacji grafiki.">},
        {13, W1250<"Nieznany błąd">},
        {14, W1250<"Błąd inicjalizacji clipper'a.">},
        {15, W1250<"Nie można przełączyć gry do trybu okienkowego.">},
        {16, W1250<"Naciśnij klawisz Enter aby kontynuować.">},
        {17, W1250<"Błąd">},
        {18, W1250<"Przerwa">},
        {19, W1250<"Błąd">},
        {20, W1250<"Konsola">},
        {21, W1250<"Konsloa">},
        {22, W1250<"Błąd odczytu drzewa BSP.">},
        {23, W1250<"Uruchomienie Symulacji">},
        {24, W1250<"Konfiguracja">},
        {25, W1250<"O Autorach">},
        {26, W1250<"Koniec">},
        {27, W1250<"Uruchomienie Gry">},
        {28, W1250<"Wczytanie Gry">},
        {29, W1250<"Wyniki">},
        {30, W1250<"Czy jesteś pewny?">},
        {31, W1250<"Tak">},
        {32, W1250<"Nie">},
        {33, W1250<"">},
        {34, W1250<"">},
        {35, W1250<"Copyright (C) Tessaron. Wszelkie prawa zastrzeżone.">},
        {36, W1250<"Kraków, 1999">},
        {37, W1250<"http://www.tessaron.example">},
        {38, W1250<"">},
        {39, W1250<"Menu główne">},
        {40, W1250<"Sterowanie">},
        {41, W1250<"Video">},
        {42, W1250<"Renderer">},
        {43, W1250<"Dźwięk">},
        {44, W1250<"Mysz">},
        {45, W1250<"Tryby pełnoekranowe:">},
        {46, W1250<"Tryby w okienku:">},
        {47, W1250<"Tryb z 3 buforami ekranu: Nie">},
        {48, W1250<"Tryb z 3 buforami ekranu: Tak">},
        {49, W1250<"Tryb z soft buforem: Nie">},
        {50, W1250<"Tryb z soft buforem: Tak">},
        {51, W1250<"Menu kofiguracji">},
        {52, W1250<"Głośność muzyki CD:">},
        {53, W1250<"Muzyka z CD: Wyłączona">},
        {54, W1250<"Muzyka z CD: Włączona">},
        {55, W1250<"Głośność efektów:">},
        {56, W1250<"Korzystaj z ZOR 3D Sound">},
        {57, W1250<"Korzystaj z Microsoft 3D Sound">},
        {58, W1250<"Częstotliwość dźwięku">},
        {59, W1250<"11KHz">},
        {60, W1250<"22KHz">},
        {61, W1250<"44KHz">},
        {62, W1250<"Prędkość myszy:">},
        {63, W1250<"Odwróć przyciski myszy: Nie">},
        {64, W1250<"Odwróć przyciski myszy: Tak">},
        {65, W1250<"Do przodu">},
        {66, W1250<"Do tyłu">},
        {67, W1250<"Obrót w lewo">},
        {68, W1250<"Obrót w prawo">},
        {69, W1250<"Przesunięcie w lewo">},
        {70, W1250<"Przesunięcie w prawo">},
        {71, W1250<"Patrz w górę">},
        {72, W1250<"Patrz w dół">},
        {73, W1250<"Wycentrowanie widoku">},
        {74, W1250<"Rozglądanie się myszą">},
        {75, W1250<"Płyń w górę">},
        {76, W1250<"Płyń w dół">},
        {77, W1250<"Atak">},
        {78, W1250<"Zmian broni">},
        {79, W1250<"Skok">},
        {80, W1250<"Pokaż konsolę">},
        {81, W1250<"Użyj myszy do sterowania: Nie">},
        {82, W1250<"Użyj myszy do sterowania: Tak">},
        {83, W1250<"Zamień kierunki myszy góra/dół: Nie">},
        {84, W1250<"Zamień kierunki myszy góra/dół: Tak">},
        {85, W1250<"Ustaw domyślne wartości">},
        {86, W1250<"Tryb pracy renderer'a:">},
        {87, W1250<"Renderer programowy">},
        {88, W1250<"Renderer OpenGL">},
        {89, W1250<"Renderer 3DFx Glide">},
        {90, W1250<"MIN  Rozmiar ekranu  MAX">},
        {91, W1250<"Fizyka postaci">},
        {92, W1250<"Fizyka kamery">},
        {93, W1250<"Gracz">},
        {94, W1250<"Wybierz model:">},
};
// The declared count is the one the table must have; a row left out would
// be zero-filled without a word.
static_assert(UiTextTable[UI_TEXT_COUNT - 1].id != 0, "a text row is missing");

const char* const gUsageTitle = W1250<"ZOR Presentation Engine - prezentacja 3D firmy Tessaron">;

// Two calls in a row return the same pointer: after GetUiText(17) and then GetUiText(18), both
// pointers hold the text of 18.
const char* GetUiText(uint32_t id) {
    static char buffer[kBufferSize];
    return CopyUiText(id, buffer);
}

// Its separate buffer lets one text from each getter be held at once.
const char* GetUiText2(uint32_t id) {
    static char buffer[kBufferSize];
    return CopyUiText(id, buffer);
}
