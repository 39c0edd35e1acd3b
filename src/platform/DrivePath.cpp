#include "DrivePath.h"

#include "TextRules.h"

#include <string_view>
#include <vector>

namespace DrivePath {

namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// The drive path behind a "\\?\" or "\\.\" prefix (either separator), or the text itself.
std::string_view WithoutDevicePrefix(std::string_view path) {
    if (path.size() > 4 && IsSeparator(path[0]) && IsSeparator(path[1]) &&
        (path[2] == '?' || path[2] == '.') && IsSeparator(path[3]))
        return path.substr(4);
    return path;
}

bool IsDrivePath(std::string_view path) {
    const bool letter = path.size() >= 2 &&
                        ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    return letter && path[1] == ':' && (path.size() == 2 || IsSeparator(path[2]));
}

// True for a drive path already in its one form, as most paths the program meets are: no "/",
// no run of "\", no part that is "." or ".." or ends in a dot or a blank.
bool InOneForm(std::string_view path) {
    for (size_t i = 2; i < path.size(); ++i) {
        const char c = path[i];
        if (c == '/' || (c == '\\' && i + 1 < path.size() && path[i + 1] == '\\'))
            return false;
        const bool partEnds = i + 1 == path.size() || path[i + 1] == '\\';
        if (partEnds && (c == '.' || c == ' '))
            return false;
    }
    return true;
}

// Joins the runs of "\" of a text that is no drive path; a leading "\\" (a share or a device)
// stays.
void JoinSeparatorRuns(std::string& text) {
    const size_t start = TextRules::StartsWith(text, "\\\\") ? 2 : 0;
    if (text.find("\\\\", start) == std::string::npos &&
        !(start == 2 && text.size() > 2 && text[2] == '\\'))
        return;
    std::string joined = text.substr(0, start);
    for (size_t i = start; i < text.size(); ++i)
        if (text[i] != '\\' || joined.empty() || joined.back() != '\\')
            joined += text[i];
    text = std::move(joined);
}

} // namespace

bool HasDriveLetter(const std::string& path) {
    std::string_view rest = path;
    if (rest.substr(0, 4) == "\\\\?\\")
        rest.remove_prefix(4);
    if (rest.size() < 2 || rest[1] != ':')
        return false;
    const char letter = rest[0];
    if (!((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z')))
        return false;
    return rest.size() == 2 || rest[2] == '\\';
}

bool OneForm(std::string& path) {
    if (TextRules::HasControlCharacter(path))
        return false;
    const std::string_view drivePath = WithoutDevicePrefix(path);
    if (!IsDrivePath(drivePath)) {
        JoinSeparatorRuns(path);
        return true;
    }
    if (drivePath.size() == path.size() && path.size() > 2 && InOneForm(path))
        return true;
    std::vector<std::string_view> parts;
    size_t from = 2;
    while (from < drivePath.size()) {
        size_t end = from;
        while (end < drivePath.size() && !IsSeparator(drivePath[end]))
            ++end;
        std::string_view part = drivePath.substr(from, end - from);
        from = end + 1;
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
            continue;
        }
        while (!part.empty() && (part.back() == '.' || part.back() == ' '))
            part.remove_suffix(1);
        if (part.empty())
            return false;
        parts.push_back(part);
    }
    std::string form(drivePath.substr(0, 2));
    form += '\\';
    for (size_t i = 0; i < parts.size(); ++i)
        form.append(i == 0 ? "" : "\\").append(parts[i]);
    if (!parts.empty() && IsSeparator(drivePath.back()))
        form += '\\';
    path = std::move(form);
    return true;
}

} // namespace DrivePath
