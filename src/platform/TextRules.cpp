/*
 * Implements the shared text helpers over UTF-8 input. ASCII text takes byte-by-byte fast paths,
 * while case mapping and case-insensitive ordering of other text go through UTF-16 and the Windows
 * calls. Searches in Text mode fold only ASCII letters byte by byte, so Find, Contains, Replace,
 * StartsWith and EndsWith report byte positions valid in the original UTF-8. LineReader keeps a
 * view of the content and a position that each Next call moves one line ahead, and SplitLines
 * simply drains one reader. The settings conversions trim spaces first and fall back to the
 * caller's default on any text strtod cannot consume entirely.
 */
#include "TextRules.h"

#include "AnsiText.h"

#include <windows.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace TextRules {

namespace {

// True when every byte is below 0x80; an empty text counts as ASCII, so it takes the fast paths in
// MapCase and CompareNoCase.
bool IsAscii(std::string_view text) {
    for (unsigned char c : text)
        if (c >= 0x80)
            return false;
    return true;
}

char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
char AsciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Maps a text through CharLowerBuffW / CharUpperBuffW, which know every script's letters.
std::string MapCase(std::string_view text, bool lower) {
    if (IsAscii(text)) {
        std::string result(text);
        for (char& c : result)
            c = lower ? AsciiLower(c) : AsciiUpper(c);
        return result;
    }
    // The UTF-16 buffer is mapped in place over its whole length, then converted back to UTF-8,
    // whose byte count may differ from the input's.
    std::wstring wide = Utf8ToWide(text);
    if (lower)
        CharLowerBuffW(wide.data(), static_cast<DWORD>(wide.size()));
    else
        CharUpperBuffW(wide.data(), static_cast<DWORD>(wide.size()));
    return WideToUtf8(wide);
}

// In Text mode only ASCII letters are folded and any other byte must match exactly; there is no
// bounds check, so callers must ensure pos + find.size() fits in text, as Find, StartsWith and
// EndsWith do.
bool SameAt(std::string_view text, size_t pos, std::string_view find, Compare compare) {
    if (compare == Compare::Binary)
        return text.compare(pos, find.size(), find) == 0;
    for (size_t i = 0; i < find.size(); ++i)
        if (AsciiLower(text[pos + i]) != AsciiLower(find[i]))
            return false;
    return true;
}

} // namespace

std::string LTrim(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

std::string RTrim(std::string_view text) {
    const size_t last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string() : std::string(text.substr(0, last + 1));
}

std::string Trim(std::string_view text) {
    return std::string(TrimmedView(text));
}

// Example: "  ab " gives first 2 and last non-space 3, so the view is substr(2, 2), "ab"; an
// all-space or empty text gives an empty view.
std::string_view TrimmedView(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') + 1 - first);
}

// Only the empty text and exactly one space count; two spaces give false.
bool IsBlank(std::string_view text) {
    return text.empty() || text == " ";
}

// Tabs, CR, LF and NUL all count; bytes of 0x80 and above, as in UTF-8 sequences, never do.
bool HasControlCharacter(std::string_view text) {
    for (unsigned char c : text)
        if (c < 0x20)
            return true;
    return false;
}

// Example: "aé" is 61 C3 A9; A9 matches 10xxxxxx and is skipped, so the count is 2.
size_t CharacterCount(std::string_view text) {
    size_t count = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) // every byte that does not continue a sequence starts one
            ++count;
    return count;
}

// Each step takes one lead byte and then every continuation byte after it, so a character is never
// cut. Example: "aéb" with count 2 ends at byte 3, giving "aé"; a count above the character count
// returns the whole text.
std::string LeftCharacters(std::string_view text, size_t count) {
    size_t end = 0;
    for (size_t characters = 0; end < text.size() && characters < count; ++characters) {
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            ++end;
    }
    return std::string(text.substr(0, end));
}

// Example: "a,,b" on "," gives "a", "", "b", and "a," gives "a", "" because the text after the
// last separator always becomes a piece.
std::vector<std::string> Split(std::string_view text, std::string_view separator) {
    std::vector<std::string> pieces;
    if (text.empty())
        return pieces;
    if (separator.empty()) {
        pieces.emplace_back(text);
        return pieces;
    }
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            pieces.emplace_back(text.substr(start));
            return pieces;
        }
        pieces.emplace_back(text.substr(start, at - start));
        start = at + separator.size();
    }
}

// Example: "a;b;c" with index 1 skips one ';' to start 2, then stops at the next ';', giving "b";
// with no later separator find returns npos and substr takes the rest.
std::string_view Piece(std::string_view text, char separator, size_t index) {
    size_t start = 0;
    for (; index > 0; --index) {
        start = text.find(separator, start);
        if (start == std::string_view::npos)
            return {};
        ++start;
    }
    return text.substr(start, text.find(separator, start) - start);
}

// A start equal to the text's size is still accepted, so an empty find there returns that size.
size_t Find(std::string_view text, std::string_view find, size_t start, Compare compare) {
    if (start > text.size())
        return std::string_view::npos;
    if (find.empty())
        return start;
    if (compare == Compare::Binary)
        return text.find(find, start);
    // Text comparison folds ASCII letters byte by byte; that keeps byte positions valid in UTF-8.
    for (size_t pos = start; pos + find.size() <= text.size(); ++pos)
        if (SameAt(text, pos, find, compare))
            return pos;
    return std::string_view::npos;
}

bool Contains(std::string_view text, std::string_view find, Compare compare) {
    return Find(text, find, 0, compare) != std::string_view::npos;
}

// Example: "aaa" with find "aa" and replacement "b" matches at 0, resumes at 2 where only "a" is
// left, and gives "ba". An empty find returns the text unchanged, since Find would return the same
// start forever.
std::string Replace(std::string_view text, std::string_view find, std::string_view replacement,
                    Compare compare) {
    if (find.empty())
        return std::string(text);
    std::string result;
    result.reserve(text.size());
    size_t start = 0;
    for (;;) {
        const size_t at = Find(text, find, start, compare);
        if (at == std::string_view::npos)
            break;
        result.append(text.substr(start, at - start));
        result.append(replacement);
        start = at + find.size();
    }
    result.append(text.substr(start));
    return result;
}

// ASCII pairs compare by folded bytes, and a shorter prefix sorts first ("ab" before "abc").
// Otherwise both go to UTF-16 and CompareStringOrdinal with case ignored, whose CSTR_ results are
// mapped to -1, 0 or 1.
int CompareNoCase(std::string_view a, std::string_view b) {
    if (IsAscii(a) && IsAscii(b)) {
        const size_t n = a.size() < b.size() ? a.size() : b.size();
        for (size_t i = 0; i < n; ++i) {
            const char x = AsciiLower(a[i]), y = AsciiLower(b[i]);
            if (x != y)
                return x < y ? -1 : 1;
        }
        return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
    }
    const std::wstring wa = Utf8ToWide(a), wb = Utf8ToWide(b);
    const int result = CompareStringOrdinal(wa.data(), static_cast<int>(wa.size()), wb.data(),
                                            static_cast<int>(wb.size()), TRUE);
    return result == CSTR_EQUAL ? 0 : (result == CSTR_LESS_THAN ? -1 : 1);
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return CompareNoCase(a, b) == 0;
}

std::string ToLower(std::string_view text) {
    return MapCase(text, true);
}
std::string ToUpper(std::string_view text) {
    return MapCase(text, false);
}

// ASCII text is lowered in its own buffer; other text is replaced by MapCase's new string.
void ToLowerInPlace(std::string& text) {
    if (!IsAscii(text)) {
        text = MapCase(text, true);
        return;
    }
    for (char& c : text)
        c = AsciiLower(c);
}

// The size check comes first because SameAt does not check bounds.
bool StartsWith(std::string_view text, std::string_view prefix, Compare compare) {
    return text.size() >= prefix.size() && SameAt(text, 0, prefix, compare);
}

bool EndsWith(std::string_view text, std::string_view suffix, Compare compare) {
    return text.size() >= suffix.size() &&
           SameAt(text, text.size() - suffix.size(), suffix, compare);
}

// The reader holds a view, so the content it was built from must outlive it. Example:
// "a\r\nb\rc\nd" gives "a", "b", "c\nd"; "a\r" gives only "a", since a final terminator leaves
// pos_ at the end.
bool LineReader::Next(std::string& line) {
    if (pos_ >= content_.size())
        return false;
    const size_t cr = content_.find('\r', pos_);
    if (cr == std::string_view::npos) {
        line.assign(content_.substr(pos_));
        pos_ = content_.size();
        return true;
    }
    line.assign(content_.substr(pos_, cr - pos_));
    pos_ = cr + 1;
    if (pos_ < content_.size() && content_[pos_] == '\n')
        ++pos_;
    return true;
}

// Each line is copied out of the reused buffer into the vector.
std::vector<std::string> SplitLines(std::string_view content) {
    std::vector<std::string> lines;
    LineReader reader(content);
    std::string line;
    while (reader.Next(line))
        lines.push_back(line);
    return lines;
}

// Any text strtod reads as a double is accepted and then rounded, so "2.5" gives 2 and "3.5" gives
// 4. Trailing characters such as "12abc", an overflow, or a value outside the 32-bit int range
// give the default.
long ToLong(std::string_view text, long defaultValue) {
    const std::string trimmed = Trim(text);
    if (trimmed.empty())
        return defaultValue;
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(trimmed.c_str(), &end);
    // "nan" and "inf" are no numbers a setting holds; strtod reads them all the same.
    if (end != trimmed.c_str() + trimmed.size() || errno == ERANGE || !std::isfinite(value) ||
        value > 2147483647.0 || value < -2147483648.0)
        return defaultValue;
    return RoundHalfEven(value);
}

// The whole trimmed text must be consumed; "1.5x", "nan", "inf" and overflowing values give the
// default.
double ToDouble(std::string_view text, double defaultValue) {
    const std::string trimmed = Trim(text);
    if (trimmed.empty())
        return defaultValue;
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(trimmed.c_str(), &end);
    if (end != trimmed.c_str() + trimmed.size() || errno == ERANGE || !std::isfinite(value))
        return defaultValue;
    return value;
}

// NaN marks a text that did not convert, so "yes", an empty text or "nan" give the default, while
// "0" or "0.0" give false and "-1" gives true.
bool ToBool(std::string_view text, bool defaultValue) {
    const std::string trimmed = Trim(text);
    if (EqualsNoCase(trimmed, "True"))
        return true;
    if (EqualsNoCase(trimmed, "False"))
        return false;
    const double number = ToDouble(trimmed, std::nan(""));
    if (std::isnan(number))
        return defaultValue;
    return number != 0.0;
}

std::string FromBool(bool value) {
    return value ? "True" : "False";
}

// nearbyint follows the current rounding mode, which by default rounds halves to even: 0.5 gives
// 0, 1.5 gives 2.
long RoundHalfEven(double value) {
    return static_cast<long>(std::nearbyint(value));
}

} // namespace TextRules
