#include "X86View.h"

#include "AnsiText.h"
#include "DrivePath.h"
#include "ProcessControl.h"
#include "TextRules.h"
#include "modGenDec.h"

#include <windows.h>
#include <shlobj.h>

namespace X86View {

namespace {

constexpr std::string_view kSystem32 = "System32";
constexpr std::string_view kSysnative = "Sysnative";
constexpr std::string_view kLastGood = "lastgood";
// Written before a place that no name of a 32-bit program leads to: the place itself.
constexpr std::string_view kPlaceMarker = "[place]";

struct SystemFolders {
    std::string windows; // the Windows folder
    std::string native;  // the system's own system folder ("System32")
    std::string x86;     // the x86 system folder ("SysWOW64"); empty unless redirected
    std::string x86Name; // the x86 system folder's own name
};

std::string WithoutTrailingBackslash(std::string path) {
    while (!path.empty() && path.back() == '\\')
        path.pop_back();
    return path;
}

// Asked only of a 64-bit system: older systems have no x86 folders.
std::string X86SystemFolder() {
    wchar_t buffer[MAX_PATH] = {};
    if (!SHGetSpecialFolderPathW(nullptr, buffer, CSIDL_SYSTEMX86, FALSE))
        return {};
    return WithoutTrailingBackslash(WideToUtf8(buffer));
}

// Looked up once: every definition and safety line is translated at every load.
const SystemFolders& Folders() {
    static const SystemFolders folders = [] {
        SystemFolders found;
        wchar_t buffer[MAX_PATH] = {};
        const UINT length = GetSystemDirectoryW(buffer, MAX_PATH);
        if (length > 0 && length < MAX_PATH)
            found.native = WithoutTrailingBackslash(WideToUtf8(std::wstring_view(buffer, length)));
        const size_t slash = found.native.rfind('\\');
        if (slash != std::string::npos)
            found.windows = found.native.substr(0, slash);
        if (ProcessIs64Bit() && !found.windows.empty())
            found.x86 = X86SystemFolder();
        found.x86Name = found.x86.substr(found.x86.rfind('\\') + 1);
        return found;
    }();
    return folders;
}

// True when `path` starts with the folder `name` (one part or more): the name, then the end or
// a "\"; without regard to case.
bool StartsWithPart(std::string_view path, std::string_view name) {
    return TextRules::StartsWith(path, name, TextRules::Compare::Text) &&
           (path.size() == name.size() || path[name.size()] == '\\');
}

// The folders below System32 that the redirection leaves alone: they hold what both kinds of
// program share. `below` is the path after "System32\".
bool IsExempt(std::string_view below) {
    for (const char* exempt : {"catroot", "catroot2", "drivers\\etc", "logfiles", "spool"})
        if (StartsWithPart(below, exempt))
            return true;
    if (!StartsWithPart(below, "driverstore"))
        return false;
    // Before Windows 7 the driver store was redirected with the rest.
    const ProcessControl::WindowsVersion version = ProcessControl::SystemVersion();
    return version.Major > 6 || (version.Major == 6 && version.Minor >= 1);
}

// Where the path leads below the Windows folder: the offset of the part after "<windows>\", or
// npos for a path elsewhere (or when nothing is redirected in this process).
size_t BelowWindows(std::string_view path, const SystemFolders& folders) {
    if (folders.x86.empty() ||
        !TextRules::StartsWith(path, folders.windows, TextRules::Compare::Text) ||
        path.size() <= folders.windows.size() + 1 || path[folders.windows.size()] != '\\')
        return std::string::npos;
    return folders.windows.size() + 1;
}

// True for a path into System32 that leads a 32-bit program into SysWOW64.
bool IntoRedirectedSystemFolder(std::string_view rest) {
    return StartsWithPart(rest, kSystem32) &&
           (rest.size() == kSystem32.size() || !IsExempt(rest.substr(kSystem32.size() + 1)));
}

// The redirection a 32-bit program's path (in its one form) underwent, applied in place.
void Redirect(std::string& path) {
    const SystemFolders& folders = Folders();
    const size_t at = BelowWindows(path, folders);
    if (at == std::string::npos)
        return;
    const std::string_view rest = std::string_view(path).substr(at);
    const size_t lastGoodSystem = kLastGood.size() + 1;
    if (IntoRedirectedSystemFolder(rest))
        path.replace(0, at + kSystem32.size(), folders.x86);
    else if (StartsWithPart(rest, kSysnative))
        path.replace(0, at + kSysnative.size(), folders.native);
    else if (rest.size() > lastGoodSystem && StartsWithPart(rest, kLastGood) &&
             StartsWithPart(rest.substr(lastGoodSystem), kSystem32))
        path.replace(at + lastGoodSystem, kSystem32.size(), folders.x86Name);
    else if (TextRules::EqualsNoCase(rest, "regedit.exe"))
        path.insert(at, folders.x86Name + "\\");
}

} // namespace

bool ProcessIs64Bit() {
    return sizeof(void*) == 8;
}

int FolderCsidl(int csidl) {
    if (!ProcessIs64Bit())
        return csidl;
    switch (csidl) {
    case CSIDL_PROGRAM_FILES:
        return CSIDL_PROGRAM_FILESX86;
    case CSIDL_PROGRAM_FILES_COMMON:
        return CSIDL_PROGRAM_FILES_COMMONX86;
    default:
        return csidl;
    }
}

std::string NativeSystemFolder() {
    return Folders().native;
}

bool TranslatePath(std::string& path, std::string_view fileName, std::string* missingToken) {
    std::string localToken;
    std::string& missing = missingToken ? *missingToken : localToken;
    const bool place = TextRules::StartsWith(path, kPlaceMarker, TextRules::Compare::Text);
    if (place)
        path.erase(0, kPlaceMarker.size());
    modGenDec::ExpandPathMacros(path, &missing);
    if (!fileName.empty()) {
        if (!path.empty())
            path += '\\';
        path += fileName;
    }
    // The system reads the path in this form before it redirects it.
    if (!DrivePath::OneForm(path))
        return false;
    // Without its folder the rest of the path leads nowhere a 32-bit program went.
    if (!missing.empty())
        return false;
    if (!place)
        Redirect(path);
    return true;
}

std::string NameOfPlace(const std::string& place) {
    std::string form = place;
    if (!DrivePath::OneForm(form))
        return place;
    std::string reached = form;
    Redirect(reached);
    if (reached == form)
        return form;
    const SystemFolders& folders = Folders();
    const size_t at = BelowWindows(form, folders);
    if (IntoRedirectedSystemFolder(std::string_view(form).substr(at)))
        return folders.windows + "\\" + std::string(kSysnative) +
               form.substr(at + kSystem32.size());
    // The native "regedit.exe" and "lastgood\System32": a 32-bit program's names of them lead
    // to its own copies.
    return std::string(kPlaceMarker) + form;
}

} // namespace X86View
