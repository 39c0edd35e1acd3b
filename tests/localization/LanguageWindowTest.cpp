// Languages in the program: the stored language applied to the main window at start-up, the
// language window's list, choice, download and editing, and the first-run chooser.
#include "AnsiText.h"
#include "BusyState.h"
#include "ControlKeys.h"
#include "DoEvents.h"
#include "ExpectedLaunches.h"
#include "FrmMain.h"
#include "LanguageFile.h"
#include "LoopbackHttpServer.h"
#include "MachineSettingsStore.h"
#include "MainWindowFixture.h"
#include "Screenshot.h"
#include "ScriptedMessageBoxes.h"
#include "TempFolder.h"
#include "TextRules.h"
#include "clsLanguages.h"
#include "clsTray.h"
#include "frmDelete.h"
#include "frmDownload.h"
#include "frmHomePageChangedAlert.h"
#include "frmLanguage.h"
#include "frmMenuPopUp.h"
#include "frmSignatureUpdated.h"
#include "frmSpywareFoundAlert.h"
#include "modInternet.h"
#include "modLanguages.h"

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <set>
#include <utility>

namespace {

// Each item line comes from LanguageFile's own writer, so the test files take their item layout
// from it and do not spell it out here.
std::string Item(const std::string& key, const std::string& text) {
    return LanguageFile::ItemLine(key, text);
}

// The items go in as given, between the opening and closing TRANSLATION_ITEMS lines, with CR LF
// line ends and tab indents; every group gets the same xml:lang value and differs only by its
// LANGUAGE_NAME and items.
std::string Group(const std::string& name, const std::string& items) {
    return "<LANGUAGE_GROUP xml:lang=\"x\">\r\n\t<LANGUAGE_NAME>" + name +
           "</LANGUAGE_NAME>\r\n\t<TRANSLATION_ITEMS>\r\n" + items +
           "\t</TRANSLATION_ITEMS>\r\n</LANGUAGE_GROUP>\r\n";
}

// English names only two keys, so switching back to English from Russian changes just those two
// texts and leaves every other Russian text in place.
const std::string kEnglish =
    Group("English", Item("FRMMAIN_CMDSCAN", "Scan") + Item("MSG_STOP", "Stop the scan?"));
// Russian texts in Cyrillic, so the native controls are shown to take any script.
const std::string kRussian = Group(
    "Русский",
    Item("FRMMAIN_LBLLASTSCANCAPTION", "Последняя проверка:") +
        Item("FRMMAIN_CMDSCAN", "Проверка") + Item("FRMMAIN_TABSTRIP1_TABS2", "Защита") +
        Item("FRMMAIN_LVWSPYWAREFOUND_COL1", "Имя") + Item("FRMMAIN_OPTSCAN2", "Полная проверка") +
        Item("FRMMAIN_MNUFILEITEM0", "Проверить сейчас") +
        Item("FRMMAIN_MNULANGUAGEITEM0", "Сменить язык") +
        Item("MSG_CAPTION", "[ProgramName] — защита") + Item("MSG_STOP", "Остановить?") +
        Item("FRMLANGUAGE_COMMAND2", "Готово") + Item("FRMLANGUAGE_CAPTION", "Выбор языка"));
// English comes before Russian, so the chooser lists English at index 0 and Russian at index 1,
// the indexes the tests pick by.
const std::string kFile = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<XML_DIZ_INFO>\r\n" +
                          kEnglish + kRussian + "</XML_DIZ_INFO>\r\n";

// Reads the text Windows itself holds for the window through the wide API, so the check covers
// what the native control shows and not only the model's Caption; a text longer than 511
// characters comes back cut.
std::string NativeText(HWND window) {
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    return WideToUtf8(text);
}

// Looks the item up by command id in the window's menu bar; an id the menu lacks leaves the zeroed
// buffer and gives an empty text.
std::string NativeMenuText(HWND window, unsigned id) {
    wchar_t text[256] = {};
    GetMenuStringW(GetMenu(window), id, text, 256, MF_BYCOMMAND);
    return WideToUtf8(text);
}

// A timer's work while the first-run chooser waits: the user's pick and OK.
void CALLBACK PickRussianAndClose(HWND, UINT, UINT_PTR id, DWORD) {
    // The timer is killed first so it fires once; with no window, the id passed in is the one
    // SetTimer returned.
    KillTimer(nullptr, id);
    // Index 1 is Russian in kFile; setting the index applies the pick at once, as in the picking
    // tests.
    LanguageWindow().Combo1.SetListIndex(1);
    // The OK button; it ends the chooser's wait, so the main window's Load can return.
    LanguageWindow().Command2_Click();
}

// Each test gets its own temporary folder for the language file and scripted message boxes; form,
// Store, Stored and kTestProduct come from MainWindowFixture.
class LanguageTest : public MainWindowFixture {
  protected:
    LanguageTest() {
        // Points the language file at the temporary folder; the shipped-file tests set it back to
        // the program folder with an empty path.
        LanguageFile::SetFolder(folder.Path());
        Store("Settings", "showHelp", "0");
        // FirstTime is stored as Yes for every test; only the first-run test links a chooser for
        // Load to show.
        SaveMachineSetting(kTestProduct, "Settings", "FirstTime", "Yes");
        form->Links.PrevInstance = [] { return false; };
        // As start-up leaves the catalog when the main window is not loaded.
        modLanguages::LoadDefaultMessages();
        // The start language of every test; tests that store another one set this too, and the
        // destructor clears it so no test inherits another's.
        CurrentLanguage = "English";
    }
    ~LanguageTest() override {
        // The chooser is unloaded before the main window.
        if (LanguageWindow().Loaded())
            LanguageWindow().Unload();
        if (form->Loaded())
            form->Unload();
        // Any WM_QUIT left in this thread's queue is taken out, so it cannot end a message loop of
        // a later test at once.
        MSG msg;
        while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
        // The yield hook and the language folder go back to their empty state, so no test's hooks
        // outlive it.
        modInternet::SetYieldHook(nullptr);
        LanguageFile::SetFolder({});
        CurrentLanguage.clear();
    }
    void WriteFile(const std::string& content) {
        // The file goes under the fixed name the program reads, in the folder set in the
        // constructor.
        folder.WriteFile(LanguageFile::kFileName, content);
    }
    std::string FileText() const {
        // A missing file reads as "<missing>", so comparisons fail with a readable value instead
        // of matching an empty expected text.
        return LanguageFile::Read(LanguageFile::FilePath()).value_or("<missing>");
    }
    // Loads the language window on first use and returns the same window afterwards; a failed Load
    // is recorded as a failure, but the window is still returned.
    frmLanguage& Chooser() {
        frmLanguage& window = LanguageWindow();
        if (!window.Loaded()) {
            EXPECT_TRUE(window.Load());
        }
        return window;
    }

    // The members are destroyed only after the destructor's body, so the unloads there still have
    // the folder and the scripted boxes.
    TempFolder folder;
    ScriptedMessageBoxes boxes;
};

// The language is stored as "русский" in lower case while the file names "Русский"; the Russian
// texts appearing shows the name matches without regard to case, Cyrillic letters included.
TEST_F(LanguageTest, StartUpAppliesTheStoredLanguageToTheNativeMainWindow) {
    WriteFile(kFile);
    Store("Settings", "Language", "русский");
    ASSERT_TRUE(form->Load());
    form->Show();
    form->Refresh();
    EXPECT_EQ(form->lblLastScanCaption.Caption, "Последняя проверка:");
    EXPECT_EQ(form->cmdScan.Caption, "Проверка");
    // The key TABS2 lands on Tabs[1]: tab keys count from 1 and the tabs from 0, and Tabs[0],
    // which has no Russian item, keeps its design text.
    EXPECT_EQ(form->TabStrip1.Tabs[1], "Защита");
    EXPECT_EQ(form->TabStrip1.Tabs[0], "Scan Options");
    // Column keys count from 1 too: COL1 is ColumnHeaders[0].
    EXPECT_EQ(form->lists.lvwSpywareFound.ColumnHeaders[0].Text, "Имя");
    // Option keys keep their index: OPTSCAN2 is optScan[2].
    EXPECT_EQ(form->optScan[2].Caption, "Полная проверка");
    EXPECT_EQ(form->mnuFileItem[0].Caption, "Проверить сейчас");
    EXPECT_EQ(form->mnuLanguageItem.Caption, "Сменить язык");
    // [ProgramName] in MSG_CAPTION is replaced by the product name, which gives the window's
    // caption.
    EXPECT_EQ(form->Caption, kTestProduct + " — защита");
    EXPECT_EQ(Lang.getMessages("MSG_STOP"), "Остановить?");

    // The native controls show the same texts, every character intact.
    EXPECT_EQ(NativeText(form->Handle()), kTestProduct + " — защита");
    EXPECT_EQ(NativeText(form->ControlHandle(form->cmdScan)), "Проверка");
    EXPECT_EQ(NativeText(form->ControlHandle(form->optScan[2])), "Полная проверка");
    EXPECT_EQ(NativeMenuText(form->Handle(), form->CommandId(form->mnuFileItem[0])),
              "Проверить сейчас");
    // The tab text is asked of the native tab control itself, item 1, into a 64-character buffer.
    wchar_t tab[64] = {};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = tab;
    item.cchTextMax = 64;
    SendMessageW(form->ControlHandle(form->TabStrip1), TCM_GETITEMW, 1,
                 reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(WideToUtf8(tab), "Защита");

    // When the folder already exists the call fails and the test goes on; DoEvents lets the window
    // paint before the capture.
    CreateDirectoryW(L"C:\\screenshots", nullptr);
    ui::DoEvents();
    EXPECT_TRUE(ui::SaveWindowScreenshot(form->Handle(), "C:\\screenshots\\language-russian.bmp"));
    // The second capture is of the page that cmdSettings switches to.
    form->cmdSettings.Click();
    form->Refresh();
    ui::DoEvents();
    EXPECT_TRUE(
        ui::SaveWindowScreenshot(form->Handle(), "C:\\screenshots\\language-russian-options.bmp"));
}

TEST_F(LanguageTest, ListShowsTheFilesLanguagesAndTheStoredOne) {
    // Only the first 40 characters of a third group are appended, which stop inside its
    // LANGUAGE_NAME tag before the name "Cut"; the list still holds two entries, so an unfinished
    // group adds nothing.
    WriteFile(kFile + Group("Cut", "").substr(0, 40));
    Store("Settings", "Language", "Русский");
    CurrentLanguage = "Русский";
    frmLanguage& window = Chooser();
    // The list is in the file's order, and the current language is the one selected.
    ASSERT_EQ(window.Combo1.ListCount(), 2u);
    EXPECT_EQ(window.Combo1.List(0), "English");
    EXPECT_EQ(window.Combo1.List(1), "Русский");
    EXPECT_EQ(window.Combo1Text(), "Русский");
    EXPECT_EQ(window.Combo1.ListIndex(), 1);
    // Loading the chooser gave it the current language's texts: caption and button are Russian.
    EXPECT_EQ(window.Caption, "Выбор языка");
    EXPECT_EQ(window.Command2.Caption, "Готово");
    EXPECT_EQ(NativeText(window.Handle()), "Выбор языка");
    EXPECT_EQ(NativeText(window.ControlHandle(window.Command2)), "Готово");
    window.Show();
    window.Refresh();
    ui::DoEvents();
    CreateDirectoryW(L"C:\\screenshots", nullptr);
    EXPECT_TRUE(ui::SaveWindowScreenshot(window.Handle(), "C:\\screenshots\\language-window.bmp"));
    // Loading the window applied nothing to the main window, which never loaded.
    EXPECT_FALSE(form->Loaded());
}

TEST_F(LanguageTest, WithoutAFileTheListStaysEmptyAndTheTitleIsTheDefault) {
    // With no language file, the combo shows its placeholder and the window keeps its English
    // design caption.
    frmLanguage& window = Chooser();
    EXPECT_EQ(window.Combo1.ListCount(), 0u);
    EXPECT_EQ(window.Combo1Text(), "Choose Language Here");
    EXPECT_EQ(window.Caption, "Language Selection");
    window.Command3_Click(); // no file: nothing is opened
}

// Setting the list index is the user's pick: it stores the language, sets CurrentLanguage and
// retitles the loaded main window, the chooser and the messages, with no OK needed.
TEST_F(LanguageTest, PickingALanguageStoresItAndRetitlesTheLoadedMainWindow) {
    WriteFile(kFile);
    Store("Settings", "Language", "English");
    ASSERT_TRUE(form->Load());
    frmLanguage& window = Chooser();
    EXPECT_EQ(window.Combo1Text(), "English");
    window.Combo1.SetListIndex(1);
    EXPECT_EQ(Stored("Settings", "Language"), "Русский");
    EXPECT_EQ(CurrentLanguage, "Русский");
    EXPECT_EQ(form->cmdScan.Caption, "Проверка");
    EXPECT_EQ(window.Command2.Caption, "Готово");
    EXPECT_EQ(Lang.getMessages("MSG_STOP"), "Остановить?");
    // Back to English: what English lacks keeps the Russian text.
    window.Combo1.SetListIndex(0);
    EXPECT_EQ(form->cmdScan.Caption, "Scan");
    // English names no FRMMAIN_OPTSCAN2, so that option keeps its Russian text rather than going
    // back to the design text.
    EXPECT_EQ(form->optScan[2].Caption, "Полная проверка");
}

// A pick with the main window unloaded retitles only the chooser; neither the fixture's form nor
// the one MainWindow() returns gets loaded.
TEST_F(LanguageTest, PickingALanguageNeverLoadsTheMainWindow) {
    WriteFile(kFile);
    frmLanguage& window = Chooser();
    window.Combo1.SetListIndex(1);
    EXPECT_FALSE(form->Loaded());
    EXPECT_FALSE(MainWindow().Loaded());
    EXPECT_EQ(window.Command2.Caption, "Готово");
}

TEST_F(LanguageTest, TranslateOpensTheFileThroughTheShell) {
    WriteFile(kFile);
    // The launch is recorded instead of started; exactly one launch is expected, of the file's
    // path, shown normally.
    ExpectedLaunches launches;
    launches.Expect();
    Chooser().Command3_Click();
    ASSERT_EQ(launches.Launched().size(), 1u);
    EXPECT_EQ(launches.Launched()[0].File, LanguageFile::FilePath());
    EXPECT_EQ(launches.Launched()[0].Show, SW_SHOWNORMAL);
}

TEST_F(LanguageTest, DownloadReplacesTheFileOnlyWithAWholeReply) {
    const std::string old = kFile;
    // The reply starts with three extra bytes and a CR LF before the groups; the stored file drops
    // those five bytes and adds a CR LF after the groups, hence fresh.substr(5) + "\r\n".
    const std::string fresh = "\xEF\xBB\xBF\r\n" + kRussian + kEnglish;
    // Replies padded after their groups to a given size: the stored file adds a CR LF.
    auto padded = [&](size_t size) {
        // Spaces after the two groups bring the reply to exactly size bytes; size must be at least
        // the groups' total length.
        return kRussian + kEnglish + std::string(size - kRussian.size() - kEnglish.size(), ' ');
    };
    // kMaxFileSize - 2 bytes, plus the CR LF the stored file adds, is exactly kMaxFileSize, which
    // is still read and stored.
    const std::string largest = padded(LanguageFile::kMaxFileSize - 2);
    // One byte over the bound; the last case is exactly at the bound, and the CR LF would take it
    // 2 bytes over, so it is refused as well.
    const std::string tooLarge = padded(LanguageFile::kMaxFileSize + 1);
    using Reply = LoopbackHttpServer::Reply;
    using Framing = LoopbackHttpServer::Framing;
    // An empty stored text means the old file must stay and no notice may be shown; the sixth
    // reply field, 120, is what cuts the "cut short" reply.
    struct Case {
        const char* what;
        Reply reply;
        std::string stored; // empty: the old file stays
    } cases[] = {
        {"whole", {200, "OK", {}, fresh}, fresh.substr(5) + "\r\n"},
        {"cut short after the marker", {200, "OK", {}, fresh, {}, 120}, {}},
        {"marker but no whole group", {200, "OK", {}, kRussian.substr(0, 200)}, {}},
        {"no marker", {200, "OK", {}, "<html>Not here</html>"}, {}},
        {"error status", {404, "Not Found", {}, fresh}, {}},
        {"the largest file the program reads", {200, "OK", {}, largest}, largest + "\r\n"},
        {"over the bound, its length announced", {200, "OK", {}, tooLarge}, {}},
        {"over the bound, chunked", {200, "OK", {}, tooLarge, Framing::Chunked}, {}},
        {"bound reached only by the line end",
         {200, "OK", {}, padded(LanguageFile::kMaxFileSize)},
         {}},
    };
    // Each case starts from the old file and a fresh server; the chooser stays loaded from one
    // case to the next.
    for (const Case& c : cases) {
        WriteFile(old);
        LoopbackHttpServer server;
        server.Queue(c.reply);
        // The host ends in "/" here, yet the request path has a single slash; the busy test gives
        // the host without one.
        Store("Languages", "Host", server.BaseUrl() + "/");
        frmLanguage& window = Chooser();
        if (!c.stored.empty())
            boxes.Expect(IDOK);
        window.Command1_Click();
        ASSERT_EQ(server.Requests().size(), 1u) << c.what;
        EXPECT_EQ(server.Requests()[0].Path, "/Languages/0/Localization.txt");
        const std::string text = FileText();
        // Sizes are compared first and the texts only as a bool, so a failure prints two numbers
        // instead of megabyte texts.
        EXPECT_EQ(text.size(), c.stored.empty() ? old.size() : c.stored.size()) << c.what;
        EXPECT_TRUE(text == (c.stored.empty() ? old : c.stored)) << c.what;
        EXPECT_EQ(boxes.Pending(), 0u) << c.what;
        // After every case, failed ones included, the button is enabled again and the busy state
        // cleared.
        EXPECT_TRUE(window.Command1.Enabled);
        EXPECT_FALSE(BusyState::IsBusy());
    }
    // Two notices: those of the whole reply and of the largest file, the only cases that replace
    // the file.
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[0].prompt, Lang.getMessages("MSG_DOWNLOADED"));
    EXPECT_FALSE(Lang.getMessages("MSG_DOWNLOADED").empty());
    // The list was filled again after the last replacement, the largest file, whose groups start
    // with Russian; the later rewrites of the file by WriteFile did not refill it.
    EXPECT_EQ(LanguageWindow().Combo1.List(0), "Русский");
}

TEST_F(LanguageTest, DownloadIsBusyAndIgnoresASecondClick) {
    WriteFile(kFile);
    LoopbackHttpServer server;
    LoopbackHttpServer::Reply reply{200, "OK", {}, kRussian};
    // The body comes in 100-byte pieces 5 ms apart, so the download yields many times before it
    // ends.
    reply.DripBytes = 100;
    reply.DripMs = 5;
    server.Queue(reply);
    Store("Languages", "Host", server.BaseUrl());
    frmLanguage& window = Chooser();
    int yields = 0;
    // At each yield the download must be busy with its button disabled, and a second click then
    // must not start another request.
    modInternet::SetYieldHook([&] {
        ++yields;
        EXPECT_TRUE(BusyState::IsBusy());
        EXPECT_FALSE(window.Command1.Enabled);
        window.Command1_Click();
    });
    boxes.Expect(IDOK);
    window.Command1_Click();
    EXPECT_GT(yields, 0);
    EXPECT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(FileText(), kRussian + "\r\n");
    EXPECT_TRUE(window.Command1.Enabled);
}

// The user's close of the chooser, from the message loop while the download waits.
std::function<void()> pendingClose;
void CALLBACK PressCloseBox(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    if (auto close = std::exchange(pendingClose, nullptr))
        close();
}

TEST_F(LanguageTest, ACloseEndsAStalledDownloadAtOnceAndThenTheWindow) {
    WriteFile(kFile);
    const std::string before = FileText();
    LoopbackHttpServer server;
    LoopbackHttpServer::Reply reply{200, "OK", {}, kRussian};
    // After 10 bytes of the body the server stays silent for 30 s.
    reply.PauseAt = 10; // the server falls silent inside the body
    reply.PauseMs = 30000;
    server.Queue(reply);
    Store("Languages", "Host", server.BaseUrl());
    frmLanguage& window = Chooser();
    // The message loop runs at each yield, which lets the 300 ms timer fire while the download
    // waits.
    modInternet::SetYieldHook(ui::DoEvents);
    ULONGLONG closedAt = 0;
    pendingClose = [&] {
        closedAt = GetTickCount64();
        window.Unload();
    };
    SetTimer(nullptr, 0, 300, PressCloseBox);
    window.Command1_Click(); // no notice: the window was closed
    const ULONGLONG returnedAt = GetTickCount64();
    ASSERT_NE(closedAt, 0u) << "the close never came";
    // The click returns within 2 s of the close instead of waiting out the 30 s silence.
    EXPECT_LT(returnedAt - closedAt, 2000u);
    EXPECT_FALSE(window.Loaded());
    EXPECT_EQ(FileText(), before); // a cut download replaces nothing
    EXPECT_FALSE(BusyState::IsBusy());
}

TEST_F(LanguageTest, FirstRunShowsTheChooserAndTakesTheLanguagePicked) {
    WriteFile(kFile);
    // The timer is set before Load, since Load does not return while the chooser waits for its OK.
    ConnectLanguageWindow(nullptr);
    form->Links.ShowLanguageChooser = MainWindow().Links.ShowLanguageChooser;
    // The user picks Russian and presses OK while the chooser waits.
    SetTimer(nullptr, 0, 200, PickRussianAndClose);
    ASSERT_TRUE(form->Load());
    // The OK unloaded the chooser, and the pick reached both the setting and the main window.
    EXPECT_FALSE(LanguageWindow().Loaded());
    EXPECT_EQ(Stored("Settings", "Language"), "Русский");
    EXPECT_EQ(form->cmdScan.Caption, "Проверка");
    // The chooser link and the form list are cleared, so later tests do not inherit them.
    MainWindow().Links.ShowLanguageChooser = nullptr;
    modLanguages::FormModels = nullptr;
}

} // namespace

namespace {

// The item keys of a file's English group, in order.
std::vector<std::string> EnglishKeys(const std::string& text) {
    // The key of each line is the text between its first '<' and first '>', so "\t<K>" gives K;
    // lines without both are skipped, and a file without an English group gives no keys.
    std::vector<std::string> keys;
    const std::optional<std::string> items = LanguageFile::FindItems(text, "English");
    if (!items)
        return keys;
    for (const std::string& line : TextRules::Split(*items, "\r\n")) {
        const size_t open = line.find('<'), close = line.find('>');
        if (open != std::string::npos && close != std::string::npos && close > open)
            keys.push_back(line.substr(open + 1, close - open - 1));
    }
    return keys;
}

TEST_F(LanguageTest, ShippedFileHoldsEveryKeyTheWriterWrites) {
    // Every window whose texts the writer should cover; makeLocalizationFile writes into the
    // temporary folder, which FileText then reads.
    modLanguages::FormModels = [this] {
        return std::vector<ui::Form*>{form.get(),
                                      &LanguageWindow(),
                                      &DeleteFailedWindow(),
                                      &DownloadWindow(),
                                      &HomePageChangedAlertWindow(),
                                      &MenuPopUpWindow(),
                                      &SignatureUpdatedWindow(),
                                      &SpywareFoundAlertWindow()};
    };
    Lang.makeLocalizationFile();
    modLanguages::FormModels = nullptr;
    const std::vector<std::string> written = EnglishKeys(FileText());
    for (const char* key : {"FRMMAIN_CMDSCAN", "FRMMAIN_TABSTRIP1_TABS4", "FRMMAIN_OPTSCAN3",
                            "FRMMAIN_MNULANGUAGEITEM0", "FRMLANGUAGE_CAPTION",
                            "FRMSPYWAREFOUNDALERT_CAPTION", "MSG_THANK1", "MSG_DOWNLOADED"})
        EXPECT_NE(std::find(written.begin(), written.end(), key), written.end()) << key;
    // Nothing of the writer's windows was loaded or shown.
    EXPECT_FALSE(form->Loaded());
    EXPECT_FALSE(MenuPopUpWindow().Loaded());
    EXPECT_FALSE(SignatureUpdatedWindow().Loaded());

    // The file the build puts beside the program.
    LanguageFile::SetFolder({});
    const std::optional<std::string> shipped = LanguageFile::Read(LanguageFile::FilePath());
    ASSERT_TRUE(shipped) << LanguageFile::FilePath();
    // The shipped English group must hold the very keys the writer writes, in the same order.
    EXPECT_EQ(EnglishKeys(*shipped), written);
}

} // namespace

namespace {

TEST_F(LanguageTest, DebugMenuWritesTheEnglishFile) {
    // Only the main window is listed, so the English file written through the debug menu covers
    // just it and the messages.
    modLanguages::FormModels = [this] { return std::vector<ui::Form*>{form.get()}; };
    form->mnuDebugItem_Click(3);
    modLanguages::FormModels = nullptr;
    Lang.LoadLanguageGroup("English");
    EXPECT_EQ(Lang.getCaption("FRMMAIN_CMDSCAN"), "Scan");
    EXPECT_EQ(Lang.getCaption("MSG_TITLELANGUAGE"), "Language Selection");
}

} // namespace

namespace {

// The file the build puts beside the program.
std::string ShippedFile() {
    // The folder is left at the program folder; tests that write a file of their own set their
    // folder again afterwards.
    LanguageFile::SetFolder({});
    std::optional<std::string> text = LanguageFile::Read(LanguageFile::FilePath());
    EXPECT_TRUE(text) << LanguageFile::FilePath();
    // A missing shipped file is recorded as a failure and read as an empty text.
    return text.value_or("");
}

// The counters' captions as the scan page shows them.
std::vector<std::string> NativeCounterCaptions(FrmMain& form) {
    // In the order of kEnglishCounters: processes, registry entries, files, items found.
    std::vector<std::string> captions;
    for (const ui::Label* label :
         {&form.lblMemoryInspectedCaption, &form.lblRegistryInspectedCaption,
          &form.lblFilesFolderInspectedCaption, &form.lblSoftwareFoundCaption})
        captions.push_back(NativeText(form.ControlHandle(*label)));
    return captions;
}

const std::vector<std::string> kEnglishCounters = {
    "Running Processes:", "Registry Entries:", "Files:", "Malicous Items Found:"};

TEST_F(LanguageTest, ShippedFileNamesNoKeyTwiceInAGroup) {
    const std::string text = ShippedFile();
    const std::vector<LanguageFile::Group> groups = LanguageFile::Groups(text);
    ASSERT_FALSE(groups.empty());
    for (const LanguageFile::Group& group : groups) {
        ASSERT_TRUE(group.Items) << group.Name;
        std::set<std::string> keys;
        size_t items = 0;
        for (const std::string& line : TextRules::Split(*group.Items, "\r\n")) {
            const size_t open = line.find('<'), close = line.find('>');
            if (open == std::string::npos || close == std::string::npos || close < open)
                continue;
            ++items;
            // Keys are compared upper-cased, so two keys differing only in case count as the same
            // key.
            const std::string key = TextRules::ToUpper(line.substr(open + 1, close - open - 1));
            EXPECT_TRUE(keys.insert(key).second) << group.Name << ": " << key;
        }
        // Over 250 items in every group, which a cut or near-empty group does not reach.
        EXPECT_GT(items, 250u) << group.Name;
    }
}

TEST_F(LanguageTest, ShippedEnglishKeepsEveryWindowAsDesigned) {
    ShippedFile(); // from the program folder
    // Every window the file names, fresh from its design.
    clsTray tray;
    frmLanguage language;
    frmDelete deleteFailed;
    frmDownload download(tray);
    frmHomePageChangedAlert homePageChanged;
    frmMenuPopUp menuPopUp(*form, tray);
    frmSignatureUpdated signatureUpdated(tray, download);
    frmSpywareFoundAlert spywareFound;
    // Applying English to fresh windows must leave every keyed text and every caption as designed;
    // designed[i] relies on KeyedTexts giving the same texts in the same order both times.
    for (ui::Form* window :
         std::vector<ui::Form*>{form.get(), &language, &deleteFailed, &download, &homePageChanged,
                                &menuPopUp, &signatureUpdated, &spywareFound}) {
        std::vector<std::pair<std::string, std::string>> designed;
        for (const ControlKeys::KeyedText& keyed : ControlKeys::KeyedTexts(*window))
            designed.emplace_back(keyed.Key, keyed.Text);
        const std::string caption = window->Caption;
        Lang.ChangeLanguage(*window, "English");
        // TranslationLines shows the file was read, so the checks below do not pass merely because
        // nothing was applied.
        ASSERT_TRUE(Lang.TranslationLines()) << window->Name;
        size_t i = 0;
        for (const ControlKeys::KeyedText& keyed : ControlKeys::KeyedTexts(*window)) {
            EXPECT_EQ(keyed.Text, designed[i].second) << designed[i].first;
            ++i;
        }
        EXPECT_EQ(window->Caption, caption) << window->Name;
    }
    EXPECT_EQ(form->lblSoftwareFoundCaption.Caption, "Malicous Items Found:");
    // The messages read as their English defaults.
    clsLanguages defaults;
    const clsLanguages::MessageTable& table = Lang.Messages();
    // The messages as the shipped English set them are copied aside, then the built-in defaults
    // are loaded and each used message is compared with its copy.
    for (const MessageEntry& entry : table)
        defaults.setMessage(entry.id, entry.text);
    modLanguages::LoadDefaultMessages();
    for (const MessageEntry& entry : table) {
        if (entry.used) {
            EXPECT_EQ(Lang.getMessages(entry.id), defaults.getMessages(entry.id)) << entry.id;
        }
    }
}

TEST_F(LanguageTest, ScanPageShowsEachCountersOwnCaption) {
    const std::string german = Group(
        "Deutsch", Item("FRMMAIN_LBLMEMORYINSPECTEDCAPTION", "Laufende Prozesse:") +
                       Item("FRMMAIN_LBLREGISTRYINSPECTEDCAPTION", "Registrierungseinträge:") +
                       Item("FRMMAIN_LBLFILESFOLDERINSPECTEDCAPTION", "Dateien:") +
                       Item("FRMMAIN_LBLSOFTWAREFOUNDCAPTION", "Gefundene Schädlinge:") +
                       Item("FRMMAIN_CMDSCANNOW", "Start") +
                       Item("FRMMAIN_FRMSCAN", "Nach Schädlingen suchen"));
    const std::string shipped = ShippedFile();
    LanguageFile::SetFolder(folder.Path());
    // The shipped file with a second language after its English group.
    const size_t end = shipped.rfind("</XML_DIZ_INFO>");
    ASSERT_NE(end, std::string::npos);
    WriteFile(shipped.substr(0, end) + german + shipped.substr(end));
    Store("Settings", "Language", "English");
    ASSERT_TRUE(form->Load());
    form->Show();
    form->cmdScan.Click();
    form->Refresh();
    CreateDirectoryW(L"C:\\screenshots", nullptr);
    // In English each counter shows its own caption, read from the native labels.
    EXPECT_EQ(NativeCounterCaptions(*form), kEnglishCounters);
    ui::DoEvents();
    EXPECT_TRUE(ui::SaveWindowScreenshot(form->Handle(), "C:\\screenshots\\scan-english.bmp"));

    frmLanguage& window = Chooser();
    window.Combo1.SetListIndex(1);
    form->Refresh();
    EXPECT_EQ(NativeCounterCaptions(*form),
              (std::vector<std::string>{"Laufende Prozesse:", "Registrierungseinträge:", "Dateien:",
                                        "Gefundene Schädlinge:"}));
    window.Unload();
    ui::DoEvents();
    EXPECT_TRUE(ui::SaveWindowScreenshot(form->Handle(), "C:\\screenshots\\scan-german.bmp"));
}

// The processor time this process has used, in ms: the program's own work, whatever else the
// machine runs meanwhile.
double ProcessorMs() {
    FILETIME created{}, exited{}, kernel{}, user{};
    EXPECT_TRUE(GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user));
    const auto ticks = [](const FILETIME& time) {
        return (uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    };
    // FILETIME counts 100 ns units, so 25,000,000 ticks of kernel and user time together give 2500
    // ms.
    return static_cast<double>(ticks(kernel) + ticks(user)) / 10000;
}

// Start-up with a language file that is too large, or as large and as long as the program
// reads, takes under a second of processor time more than with the shipped file.
TEST_F(LanguageTest, StartUpBoundsTheLanguageFile) {
    // One short line that looks like a key a million times, and as often as the largest file
    // read holds it: every lookup walking all lines would cost seconds there.
    const std::string shortLine = "\t<K>\r\n";
    std::string millionLines;
    for (int i = 0; i < 1000000; ++i)
        millionLines += shortLine;
    // Six-byte lines, as many as fit in kMaxFileSize - 200 bytes, whole lines only, leaving room
    // for the group around them.
    const std::string mostLines = millionLines.substr(0, (LanguageFile::kMaxFileSize - 200) /
                                                             shortLine.size() * shortLine.size());
    const std::string shipped = ShippedFile();
    LanguageFile::SetFolder(folder.Path());
    struct Case {
        const char* what;
        std::string file;
        std::string language;
        bool tooLarge;
    } cases[] = {
        {"the shipped file", shipped, "English", false},
        {"5 MiB", shipped + std::string(5 * LanguageFile::kMaxFileSize - shipped.size(), ' '),
         "English", true},
        {"a million short lines", Group("Lines", millionLines), "Lines", true},
        {"the longest file read", Group("Most", mostLines), "Most", false},
    };
    // The shipped file twice: the first start-up pays for what only the first one does.
    const int order[] = {0, 0, 1, 2, 3};
    double shippedMs = 0;
    for (size_t step = 0; step < std::size(order); ++step) {
        const Case& c = cases[order[step]];
        WriteFile(c.file);
        Store("Settings", "Language", c.language);
        // The two over the bound, five times the limit and the 6,000,000-byte million lines, each
        // expect one notice.
        if (c.tooLarge)
            boxes.Expect(IDOK);
        // As a new process starts: a fresh window and catalog.
        form = std::make_unique<FrmMain>();
        form->Links.PrevInstance = [] { return false; };
        Lang = clsLanguages();
        const double startMs = ProcessorMs();
        ASSERT_TRUE(form->Load()) << c.what;
        const double ms = ProcessorMs() - startMs;
        std::printf("start-up with %s (%zu bytes): %.0f ms of processor time\n", c.what,
                    c.file.size(), ms);
        if (step == 1)
            shippedMs = ms;
        if (step >= 1) {
            EXPECT_LT(ms, shippedMs + 1000) << c.what;
        }
        EXPECT_EQ(boxes.Pending(), 0u) << c.what;
        // A file over the bound leaves English in place even though another language is stored.
        EXPECT_EQ(CurrentLanguage, c.tooLarge ? "English" : c.language) << c.what;
        // None of these groups names these keys, so the captions stay English in every case.
        EXPECT_EQ(form->lblFilesFolderInspectedCaption.Caption, "Files:") << c.what;
        EXPECT_EQ(form->cmdScan.Caption, "Scan") << c.what;
        form->Unload();
        // Any WM_QUIT the unload left behind is removed before the next start-up's message loop.
        MSG msg;
        while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }
    ASSERT_EQ(boxes.Shown().size(), 2u);
    for (const ui::MessageBoxRequest& box : boxes.Shown()) {
        EXPECT_EQ(box.prompt, Lang.getMessages("MSG_LANGUAGE_TOO_LARGE"));
        // The notice names the file and its bound.
        EXPECT_NE(box.prompt.find("Localization.txt is larger than 1 MB"), std::string::npos);
    }
}

} // namespace
