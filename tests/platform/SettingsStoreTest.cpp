#include "SettingsStore.h"
#include "AnsiText.h"
#include "modLorvane.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

// The store keeps the settings of the program it runs in: a program of this test process's own
// plays that program (CTest runs the tests side by side, each clearing its program's key).
class SettingsStore : public testing::Test {
  protected:
    void SetUp() override {
        app = "Settings Store Test " + std::to_string(GetCurrentProcessId());
        appKey = L"Software\\VB and VBA Program Settings\\" + Utf8ToWide(app);
        program_ = modLorvane::ProgramName;
        modLorvane::ProgramName = app;
        RegDeleteTreeW(HKEY_CURRENT_USER, appKey.c_str());
    }
    void TearDown() override {
        RegDeleteTreeW(HKEY_CURRENT_USER, appKey.c_str());
        modLorvane::ProgramName = program_;
    }

    // Writes another program makes to the registry, as the sibling tool does.
    void WriteBehindTheStore(const wchar_t* section, const wchar_t* name, const wchar_t* text) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (appKey + L"\\" + section).c_str(), 0, nullptr,
                                  0, KEY_SET_VALUE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                       static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }

    std::string app;
    std::wstring appKey;

  private:
    std::string program_;
};

TEST_F(SettingsStore, RoundTripsTextUnderTheSharedKey) {
    ASSERT_TRUE(SaveSetting(app, "Settings", "Language", "Français"));
    EXPECT_EQ(GetSetting(app, "Settings", "Language", "English"), "Français");
    ASSERT_TRUE(SaveSetting(app, "Settings", "Language", ""));
    EXPECT_EQ(GetSetting(app, "Settings", "Language", "English"), "");

    // Where the sibling tool and earlier installs look for it.
    wchar_t data[64] = {};
    DWORD size = sizeof(data);
    ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, (appKey + L"\\Drives").c_str(), L"C:", RRF_RT_REG_SZ,
                           nullptr, data, &size),
              ERROR_FILE_NOT_FOUND);
    ASSERT_TRUE(SaveSetting(app, "Drives", "C:", "1"));
    size = sizeof(data);
    ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, (appKey + L"\\Drives").c_str(), L"C:", RRF_RT_REG_SZ,
                           nullptr, data, &size),
              ERROR_SUCCESS);
    EXPECT_STREQ(data, L"1");
}

TEST_F(SettingsStore, MissingOrNonTextValuesReadAsTheDefault) {
    EXPECT_EQ(GetSetting(app, "OptionAndSettings", "chkMakeLog", "1"), "1");
    ASSERT_TRUE(SaveSetting(app, "OptionAndSettings", "other", "x"));
    EXPECT_EQ(GetSetting(app, "OptionAndSettings", "chkMakeLog", "1"), "1");

    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (appKey + L"\\OptionAndSettings").c_str(), 0,
                              nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const DWORD number = 1;
    RegSetValueExW(key, L"chkMakeLog", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                   sizeof(number));
    RegCloseKey(key);
    ForgetStoredSettings();
    EXPECT_EQ(GetSetting(app, "OptionAndSettings", "chkMakeLog", "0"), "0");
}

TEST_F(SettingsStore, KeepsWhatItReadAndWroteUntilTheNextStart) {
    // A value read once, missing or present, is not read from the registry again.
    EXPECT_EQ(GetSetting(app, "OptionAndSettings", "optMemorySheildOn", "True"), "True");
    WriteBehindTheStore(L"OptionAndSettings", L"optMemorySheildOn", L"False");
    WriteBehindTheStore(L"Settings", L"Language", L"Deutsch");
    EXPECT_EQ(GetSetting(app, "Settings", "Language", "English"), "Deutsch");
    WriteBehindTheStore(L"Settings", L"Language", L"Svenska");
    EXPECT_EQ(GetSetting(app, "OptionAndSettings", "optMemorySheildOn", "True"), "True");
    EXPECT_EQ(GetSetting(app, "Settings", "Language", "English"), "Deutsch");

    // Its own writes are seen at once, whatever the case of the names.
    ASSERT_TRUE(SaveSetting(app, "optionandsettings", "OPTMEMORYSHEILDON", "False"));
    EXPECT_EQ(GetSetting(app, "OptionAndSettings", "optMemorySheildOn", "True"), "False");
    ASSERT_TRUE(SaveSetting(app, "Settings", "Language", std::string("Dansk\0extra", 11)));
    EXPECT_EQ(GetSetting(app, "Settings", "Language", "English"), "Dansk");

    // The next start reads what another program left.
    WriteBehindTheStore(L"Settings", L"Language", L"Suomi");
    ForgetStoredSettings();
    EXPECT_EQ(GetSetting(app, "Settings", "Language", "English"), "Suomi");
    EXPECT_EQ(GetSetting(app, "OptionAndSettings", "optMemorySheildOn", "True"), "False");
}

TEST_F(SettingsStore, LongValuesAreKeptWhole) {
    const std::string value(5000, 'v');
    ASSERT_TRUE(SaveSetting(app, "Settings", "Long", value));
    EXPECT_EQ(GetSetting(app, "Settings", "Long", ""), value);
}

} // namespace
