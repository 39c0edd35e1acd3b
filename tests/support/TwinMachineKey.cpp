/*
 * Manages one uniquely named registry key, either under HKLM\Software or under HKEY_CLASSES_ROOT,
 * separately in the 32-bit and 64-bit views. Put, Get and Exists open the key in the view the
 * caller passes, building the path with Sub. The key is removed from both views when the object is
 * constructed and again when it is destroyed.
 */
#include "TwinMachineKey.h"

#include "AnsiText.h"

// The tick count keeps a rerun in the same process id apart; Remove clears any leftover key of
// that name before use.
TwinMachineKey::TwinMachineKey(const std::string& prefix, Place place)
    : name_(prefix + "-" + std::to_string(GetCurrentProcessId()) + "-" +
            std::to_string(GetTickCount())),
      place_(place) {
    Remove();
}

TwinMachineKey::~TwinMachineKey() {
    Remove();
}

HKEY TwinMachineKey::Root() const {
    return place_ == Place::Software ? HKEY_LOCAL_MACHINE : HKEY_CLASSES_ROOT;
}

std::string TwinMachineKey::Sub(const std::string& relative) const {
    // Classes has no parent, so the key sits directly below HKEY_CLASSES_ROOT; for example, prefix
    // "t" in ClassIds gives "CLSID\t-<pid>-<tick>", and relative "a" appends "\a".
    const char* parent = place_ == Place::Software   ? "Software\\"
                         : place_ == Place::ClassIds ? "CLSID\\"
                                                     : "";
    return parent + name_ + (relative.empty() ? "" : "\\" + relative);
}

bool TwinMachineKey::Put(REGSAM view, const std::string& relative, const std::string& name,
                         const std::string& text) const {
    HKEY key = nullptr;
    // The view flag picks which registry view is written; missing keys along the path are created.
    if (RegCreateKeyExW(Root(), Utf8ToWide(Sub(relative)).c_str(), 0, nullptr, 0,
                        KEY_ALL_ACCESS | view, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    const std::wstring data = Utf8ToWide(text);
    // The size is in bytes and includes the terminating null: "ab" takes 3 × 2 = 6 bytes.
    const LONG status = RegSetValueExW(key, Utf8ToWide(name).c_str(), 0, REG_SZ,
                                       reinterpret_cast<const BYTE*>(data.c_str()),
                                       static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

std::string TwinMachineKey::Get(REGSAM view, const std::string& relative,
                                const std::string& name) const {
    HKEY key = nullptr;
    if (RegOpenKeyExW(Root(), Utf8ToWide(Sub(relative)).c_str(), 0, KEY_QUERY_VALUE | view, &key) !=
        ERROR_SUCCESS)
        return "<none>";
    wchar_t data[1024] = {};
    // One wchar_t is held back so the zeroed buffer stays null-terminated even when a stored value
    // lacks its terminator.
    DWORD type = REG_NONE, size = sizeof(data) - sizeof(wchar_t);
    const LONG status = RegQueryValueExW(key, Utf8ToWide(name).c_str(), nullptr, &type,
                                         reinterpret_cast<BYTE*>(data), &size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS && type == REG_SZ ? WideToUtf8(data) : "<none>";
}

bool TwinMachineKey::Exists(REGSAM view, const std::string& relative) const {
    HKEY key = nullptr;
    if (RegOpenKeyExW(Root(), Utf8ToWide(Sub(relative)).c_str(), 0, KEY_READ | view, &key) !=
        ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

void TwinMachineKey::Remove() const {
    DeleteKeyInBothViews(Root(), Utf8ToWide(Sub()));
}

void DeleteKeyInBothViews(HKEY root, const std::wstring& subkey) {
    // Each view is handled on its own; a view where the key cannot be opened is skipped, which is
    // why a missing key is no error.
    for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
        HKEY open = nullptr;
        if (RegOpenKeyExW(root, subkey.c_str(), 0, KEY_ALL_ACCESS | view, &open) != ERROR_SUCCESS)
            continue;
        // The subtree is emptied through the open handle first, because RegDeleteKeyExW only
        // removes a key with no subkeys.
        RegDeleteTreeW(open, nullptr);
        RegCloseKey(open);
        RegDeleteKeyExW(root, subkey.c_str(), view, 0);
    }
}
