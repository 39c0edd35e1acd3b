// A removal killed at each of its steps. The steps run through the removal's own code; a fault
// at one of them ends the removal right there, as the death of the process would, and a fresh
// run follows.
#include "QuarantineFixture.h"

#include "AnsiText.h"
#include "ModRegistryRelated.h"
#include "RemovalSteps.h"
#include "modFileRelated.h"
#include "modGlobals.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <set>

using RemovalSteps::Step;

namespace {

const int32_t kCurrentUser = static_cast<int32_t>(0x80000001u);

// What the fault throws: nothing after it runs, as nothing runs after a kill.
struct Killed {};

// From here on, a removal dies on reaching `at`, until the watcher is taken away.
void KillAt(Step at) {
    RemovalSteps::SetWatcher([at](Step step) {
        if (step == at)
            throw Killed{};
    });
}

struct KillPoint {
    Step step;
    const char* name;
    bool goneAtKill;  // the item was deleted before the kill
    bool stagingLeft; // an unfinished copy or backup stays under a staging name
    bool copyKept;    // a whole copy under its final name stays, unjournaled, beside the item
};

const KillPoint kKillPoints[] = {
    {Step::CopyBegun, "AfterTheCopyIsBegun", false, true, false},
    {Step::CopyWhole, "AfterTheCopyIsWhole", false, true, false},
    {Step::CopyNamed, "AfterTheRename", false, false, true},
    {Step::ItemDeleted, "AfterTheDelete", true, false, false},
    {Step::EntryJournaled, "AfterTheJournalLine", true, false, false},
};

// A file's bytes, or a folder's entries with the bytes of its files, to compare copies whole. A
// folder reads as missing and a file has no entries, so one form serves both.
std::string Contents(const std::string& path) {
    std::string contents = ReadFileBytes(path);
    for (const std::string& entry : quarantine_test::Tree(path))
        contents += entry + "=" + ReadFileBytes(path + "\\" + entry) + "\n";
    return contents;
}

// The copies and backups in the quarantine folder: its top entries but the journal.
std::vector<std::string> Copies() {
    std::vector<std::string> copies;
    for (const std::string& entry : quarantine_test::Tree(modFileRelated::QuarantineFolder()))
        if (entry.find('\\') >= entry.size() - 1 && entry != "QuarantineLog.txt")
            copies.push_back(entry.substr(0, entry.find('\\')));
    return copies;
}

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class KilledRemoval : public QuarantineFixture, public testing::WithParamInterface<KillPoint> {
  protected:
    KilledRemoval()
        : subkey_("Software\\TidewaterKilledRemoval-" + std::to_string(GetCurrentProcessId()) +
                  "-" + std::to_string(GetTickCount())) {}
    ~KilledRemoval() override {
        RemovalSteps::SetWatcher(nullptr);
        RegDeleteTreeW(HKEY_CURRENT_USER, Utf8ToWide(subkey_).c_str());
    }

    struct Item {
        std::function<void()> plant;
        std::function<void()> remove; // the removal run's own call for the item
        std::function<bool()> there;  // anything of the item is in place
        std::string named;            // what names the item in its journal entry, and in traces
        std::string copies[2];        // a file's copy: the names its first two copies take
    };

    std::vector<Item> Items() const {
        const std::string file = machine / "one\\alpha.dat", folder = machine / "two\\bravo";
        const std::string key = subkey_ + "\\charlie", valueKey = subkey_ + "\\delta";
        // Large enough to take the system more than one write to copy.
        std::string bytes(300 * 1024, '\0');
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>(i * 7 + i / 251);
        return {
            {[=, this] { machine.WriteFile("one\\alpha.dat", bytes); },
             [=] { modFileRelated::QuarantineAndKillFile(file, "alpha.dat"); },
             [=] { return PathExists(file); },
             " - Location: " + file + "\r\n",
             {"alpha.dat", "alpha (2).dat"}},
            {[=, this] {
                 machine.WriteFile("two\\bravo\\a.txt", "first");
                 machine.WriteFile("two\\bravo\\inner\\b.txt", bytes);
             },
             [=] { modFileRelated::QuarantineAndDeleteFolder(folder); },
             [=] { return PathExists(folder); },
             " - Location: " + folder + "\r\n",
             {"bravo", "bravo (2)"}},
            {[=] {
                 Put(key, L"one", L"1");
                 Put(key + "\\inner", L"two", L"2");
             },
             [=] { ModRegistryRelated::DeleteRegistryKey(kCurrentUser, key); },
             [=] { return ModRegistryRelated::RegistryKeyExists(kCurrentUser, key); },
             " - Key: HKEY_CURRENT_USER\\" + key + "\r\nValue: All Values\r\n",
             {}},
            {[=] {
                 Put(valueKey, L"gone", L"x");
                 Put(valueKey, L"stays", L"y");
             },
             [=] { ModRegistryRelated::DeleteRegistryValue(kCurrentUser, valueKey, "gone"); },
             [=] {
                 return ModRegistryRelated::RegistryValueExists(kCurrentUser, valueKey, "gone");
             },
             " - Key: HKEY_CURRENT_USER\\" + valueKey + "\r\nValue: gone\r\n",
             {}},
        };
    }

    // What an uninterrupted removal of the item stores in a quarantine of its own.
    std::string WholeCopy(const Item& item) const {
        TempFolder elsewhere;
        modGlobals::DataFolder = elsewhere.Path();
        modFileRelated::BeginRemovalRun();
        item.plant();
        item.remove();
        const std::string quarantine = modFileRelated::QuarantineFolder();
        const std::vector<std::string> copies = Copies();
        EXPECT_EQ(copies.size(), 1u);
        modGlobals::DataFolder = data.Path();
        modFileRelated::BeginRemovalRun();
        return copies.empty() ? std::string() : Contents(quarantine + "\\" + copies[0]);
    }

    // Every copy and backup under a final name is whole: one an uninterrupted removal makes.
    // Staging names are counted apart.
    size_t ExpectWholeCopies(const std::set<std::string>& whole) const {
        size_t staging = 0;
        for (const std::string& copy : Copies()) {
            if (copy.rfind("~partial-", 0) == 0)
                ++staging;
            else
                EXPECT_TRUE(whole.count(Contents(Stored(copy)))) << copy;
        }
        return staging;
    }

  private:
    static void Put(const std::string& subkey, const std::wstring& name, const std::wstring& data) {
        ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, Utf8ToWide(subkey).c_str(), name.c_str(),
                                  REG_SZ, data.c_str(),
                                  static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t))),
                  ERROR_SUCCESS);
    }

    std::string subkey_;
};

TEST_P(KilledRemoval, LeavesNoCutCopyAndTheNextRunJournalsEveryItemGoneOnce) {
    const KillPoint& kill = GetParam();
    std::set<std::string> whole;
    for (const Item& item : Items()) {
        SCOPED_TRACE(item.named);
        whole.insert(WholeCopy(item));
        item.plant();
        KillAt(kill.step);
        EXPECT_THROW(item.remove(), Killed);
        RemovalSteps::SetWatcher(nullptr);
        EXPECT_EQ(item.there(), !kill.goneAtKill);
        // An item deleted has its entry pending beside the journal.
        const std::string pending = ReadFileBytes(data / "QuarantineLog.pending");
        EXPECT_EQ(pending != "<missing>" && !pending.empty(), kill.goneAtKill);
        EXPECT_EQ(ExpectWholeCopies(whole), kill.stagingLeft ? 1u : 0u);

        // The next run settles what the killed one left, before it removes anything.
        modFileRelated::BeginRemovalRun();
        EXPECT_EQ(ExpectWholeCopies(whole), 0u);
        EXPECT_FALSE(PathExists(data / "QuarantineLog.pending"));
        EXPECT_EQ(Count(Journal(), item.named), item.there() ? 0u : 1u);

        item.remove();
        EXPECT_FALSE(item.there());
        EXPECT_EQ(Count(Journal(), item.named), 1u);
        EXPECT_EQ(ExpectWholeCopies(whole), 0u);
        // A leftover never takes a name: the copy the journal names is the first of its name,
        // unless a whole one kept that.
        if (!item.copies[0].empty()) {
            EXPECT_EQ(
                Count(Journal(), " - File: " + item.copies[kill.copyKept] + "\r\n" + item.named),
                1u);
        }
    }
}

// Killed after the delete of a folder that went only in part, or not at all: the next run
// journals the first, as part of it is gone, and not the second.
using KilledFolderRemoval = QuarantineFixture;

TEST_F(KilledFolderRemoval, AfterTheDeleteIsJournaledByTheNextRunWhenAnyOfTheFolderWent) {
    const std::string partly = machine.MakeFolder("Partly"), held = machine.MakeFolder("Held");
    // Only an entry deep inside goes.
    machine.WriteFile("Partly\\inner\\deep.txt", "deep");
    std::vector<HANDLE> locks;
    for (const std::string& file : {machine.WriteFile("Partly\\inner\\held.txt", "held"),
                                    machine.WriteFile("Held\\held.txt", "held")})
        locks.push_back(CreateFileW(Utf8ToWide(file).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                    nullptr, OPEN_EXISTING, 0, nullptr));
    KillAt(Step::ItemDeleted);
    for (const std::string& folder : {partly, held}) {
        EXPECT_THROW(modFileRelated::QuarantineAndDeleteFolder(folder), Killed);
        modFileRelated::BeginRemovalRun();
    }
    RemovalSteps::SetWatcher(nullptr);
    for (HANDLE lock : locks)
        CloseHandle(lock);
    EXPECT_EQ(quarantine_test::Tree(partly),
              (std::vector<std::string>{"inner\\", "inner\\held.txt"}));
    EXPECT_EQ(Count(Journal(), " - Location: " + partly + "\r\n"), 1u);
    EXPECT_EQ(Count(Journal(), " - Location: " + held + "\r\n"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Steps, KilledRemoval, testing::ValuesIn(kKillPoints),
                         [](const testing::TestParamInfo<KillPoint>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
