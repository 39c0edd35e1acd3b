// Every spelling of a place or key the program must never remove, written as a definition,
// loaded, scanned and handed to the removal: none of them is listed, and nothing goes.
#include "RemovalFixture.h"

#include "AnsiText.h"
#include "DefinitionFile.h"
#include "Definitions.h"
#include "MScanFolder.h"
#include "ModRegistryRelated.h"
#include "ProtectedRegistryKeys.h"
#include "QuarantineFixture.h"
#include "RegistryKeyGuard.h"
#include "RegistryScanner.h"
#include "RemovalGuard.h"
#include "SafetyList.h"
#include "TextRules.h"
#include "modFileRelated.h"
#include "modGenDec.h"
#include "modGlobals.h"
#include "xfileExists.h"

#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

namespace {

const std::string kNul(1, '\0');

// The protected folders as a definition names them: the drive, the system's folders, the
// profiles and their shell folders, the common ones, the data folder ("{...}" filled in).
const char* const kFolders[] = {
    "C:\\",         "[windir]",  "[system]",  "[windir]SysWOW64", "[windir]Sysnative", "[progfil]",
    "[comprogfil]", "[user]",    "[user]..",  "[alluser]",        "[appdata]",         "[startup]",
    "[strtmnu]",    "[progs]",   "[sendto]",  "[recent]",         "[templat]",         "[personl]",
    "[favorit]",    "[cookies]", "[comdesk]", "[comapp]",         "[comstar]",         "[comprog]",
    "[comdocs]",    "[desktop]", "{profile}", "{profiles}",       "{default}",         "{data}",
};

// The protected keys as a definition names them: the root index and the subkey.
const ProtectedRegistryKey kKeys[] = {
    {"1", "Software\\Microsoft\\Windows\\CurrentVersion\\Run"},
    {"2", "Software\\Microsoft"},
    {"2", "System\\CurrentControlSet\\Control"},
    {"2", "System\\CurrentControlSet\\Control\\Session Manager"},
    {"2", "System\\CurrentControlSet\\Enum"},
    {"2", "System\\Select"},
    {"2", "System\\MountedDevices"},
    {"2", "Software\\Microsoft\\Windows NT\\CurrentVersion\\Image File Execution Options"},
    {"2", "Software\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList"},
    {"0", "exefile\\shell\\open\\command"},
    {"0", "batfile\\shell\\open"},
    {"0", ".exe"},
};

std::string Literal(const std::string& folder) {
    std::string path = folder;
    const std::string profile = modGenDec::GetSpecialFolderPath(CSIDL_PROFILE);
    const std::string profiles = profile.substr(0, profile.rfind('\\', profile.size() - 2));
    for (const auto& [token, value] : {std::pair<std::string, std::string>{"{profile}", profile},
                                       {"{profiles}", profiles},
                                       {"{default}", profiles + "\\Default"},
                                       {"{data}", modGlobals::DataFolder}})
        path = TextRules::Replace(path, token, value);
    modGenDec::ExpandPathMacros(path);
    return path;
}

std::string ShortName(const std::string& path) {
    wchar_t buffer[MAX_PATH] = {};
    const DWORD length = GetShortPathNameW(Utf8ToWide(path).c_str(), buffer, MAX_PATH);
    return length > 0 && length < MAX_PATH ? WideToUtf8(buffer) : path;
}

// The ways the system reads a folder alike, and ways that hold a control character, which it
// would read as another name or cut at.
std::vector<std::string> FolderSpellings(const std::string& folder) {
    std::string bare = Literal(folder);
    while (bare.size() > 3 && bare.back() == '\\')
        bare.pop_back();
    return {
        folder,
        folder + "\\",
        TextRules::ToUpper(bare),
        TextRules::Replace(bare, "\\", "\\\\\\"),
        TextRules::Replace(bare, "\\", "/"),
        bare + "\\.\\",
        bare + "\\Tidewater\\..",
        bare + (bare.size() > 3 ? ". . " : ""),
        "\\\\?\\" + bare,
        ShortName(bare),
        folder + kNul + "\\x",
        bare + "\\x" + kNul,
        folder + "\x01",
        bare + "\t\\x",
    };
}

// A key's spellings: case, "\" doubled and at the end, blanks, the root index written otherwise,
// the 32-bit view's level, a control set by number, the classes below Software, a NUL.
std::vector<ProtectedRegistryKey> KeySpellings(const ProtectedRegistryKey& key) {
    const std::string& s = key.subkey;
    std::vector<ProtectedRegistryKey> spellings = {
        key,
        {key.rootIndex, TextRules::ToUpper(s) + "\\"},
        {"0" + key.rootIndex, TextRules::ToLower(s)},
        {"+" + key.rootIndex, TextRules::Replace(s, "\\", "\\\\")},
        {key.rootIndex + ".0", " " + s + " "},
        {key.rootIndex, s + kNul + "\\x"},
        {key.rootIndex, s + "\x01"},
    };
    if (TextRules::StartsWith(s, "Software\\"))
        spellings.push_back({key.rootIndex, "Software\\Wow6432Node\\" + s.substr(9)});
    if (TextRules::StartsWith(s, "System\\CurrentControlSet"))
        spellings.push_back(
            {key.rootIndex, TextRules::Replace(s, "CurrentControlSet", "ControlSet001")});
    if (key.rootIndex == "0")
        spellings.push_back({"1", "Software\\Classes\\" + s});
    return spellings;
}

class ProtectedSpellings : public RemovalFixture {
  protected:
    // Every row ticked and removed, as the removal after a scan does on its own.
    void RepairNow() {
        panel.cmdSelectAll_Click();
        modGlobals::AutoRemoveAfterScan = true;
        panel.Command4_Click();
    }
};

TEST_F(ProtectedSpellings, NoSpellingOfAProtectedFolderIsLoadedListedOrRemoved) {
    // Each line's threat is the index of its spelling, so whatever is loaded or listed names it.
    std::vector<std::string> spellings, lines, present;
    for (const char* folder : kFolders) {
        if (const std::string place = Literal(folder); xfileExists::FolderExists(place))
            present.push_back(place);
        for (const std::string& spelling : FolderSpellings(folder)) {
            lines.push_back("Tidewater=" + std::to_string(spellings.size()) + "|" + spelling +
                            "|Malware");
            spellings.push_back(spelling);
        }
    }
    EXPECT_GE(present.size(), 20u);
    WriteDefinitionFile(kDirectoryDefinitionFile, lines);
    ++modGlobals::DefinitionFilesGeneration;
    modGlobals::LoadSafetyList();
    modGlobals::LoadDefinitions();
    // A line holding a control character is never loaded.
    for (size_t slot = 0; slot < modGlobals::FolderDefinitionTable.size(); ++slot) {
        const std::string loaded(modGlobals::FolderDefinitionTable[slot].ThreatName);
        EXPECT_FALSE(TextRules::HasControlCharacter(spellings.at(std::stoul(loaded)))) << loaded;
    }
    MScanFolder::ScanDirectoryDefinitions();
    for (const char* folder : kFolders)
        MScanFolder::CheckFolderDefinitions(Literal(folder));
    for (const ui::ListItem& row : form->lists.lvwPicRemoveListOfSpywareFoundAndToBeRemoved.Items())
        ADD_FAILURE() << "listed " << row.SubItem(1) << " for spelling "
                      << spellings.at(std::stoul(row.Text));

    // Handed to the removal all the same, as a list from elsewhere would: the guard refuses
    // each before anything is copied, let alone removed.
    for (const std::string& spelling : spellings) {
        const std::string place = Literal(spelling);
        ASSERT_FALSE(RemovalGuard::MayRemove(place)) << place;
        AddFile(place, "Tidewater", ItemFolder);
    }
    RepairNow();
    for (const std::string& folder : present)
        EXPECT_TRUE(xfileExists::FolderExists(folder)) << folder;
    EXPECT_EQ(quarantine_test::Tree(modFileRelated::QuarantineFolder()),
              std::vector<std::string>{});
    // What a definition names inside the shell folders may still go.
    for (const char* inside : {"[startup]Tidewater.lnk", "[user]Start Menu\\Tidewater",
                               "{profiles}\\Other\\AppData\\Roaming\\Tidewater"})
        EXPECT_TRUE(RemovalGuard::MayRemove(Literal(inside))) << inside;
}

TEST_F(ProtectedSpellings, NoSpellingOfAProtectedKeyIsListedOrDeleted) {
    const ControlSetsPlanted controlSets;
    std::vector<ProtectedRegistryKey> spellings;
    std::vector<std::string> lines;
    for (const ProtectedRegistryKey& key : kKeys)
        for (const ProtectedRegistryKey& spelling : KeySpellings(key)) {
            spellings.push_back(spelling);
            lines.push_back(spelling.rootIndex + "^" + spelling.subkey + "^^=Tidewater|Adware");
        }
    WriteDefinitionFile(kRegistryDefinitionFile, lines);
    RegistryScanner::ScanRegistry();
    EXPECT_EQ(form->lists.lvwRegistryToBeDeleted.Count(), 0u);

    // Every deletion is seen before it happens, and refused there: nothing may reach it.
    std::vector<std::string> deletions;
    ModRegistryRelated::SetRegistryBackupHook(
        [&](const ModRegistryRelated::RegistryDeletion& deletion) {
            deletions.push_back(deletion.Key + " - " + deletion.Value);
            return false;
        });
    for (const ProtectedRegistryKey& spelling : spellings)
        AddRegistry(ModRegistryRelated::GetRootKey(spelling.rootIndex), spelling.subkey, "",
                    "Tidewater");
    RepairNow();
    EXPECT_EQ(deletions, std::vector<std::string>{});
    // Below them, what a threat adds may still go.
    EXPECT_TRUE(RegistryKeyGuard::MayDeleteKey(
        ModRegistryRelated::GetRootKey("1"),
        "Software\\Microsoft\\Windows\\CurrentVersion\\Run\\Tidewater"));
}

} // namespace
