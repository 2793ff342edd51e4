/*
 * Reads marked-up text with one routine that runs in two modes. Mode 0 breaks the words into
 * TextLine records (start, end, height, slack, gaps); mode 1 walks the same text again and draws
 * each word where its recorded line puts it. Commands push the values they replace onto styleStack
 * and \end restores them; fonts opened along the way go into fontList so Clear can unload them.
 * LayOut saves the widget's StyleState and the server's text state around each pass, so both
 * passes start from the same base style. Draw runs the layout first whenever laidOut is 0.
 */
#include "widgets/RichTextWidget.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "core/MessageQueue.h"
#include "core/Report.h"
#include "core/StrDup.h"
#include "gfx2d/GraphicServer.h"
#include "os/WindowMessage.h"

namespace {

// The values are indices into kAttributes, which FindAttribute returns directly, so the two lists
// must keep the same order.
enum Attribute : int32_t {
    A_COLOR,
    A_RGB,
    A_FONT,
    A_LINE_SPACING,
    A_FONT_SPACING,
    A_BACK_COLOR,
    A_BACK_RGB,
    A_UNDERLINE,
    A_ALLIGN,
    A_NONE = -1
};

struct AttributeName {
    const char* name;
    bool fullLengthOnly;
};
// Matching ignores case. Entries marked true need the whole name; the rest accept any prefix, and
// the first match in this order wins. So "c" is color, "f" is font_spacing, "line" is
// line_spacing, and an empty token is color.
const AttributeName kAttributes[] = {{"color", false},        {"rgb", false},          {"font", true},
                                     {"line_spacing", false}, {"font_spacing", false}, {"back_color", true},
                                     {"back_rgb", true},      {"underline", false},    {"allign", false}};

struct ColorName {
    const char* name;
    Rgb color;
};
// Blue, green, red.
const ColorName kColors[] = {
        {"white", {255, 255, 255}}, {"lightGrey", {192, 192, 192}}, {"grey", {128, 128, 128}},
        {"darkGrey", {64, 64, 64}}, {"black", {0, 0, 0}},           {"lightRed", {128, 128, 55}},
        {"red", {0, 0, 255}},       {"darkRed", {0, 0, 128}},       {"lightGreen", {128, 255, 128}},
        {"green", {0, 255, 0}},     {"darkGreen", {0, 128, 0}},     {"lightBlue", {255, 128, 128}},
        {"blue", {255, 0, 0}},      {"darkBlue", {128, 0, 0}},
};

// Parallel to kAlignmentValues, and both spellings of centre give 2. A case-sensitive prefix is
// enough, so "c" is centre and an empty token is left.
const char* const kAlignments[] = {"left", "right", "centre", "center", "justified"};
const int32_t kAlignmentValues[] = {0, 1, 2, 2, 3};

constexpr size_t kMaxFontName = 31;
// Room for a sign and ten digits, which is enough for any int32 value.
constexpr size_t kMaxNumber = 11;

bool IsBlankChar(char c) { return IsBlank(uint8_t(c)) != 0; }
// A token stops at the end of the text, a blank, a comma or a closing parenthesis; the stop
// character is left unread.
bool EndsToken(char c) { return c == 0 || IsBlankChar(c) || c == ',' || c == ')'; }

// Pack puts red, green and blue in bits 16, 8 and 0. Unpack fills the Rgb's members in declaration
// order, starting from the lowest byte.
int32_t Pack(Rgb c) { return int32_t(c.red) << 16 | int32_t(c.green) << 8 | c.blue; }
Rgb Unpack(int32_t v) { return Rgb{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16)}; }

struct Token {
    const char* s;
    size_t n;
};

// A token longer than the name never matches; an empty token matches every name.
bool TokenIsPrefix(const Token& t, const char* name, bool caseless) {
    if (t.n > strlen(name)) return false;
    return caseless ? strncasecmp(t.s, name, t.n) == 0 : strncmp(t.s, name, t.n) == 0;
}

int32_t FindAttribute(const Token& t) {
    for (int32_t i = 0; i < int32_t(std::size(kAttributes)); ++i) {
        const AttributeName& a = kAttributes[i];
        if (a.fullLengthOnly && t.n != strlen(a.name)) continue;
        if (TokenIsPrefix(t, a.name, true)) return i;
    }
    return A_NONE;
}

// Accepts an optional sign followed by at least one digit and nothing else, so "-" and "12a" fail.
// strtol's errno and the range test together reject values outside int32, such as "+2147483648".
bool ParseNumber(const Token& t, int32_t* out) {
    if (t.n == 0 || t.n > kMaxNumber) return false;
    char buf[kMaxNumber + 1];
    memcpy(buf, t.s, t.n);
    buf[t.n] = 0;
    size_t i = (buf[0] == '+' || buf[0] == '-') ? 1 : 0;
    if (i == t.n) return false;
    for (; i < t.n; ++i)
        if (buf[i] < '0' || buf[i] > '9') return false;
    errno = 0;
    const long v = strtol(buf, nullptr, 10);
    if (errno || v < INT32_MIN || v > INT32_MAX) return false;
    *out = int32_t(v);
    return true;
}

bool ParseColorNumber(const Token& t, uint8_t* out) {
    int32_t v = 0;
    if (!ParseNumber(t, &v)) return false;
    *out = uint8_t(std::clamp(v, 0, 255));
    return true;
}

bool ParseColorName(const Token& t, Rgb* out) {
    for (const ColorName& c : kColors)
        if (t.n == strlen(c.name) && strncasecmp(t.s, c.name, t.n) == 0) {
            *out = c.color;
            return true;
        }
    return false;
}

} // namespace

// One run of the reading routine: the reading position, the command parser
// and the per-line state of the pass.
class RichTextWidget::Pass {
public:
    Pass(RichTextWidget& w, int mode) : w_(w), mode_(mode), p_(w.text) {}
    ~Pass() {
        // Every font leaves the pass with the colour it had before it.
        for (auto it = touched_.rbegin(); it != touched_.rend(); ++it)
            GraphicServer::SetFontColor(it->second, it->first);
    }
    int Run();

private:
    StyleState& S() { return w_.style; }
    // Records a font's colour only the first time the pass changes it, so the destructor restores
    // the original colour rather than an intermediate one. Fonts 0 and below are ignored.
    void SetFontColor(Rgb c, int32_t font) {
        if (font <= 0) return;
        bool seen = false;
        for (const auto& t : touched_) seen = seen || t.first == font;
        if (!seen) touched_.push_back({font, GraphicServer::GetFontColor(font)});
        GraphicServer::SetFontColor(c, font);
    }
    // Loads each font once per layout and lists it only when LoadFont succeeds, so Clear unloads
    // only what was loaded.
    void RecordFont(int32_t font) {
        if (font <= 0) return;
        if (std::find(w_.fontList.begin(), w_.fontList.end(), font) != w_.fontList.end()) return;
        if (GraphicServer::LoadFont(font)) w_.fontList.push_back(font);
    }
    void SkipBlanks() {
        while (*p_ && IsBlankChar(*p_)) ++p_;
    }
    Token ReadToken() {
        const char* s = p_;
        while (!EndsToken(*p_)) ++p_;
        return Token{s, size_t(p_ - s)};
    }
    // Blanks, ",", blanks and a token; false (position at the error) when
    // there is no comma.
    bool NextArgument(Token* t) {
        SkipBlanks();
        if (*p_ != ',') return false;
        ++p_;
        SkipBlanks();
        *t = ReadToken();
        return true;
    }
    // Consumes the ')' that ends a command. On false, p_ is left at whatever character was found
    // instead.
    bool Close() {
        SkipBlanks();
        if (*p_ != ')') return false;
        ++p_;
        return true;
    }
    // Unused saved slots stay zero; callers pass at most four values.
    void Push(int32_t code, std::initializer_list<int32_t> saved) {
        StyleNode n{code, {0, 0, 0, 0, 0}};
        size_t i = 0;
        for (int32_t v : saved) n.saved[i++] = v;
        w_.styleStack.push_back(n);
    }
    // The command at the backslash at p_; afterwards p_ is where reading
    // goes on (at the error for a command that does not parse).
    void Command();
    bool Begin();
    bool End();
    void FinishLine();
    void Word(bool glued);

    RichTextWidget& w_;
    int mode_;
    const char* p_;
    std::vector<std::pair<int32_t, Rgb>> touched_;
    bool stop_ = false;
    // Layout pass.
    int32_t X = 0, H = 0, n = 0;
    bool first = true;
    // Draw pass.
    size_t line_ = 0;
    int32_t Y = 0, k = 0, gapsPassed = 0, prevTarget = 0;
    bool prevBack = false, prevUnder = false;
    int32_t prevRight_ = 0;
};

// Only "\begin(" and "\end(" are commands, in any case. Their result is ignored, so after a failed
// parse reading goes on as ordinary text from where parsing stopped. Any other backslash is
// skipped and what follows is read as words.
void RichTextWidget::Pass::Command() {
    const char* after = p_ + 1;
    if (strncasecmp(after, "begin(", 6) == 0) {
        p_ = after + 6;
        Begin();
    } else if (strncasecmp(after, "end(", 4) == 0) {
        p_ = after + 4;
        End();
    } else {
        p_ = after; // the backslash is dropped
    }
}

// Every argument is parsed before anything is pushed, so a command that fails there changes
// nothing. The closing ')' is checked last, after the change is made, so a command missing only
// its ')' still takes effect.
bool RichTextWidget::Pass::Begin() {
    StyleState& s = S();
    SkipBlanks();
    const int32_t attr = FindAttribute(ReadToken());
    Token t{};
    switch (attr) {
        case A_COLOR:
        case A_RGB: {
            Rgb c{};
            if (attr == A_COLOR) {
                if (!NextArgument(&t) || !ParseColorName(t, &c)) return false;
            } else {
                if (!NextArgument(&t) || !ParseColorNumber(t, &c.red)) return false;
                if (!NextArgument(&t) || !ParseColorNumber(t, &c.green)) return false;
                if (!NextArgument(&t) || !ParseColorNumber(t, &c.blue)) return false;
            }
            // Saves the colour and the font current now, and End gives that font this colour back.
            // Both color and rgb push code A_COLOR, so either one is ended with \end(color).
            Push(A_COLOR, {Pack(s.color), s.font});
            s.color = c;
            // Font colours change only in the draw pass; the layout pass needs just the style
            // value.
            if (mode_ == 1) SetFontColor(c, GraphicServer::GetCurrentFont());
            break;
        }
        case A_LINE_SPACING:
        case A_FONT_SPACING: {
            int32_t v = 0;
            if (!NextArgument(&t) || !ParseNumber(t, &v)) return false;
            int32_t& field = attr == A_LINE_SPACING ? s.lineSpacing : s.letterSpacing;
            Push(attr, {field});
            field = v;
            // Letter spacing changes text widths, so it is applied in both passes to keep the
            // layout and the drawing in step.
            if (attr == A_FONT_SPACING) GraphicServer::SetLetterSpacing(v);
            break;
        }
        case A_BACK_COLOR:
        case A_BACK_RGB: {
            Rgb c{};
            int32_t unused = 0;
            if (attr == A_BACK_COLOR) {
                if (!NextArgument(&t) || !ParseColorName(t, &c)) return false;
            } else {
                if (!NextArgument(&t) || !ParseColorNumber(t, &c.red)) return false;
                if (!NextArgument(&t) || !ParseColorNumber(t, &c.green)) return false;
                if (!NextArgument(&t) || !ParseColorNumber(t, &c.blue)) return false;
            }
            if (!NextArgument(&t) || !ParseNumber(t, &unused)) return false;
            // Both forms are saved under A_BACK_COLOR, so either one is ended with
            // \end(back_color).
            Push(A_BACK_COLOR, {Pack(s.backColor), s.backAlpha});
            s.backColor = c;
            // A positive alpha makes Word fill the background behind each word.
            s.backAlpha = 255;
            break;
        }
        case A_FONT: {
            // Font names are 1 to 31 characters long, and a name the server does not find fails
            // the command.
            if (!NextArgument(&t) || t.n == 0 || t.n > kMaxFontName) return false;
            char name[kMaxFontName + 1];
            memcpy(name, t.s, t.n);
            name[t.n] = 0;
            const int32_t f = GraphicServer::FindFont(name);
            if (f <= 0) return false;
            // Saves the previous font and shadow font, plus f's current colour and f itself. This
            // lets End reselect the old font and also undo the colour given to f here.
            Push(A_FONT, {s.font, s.shadowFont, Pack(GraphicServer::GetFontColor(f)), f});
            s.font = f;
            s.shadowFont = GraphicServer::SelectFontGetShadow(f);
            RecordFont(f);
            RecordFont(s.shadowFont);
            GraphicServer::SelectFont(f);
            SetFontColor(s.color, f);
            break;
        }
        case A_UNDERLINE: {
            int32_t offset = 0, thickness = 0;
            if (!NextArgument(&t) || !ParseNumber(t, &offset)) return false;
            if (!NextArgument(&t) || !ParseNumber(t, &thickness)) return false;
            Push(A_UNDERLINE, {s.underlineOffset, s.underlineThickness});
            s.underline = 1;
            s.underlineOffset = offset;
            // Thickness is the number of one-pixel lines drawn, held to 0..64.
            s.underlineThickness = std::clamp(thickness, 0, 64);
            break;
        }
        case A_ALLIGN: {
            if (!NextArgument(&t)) return false;
            int32_t found = -1;
            // The first prefix match wins, in the order of kAlignments.
            for (size_t i = 0; i < std::size(kAlignments) && found < 0; ++i)
                if (TokenIsPrefix(t, kAlignments[i], false)) found = kAlignmentValues[i];
            if (found < 0) return false;
            Push(A_ALLIGN, {s.alignment});
            s.alignment = found;
            break;
        }
        default:
            return false;
    }
    return Close();
}

// Ends the newest open command with this attribute, even when newer commands of other attributes
// are still open; those stay in effect. For example, \begin(color, red) \begin(font, x)
// \end(color) restores the colour and keeps font x.
bool RichTextWidget::Pass::End() {
    StyleState& s = S();
    SkipBlanks();
    const int32_t attr = FindAttribute(ReadToken());
    if (attr == A_NONE) return false;
    auto& stack = w_.styleStack;
    auto it = std::find_if(stack.rbegin(), stack.rend(), [&](const StyleNode& n) { return n.code == attr; });
    if (it == stack.rend()) return false;
    const StyleNode node = *it;
    // Converts the reverse iterator into a forward one pointing at the same node before erasing
    // it.
    stack.erase(std::next(it).base());
    switch (attr) {
        case A_COLOR:
            s.color = Unpack(node.saved[0]);
            if (mode_ == 1) SetFontColor(s.color, node.saved[1]);
            break;
        case A_LINE_SPACING:
            s.lineSpacing = node.saved[0];
            break;
        case A_FONT_SPACING:
            s.letterSpacing = node.saved[0];
            GraphicServer::SetLetterSpacing(s.letterSpacing);
            break;
        case A_BACK_COLOR:
            s.backColor = Unpack(node.saved[0]);
            s.backAlpha = node.saved[1];
            break;
        case A_FONT:
            // First gives the font leaving use the colour it had before its \begin. Then it
            // reselects the previous font and gives that font the current text colour.
            SetFontColor(Unpack(node.saved[2]), node.saved[3]);
            s.font = node.saved[0];
            s.shadowFont = node.saved[1];
            GraphicServer::SelectFont(s.font);
            SetFontColor(s.color, s.font);
            break;
        case A_UNDERLINE:
            s.underline = 0;
            s.underlineOffset = node.saved[0];
            s.underlineThickness = node.saved[1];
            break;
        case A_ALLIGN:
            s.alignment = node.saved[0];
            break;
        default:
            break;
    }
    return Close();
}

// Closes the current line at p_ and opens the next one. H is at least the height of a blank, so an
// empty line made by two line feeds still has height. The next line's top is this line's top plus
// H plus the line spacing in force now.
void RichTextWidget::Pass::FinishLine() {
    int32_t bw = 0, bh = 0;
    GraphicServer::MeasureChar(' ', &bw, &bh);
    H = std::max(H, bh);
    TextLine& line = w_.lines.back();
    line.height = H;
    line.end = p_;
    line.gaps = n - 1;
    line.slack = (w_.textRect.right - w_.textRect.left) - X;
    // After kMaxLines lines the pass stops; the report is made only when text remains.
    if (int(w_.lines.size()) >= kMaxLines) {
        if (*p_) Report("[RichText] text needs more than %d lines; the rest is dropped", kMaxLines);
        stop_ = true;
        return;
    }
    TextLine next;
    next.y = line.y + S().lineSpacing + H;
    next.start = p_;
    w_.lines.push_back(next);
    X = 0;
    n = 0;
    H = 0;
    first = true;
}

// A word runs until a blank, a '~' or the end. A glued word, one written after '~', takes no blank
// before it. A backslash inside a word is part of the word, since commands are recognised only
// where a word starts.
void RichTextWidget::Pass::Word(bool glued) {
    const char* start = p_;
    while (*p_ && !IsBlankChar(*p_) && *p_ != '~') ++p_;
    const int32_t len = int32_t(p_ - start);
    if (len == 0) return;
    const bool blankFollows = IsBlankChar(*p_);
    int32_t w = 0, h = 0, blank = 0;
    GraphicServer::MeasureText(start, &w, &h, len);
    GraphicServer::MeasureChar(' ', &blank, nullptr);
    const Rect& box = w_.textRect;
    if (mode_ == 0) {
        H = std::max(H, h);
        // The blank before a word counts toward its width, except for the first word on a line and
        // for a glued word.
        if (n > 0 && !glued) w += blank;
        const int32_t W = box.right - box.left;
        // The first word on a line is always placed, so a word wider than the box gets a line of
        // its own. Otherwise, a word that does not fit strictly inside the remaining width breaks
        // the line: with box 100, X 90 and w 10, the line breaks. p_ goes back to the word so it
        // is read again as the first word of the next line.
        if (!first && w >= W - X) {
            p_ = start;
            FinishLine();
            return;
        }
        if (blankFollows) ++n;
        first = false;
        X += w;
        return;
    }
    // Draw pass: move on to the line this word belongs to.
    auto& lines = w_.lines;
    // Each word is matched to a line by the text position where that line ended in the layout
    // pass. A line with no recorded end takes all remaining words.
    while (lines[line_].end && start >= lines[line_].end) {
        if (line_ + 1 >= lines.size()) { // past the last recorded line
            stop_ = true;
            return;
        }
        ++line_;
        Y = box.top + lines[line_].y;
        X = 0;
        k = 0;
        // Stops as soon as a line's top is below the box.
        if (Y > box.bottom) {
            stop_ = true;
            return;
        }
    }
    const TextLine& line = lines[line_];
    const StyleState& s = S();
    // Centres the word vertically within its line: line height 20 and word height 14 give y = Y +
    // 3.
    const int32_t y = Y + (line.height - h) / 2;
    if (k == 0) {
        // The first word of a line starts after the alignment offset: all of the slack for right,
        // half of it for centre, none otherwise.
        X = s.alignment == 1 ? line.slack : s.alignment == 2 ? line.slack / 2 : 0;
        gapsPassed = 0;
        prevTarget = 0;
        prevBack = prevUnder = false;
    } else if (!glued) {
        X += blank;
        ++gapsPassed;
        if (s.alignment == 3 && line.gaps > 0) {
            // Justified lines share the slack over the gaps through a cumulative target, so
            // rounding errors never add up. Slack 10 over 3 gaps gives targets 3, 6 and 10, which
            // means steps of 3, 3 and 4.
            const int32_t target = int32_t(int64_t(line.slack) * gapsPassed / line.gaps);
            X += target - prevTarget;
            prevTarget = target;
        }
    }
    const int32_t left = box.left + X;
    const int32_t right = left + w;
    if (s.backAlpha > 0) {
        GraphicServer::SetDrawColor(s.backColor);
        // When the previous word on this line also had a background, the fill starts at that
        // word's right edge, so the blank between them is covered too. Underlining below works the
        // same way.
        GraphicServer::FillRectCurrent(prevBack ? prevRight_ : left, y, right, y + h);
    }
    if (s.underline) {
        GraphicServer::SetDrawColor(s.color);
        for (int32_t i = 0; i < s.underlineThickness; ++i)
            GraphicServer::DrawHLineCurrent(prevUnder ? prevRight_ : left, y + h + s.underlineOffset + i, right);
    }
    prevBack = s.backAlpha > 0;
    prevUnder = s.underline != 0;
    prevRight_ = right;
    GraphicServer::DrawText(start, left, y, len);
    ++k;
    X += w;
}

int RichTextWidget::Pass::Run() {
    // Null text runs nothing and returns 0.
    if (!p_) return 0;
    if (mode_ == 0) {
        w_.lines.clear();
        TextLine l0;
        l0.start = p_;
        w_.lines.push_back(l0);
    } else {
        if (w_.lines.empty()) return 0;
        Y = w_.textRect.top + w_.lines[0].y;
        // When the first line already lies below the box, nothing is drawn, but the pass still
        // counts as done.
        if (Y > w_.textRect.bottom) return 1;
    }
    while (*p_ && !stop_) {
        bool lineFeed = false;
        for (; *p_ && IsBlankChar(*p_); ++p_)
            if (*p_ == '\n') lineFeed = true;
        if (lineFeed && mode_ == 0) {
            FinishLine();
            continue;
        }
        if (!*p_) break;
        if (*p_ == '\\') {
            // A doubled backslash writes one backslash: the first is skipped and the word starts
            // at the second.
            if (p_[1] == '\\') {
                ++p_; // one literal backslash starts the word
                Word(false);
            } else {
                Command();
            }
            continue;
        }
        const bool glued = *p_ == '~';
        if (glued) ++p_;
        Word(glued);
    }
    // Closes the last line. After kMaxLines, that line was already closed.
    if (mode_ == 0 && !stop_) FinishLine();
    if (mode_ == 0) w_.laidOut = 1;
    return 1;
}

RichTextWidget::RichTextWidget() = default;

RichTextWidget::~RichTextWidget() {
    Clear();
    delete[] text;
}

void RichTextWidget::Init(const Rect* r) {
    SetType(WT_RICH_TEXT);
    if (r) rect = *r;
    size = Size{rect.right - rect.left, rect.bottom - rect.top};
    GetScreenRect(&textRect);
}

// Only the first argument is used. Changing the base font unloads the pass fonts, drops the lines
// and forces a new layout.
int RichTextWidget::SetFont(int32_t font, int32_t, int32_t, int32_t) {
    Clear();
    laidOut = 0;
    style.font = font;
    return 0;
}

// The widget keeps its own copy of the text. Null leaves no text, and both passes then return 0.
int RichTextWidget::SetText(const char* newText) {
    Clear();
    delete[] text;
    text = nullptr;
    if (newText) {
        const size_t n = strlen(newText);
        text = new char[n + 1];
        memcpy(text, newText, n + 1);
    }
    laidOut = 0;
    return 1;
}

void RichTextWidget::Clear() {
    for (int32_t f : fontList) GraphicServer::UnloadFont(f);
    fontList.clear();
    lines.clear();
    styleStack.clear();
}

int RichTextWidget::LayOut(int mode) {
    const StyleState saved = style;
    styleStack.clear();
    // The server's text state starts from the base style and is put back afterwards, so commands
    // in the text do not carry over past the pass.
    GraphicServer::PushTextState(style.font, style.color, style.letterSpacing);
    int result = 0;
    {
        // The pass lives in its own scope so that its destructor restores font colours before
        // PopTextState runs.
        Pass pass(*this, mode);
        result = pass.Run();
    }
    GraphicServer::PopTextState();
    styleStack.clear();
    // Restoring the saved style makes every pass start from the same base style, whatever commands
    // the text left open.
    style = saved;
    return result;
}

int RichTextWidget::Layout() {
    GetScreenRect(&textRect);
    Clear();
    laidOut = 0;
    return LayOut(0);
}

int RichTextWidget::Draw() {
    if (!visible) return 0;
    // The layout runs only when the lines are out of date; the draw pass runs on every Draw.
    if (!laidOut && !Layout()) return 0;
    // Reads the screen rectangle again, so words are drawn where the widget is now.
    GetScreenRect(&textRect);
    LayOut(1);
    return 1;
}

void RichTextWidget::SetFocus(uint32_t flag) {
    focus = flag;
    Invalidate();
}

int RichTextWidget::OnKey(int32_t vk) {
    if (!visible || !laidOut) return 0;
    // The page and line keys are taken; any other key (Left, Right) is not.
    switch (vk) {
        case os::VK_PRIOR:
        case os::VK_NEXT:
        case os::VK_END:
        case os::VK_HOME:
        case os::VK_UP:
        case os::VK_DOWN:
            return 1;
        default:
            return 0;
    }
}

void RichTextWidget::Invalidate() {
    Widget::Invalidate();
    // A visible widget also asks for an urgent redraw through the message queue.
    if (visible) gMessageQueue.PostCode(EV_REDRAW_URGENT);
}
