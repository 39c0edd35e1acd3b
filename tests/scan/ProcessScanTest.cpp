// The running-process scanners on processes the tests start themselves. Every planted name
// carries the test process's id, so tests running side by side never meet each other's.
#include "DefinitionFile.h"
#include "Exclusions.h"
#include "ManualScanState.h"
#include "ModMemoryItemsInspected.h"
#include "ModuleList95.h"
#include "PlantedProcess.h"
#include "ProcessControl.h"
#include "ScanFixture.h"
#include "ScanMessages.h"
#include "ScanProgress.h"
#include "ScanResults.h"
#include "ScriptedMessageBoxes.h"
#include "TextRules.h"
#include "VersionInfo.h"
#include "modGenDec.h"
#include "modGlobals.h"
#include "modLockdown.h"
#include "modLorvane.h"
#include "xfileExists.h"

#include <windows.h>

namespace {

using namespace ModMemoryItemsInspected;
using TextRules::ToUpper;

// Each test starts with empty process-scan state. The hooks route the scanner's mode, its message
// texts and its alert window into the fixture, and the destructor undoes every hook and override
// the tests install.
class ProcessScan : public ScanFixture {
  protected:
    ProcessScan() {
        // LastProcessNames is what lets a background pass skip a process list it has already
        // completed.
        LastProcessNames.clear();
        ExeDefinitionList.clear();
        ModuleList95::ExeDefinitionText.clear();
        // While scanRunning is true, passes behave as a scan and stop matches; when false, they
        // act as background passes that alert.
        SetManualScanTest([this] { return scanRunning; });
        // Message ids appear in texts as "<ID>", as in "<MSG_NOCOMPANY>".
        SetScanMessageLookup([](const std::string& id) { return "<" + id + ">"; });
        // Each alert is kept for AlertsFor, and AlertAnswered is set.
        SetProcessAlertWindow([this](const RunningProcessAlert& alert) {
            alerts.push_back(alert);
            AlertAnswered = true;
        });
    }
    ~ProcessScan() override {
        SetManualScanTest(nullptr);
        SetScanMessageLookup(nullptr);
        SetProcessAlertWindow(nullptr);
        ProcessControl::SetTerminateOverride(nullptr);
        ProcessControl::SetListingOverride(nullptr);
        ProcessControl::SetPlatformIdOverride(std::nullopt);
        LastProcessNames.clear();
        ModuleList95::ExeDefinitionText.clear();
    }

    // A definition line for the planted program in its own folder.
    static std::string DefinitionOf(const PlantedProcess& planted) {
        // Produces "NAME=Test.Threat|folder", where NAME is the planted file's name.
        return xfileExists::FileNamePart(planted.Path()) + "=Test.Threat|" + planted.Folder();
    }
    // Process hits are listed here; the remove list stays empty for them.
    const ui::ListView& Running() const { return ScanLists().lvwSpywareFound; }
    int AlertsFor(const PlantedProcess& planted) const {
        int count = 0;
        // Counting by process id ignores alerts about processes other tests planted.
        for (const RunningProcessAlert& alert : alerts)
            count += alert.processId == planted.Id();
        return count;
    }
    int32_t RunningCount() const {
        // Yields -1 when the caption is not a number.
        return TextRules::ToLong(ScanDisplay().lblTotalNoOfRunningItems.Caption, -1);
    }

    bool scanRunning = true;
    std::vector<RunningProcessAlert> alerts;
};

TEST_F(ProcessScan, ScanStopsEachMatchByItsIdAndNothingAlike) {
    PlantedProcess threat(UniqueProcessName("Threat.exe"));
    PlantedProcess similar(UniqueProcessName("Threat2.exe"));
    PlantedProcess elsewhere(UniqueProcessName("Elsewhere.exe"));
    // The two long names share their first 15 characters.
    PlantedProcess longListed(UniqueProcessName("longthreatname01.exe"));
    // A match on the first 15 characters alone does not stop this one: the names are compared in
    // full.
    PlantedProcess longOther(UniqueProcessName("longthreatname01x.exe"));
    WriteDefinitionFile(kExeDefinitionFile,
                        {DefinitionOf(threat), DefinitionOf(longListed),
                         // Listed in another folder: the file name matches in any.
                         xfileExists::FileNamePart(elsewhere.Path()) + "=Test.Threat|[windir]"});
    // Runs as a scan, since scanRunning starts true.
    ScanRunningProcesses();

    EXPECT_TRUE(threat.Ended());
    EXPECT_TRUE(longListed.Ended());
    EXPECT_TRUE(elsewhere.Ended());
    // "Threat2.exe" is not treated as a match for the listed "Threat.exe".
    EXPECT_TRUE(similar.Running());
    EXPECT_TRUE(longOther.Running());
    ASSERT_EQ(Running().Count(), 3u);
    std::vector<std::string> details;
    for (const ui::ListItem& row : Running().Items()) {
        EXPECT_EQ(row.Text, "Running Application");
        EXPECT_EQ(row.SmallIcon, ItemFile);
        details.push_back(row.SubItem(1));
    }
    for (const PlantedProcess* stopped : {&threat, &longListed, &elsewhere}) {
        const std::string expected =
            ToUpper(xfileExists::FileNamePart(stopped->Path())) + " was stopped";
        EXPECT_NE(std::find(details.begin(), details.end(), expected), details.end()) << expected;
    }
    EXPECT_EQ(ScanLists().lvwPicRemoveListOfSpywareFoundAndToBeRemoved.Count(), 0u);
    EXPECT_EQ(modGlobals::ItemsFound, 3);
    // One per definition line read and one per listed process.
    EXPECT_GT(RunningCount(), 5);
    // Three definition lines read, plus one for every process the running count recorded.
    EXPECT_EQ(modGlobals::ProcessesInspected, 3 + RunningCount());
    // Each definition is kept as an upper-cased full path between "|" separators.
    EXPECT_NE(ExeDefinitionList.find("|" + ToUpper(threat.Path()) + "|"), std::string::npos);
}

TEST_F(ProcessScan, DefinitionListTakesThePathsAsWritten) {
    WriteDefinitionFile(kExeDefinitionFile, {"a.exe=Threat A|C:\\Tools\\", "continued line",
                                             "b.exe=Threat B", "c.exe=C|[windir]"});
    ScanRunningProcessesNT();
    // A line without "=" repeats the previous path; "b.exe=Threat B" has no "|" folder and yields
    // "THREAT B\B.EXE"; "[windir]" expands to the named special folder; everything is upper-cased.
    EXPECT_EQ(ExeDefinitionList, "|C:\\TOOLS\\A.EXE|C:\\TOOLS\\A.EXE|THREAT B\\B.EXE|" +
                                     ToUpper(modGenDec::GetSpecialFolderPath(0x24)) + "C.EXE|");
}

TEST_F(ProcessScan, ExemptCompaniesExemptNamesAndExclusions) {
    PlantedProcess maker(UniqueProcessName("Maker.exe"), PlantedProcess::Image::MicrosoftCompany);
    PlantedProcess kept(UniqueProcessName("Kept.exe"));
    // A fixed name, not made unique, that the scanner exempts by name.
    PlantedProcess helper("quillbarrow.exe");
    WriteDefinitionFile(kExeDefinitionFile,
                        {DefinitionOf(maker), DefinitionOf(kept), DefinitionOf(helper)});
    // The exclusion gives the file name only, with no folder.
    modGlobals::AddExclusion(xfileExists::FileNamePart(kept.Path()));
    ScanRunningProcesses();

    EXPECT_TRUE(maker.Running());
    EXPECT_TRUE(kept.Running());
    EXPECT_TRUE(helper.Running());
    // Exempt makers and exempt names leave no row at all; only the exclusion is listed.
    ASSERT_EQ(Running().Count(), 1u);
    EXPECT_EQ(Running().Item(0).Text, "EXCLUDED");
    EXPECT_EQ(Running().Item(0).SubItem(1), ToUpper(xfileExists::FileNamePart(kept.Path())));
    EXPECT_EQ(Running().Item(0).SmallIcon, ItemExcluded);
    EXPECT_EQ(modGlobals::ItemsFound, 0);
}

TEST_F(ProcessScan, AFailedStopIsReportedAsSuch) {
    PlantedProcess threat(UniqueProcessName("Stubborn.exe"));
    WriteDefinitionFile(kExeDefinitionFile, {DefinitionOf(threat)});
    // Every stop request reports failure, so the process keeps running.
    ProcessControl::SetTerminateOverride([](uint32_t, unsigned) { return false; });
    ScanRunningProcesses();
    EXPECT_TRUE(threat.Running());
    ASSERT_EQ(Running().Count(), 1u);
    EXPECT_EQ(Running().Item(0).SubItem(1),
              ToUpper(xfileExists::FileNamePart(threat.Path())) + " could not be stopped");
    // A failed stop still counts as a found item.
    EXPECT_EQ(modGlobals::ItemsFound, 1);
}

TEST_F(ProcessScan, BackgroundPassesAlertAndSkipOnlyWhatACompletedPassSaw) {
    PlantedProcess threat(UniqueProcessName("Watched.exe"));
    WriteDefinitionFile(kExeDefinitionFile, {DefinitionOf(threat)});
    // Background passes from here on.
    scanRunning = false;
    // Other tests start and end programs meanwhile; the passes see the planted one alone, so
    // each sees the same list.
    ProcessControl::SetListingOverride(
        [&threat](std::vector<std::string>& names, std::vector<uint32_t>& ids) {
            names = {xfileExists::FileNamePart(threat.Path())};
            ids = {threat.Id()};
        });

    // A pass cut short by Stop is not remembered.
    modGlobals::StopScanRequested = true;
    ScanRunningProcesses();
    modGlobals::StopScanRequested = false;
    EXPECT_EQ(AlertsFor(threat), 0);
    ScanRunningProcesses();
    ASSERT_EQ(AlertsFor(threat), 1);
    const RunningProcessAlert& alert = alerts.back();
    const std::string upperName = ToUpper(xfileExists::FileNamePart(threat.Path()));
    EXPECT_EQ(alert.lblAlertFileName, upperName);
    // With no company name, the line is the "<MSG_NOCOMPANY>" text followed by the upper-cased
    // name.
    EXPECT_EQ(alert.lblAlertCompanyName, "<MSG_NOCOMPANY> " + upperName);
    EXPECT_TRUE(threat.Running());
    EXPECT_EQ(Running().Count(), 0u);
    // The alert counts the item, but a background pass neither stops the process nor lists it.
    EXPECT_EQ(modGlobals::ItemsFound, 1);

    // The same processes again: nothing is examined.
    const int32_t inspected = modGlobals::ProcessesInspected;
    ScanRunningProcesses();
    // An unchanged list is skipped before any process is examined.
    EXPECT_EQ(modGlobals::ProcessesInspected, inspected);
    EXPECT_EQ(AlertsFor(threat), 1);

    // A scan looks whatever the shield saw.
    scanRunning = true;
    // A scan ignores the remembered list and stops the process.
    ScanRunningProcesses();
    EXPECT_TRUE(threat.Ended());
    ASSERT_EQ(Running().Count(), 1u);
    EXPECT_EQ(Running().Item(0).SubItem(1), upperName + " was stopped");
}

TEST_F(ProcessScan, NeverTakesItselfForAThreat) {
    // Alerts alone, because a scan would stop other copies of this program that are running too.
    scanRunning = false; // alerts only: other copies of this program are running too
    PlantedProcess other(UniqueProcessName("Other.exe"));
    WriteDefinitionFile(
        kExeDefinitionFile,
        {xfileExists::FileNamePart(OwnExecutablePath()) + "=Self|C:\\", DefinitionOf(other)});
    ScanRunningProcesses();
    EXPECT_EQ(AlertsFor(other), 1); // the pass did look
    for (const RunningProcessAlert& alert : alerts)
        EXPECT_NE(alert.processId, GetCurrentProcessId());
}

TEST_F(ProcessScan, NinetyPassStopsByTheDefinitionsNameField) {
    // Forces the 9x process pass, which reads ModuleList95's definition text.
    ProcessControl::SetPlatformIdOverride(ProcessControl::kPlatformWindows9x);
    PlantedProcess threat(UniqueProcessName("Old.exe"));
    // A name that merely starts with "Old.exe" is not a match.
    PlantedProcess similar(UniqueProcessName("Old.exe.bak.exe"));
    PlantedProcess maker(UniqueProcessName("OldMaker.exe"),
                         PlantedProcess::Image::MicrosoftCompany);
    PlantedProcess kept(UniqueProcessName("OldKept.exe"));
    WriteDefinitionFile(kExeDefinitionFile, {DefinitionOf(threat), DefinitionOf(maker),
                                             DefinitionOf(kept), "continued line"});
    modGlobals::AddExclusion(xfileExists::FileNamePart(kept.Path()));
    ScanRunningProcesses();

    ASSERT_TRUE(threat.Ended());
    // The process was ended with STILL_ACTIVE as its exit code.
    EXPECT_EQ(threat.ExitCode(), static_cast<unsigned long>(STILL_ACTIVE));
    EXPECT_TRUE(similar.Running());
    EXPECT_TRUE(maker.Running());
    EXPECT_TRUE(kept.Running());
    ASSERT_EQ(Running().Count(), 2u);
    const std::string threatDetails =
        ToUpper(xfileExists::FileNamePart(threat.Path())) + " was stopped";
    const std::string keptName = ToUpper(xfileExists::FileNamePart(kept.Path()));
    // The two rows may come in either order, so they are told apart by their text.
    const bool threatFirst = Running().Item(0).Text == "Running Process";
    const ui::ListItem& stoppedRow = Running().Item(threatFirst ? 0 : 1);
    const ui::ListItem& excludedRow = Running().Item(threatFirst ? 1 : 0);
    // The 9x pass labels rows "Running Process" instead of "Running Application".
    EXPECT_EQ(stoppedRow.Text, "Running Process");
    EXPECT_EQ(stoppedRow.SubItem(1), threatDetails);
    EXPECT_EQ(stoppedRow.SmallIcon, ItemFile);
    EXPECT_EQ(excludedRow.Text, "EXCLUDED");
    EXPECT_EQ(excludedRow.SubItem(1), keptName);
    EXPECT_EQ(modGlobals::ItemsFound, 1);
    // Definition lines count, processes do not; the running count grows per process.
    EXPECT_EQ(modGlobals::ProcessesInspected, 4);
    EXPECT_GT(RunningCount(), 4);

    // The definitions stay loaded: a later pass counts their lines without reading them.
    modGlobals::ProcessesInspected = 0;
    // The new file is not read because the text loaded earlier stays.
    WriteDefinitionFile(kExeDefinitionFile, {"changed.exe=Changed"});
    ScanRunningProcesses();
    EXPECT_EQ(modGlobals::ProcessesInspected, 4);
    // The ended threat adds nothing, and kept adds a second excluded row.
    EXPECT_EQ(Running().Count(), 3u); // kept is still excluded
}

TEST_F(ProcessScan, NinetyShieldAsksToStopOrToKeep) {
    ProcessControl::SetPlatformIdOverride(ProcessControl::kPlatformWindows9x);
    // The box title is built from ProgramName plus " - Alert".
    modLorvane::ProgramName = "Tidewater AntiSpyware";
    scanRunning = false;
    ScriptedMessageBoxes boxes;
    PlantedProcess first(UniqueProcessName("AskFirst.exe"));
    const std::string firstName = ToUpper(xfileExists::FileNamePart(first.Path()));
    WriteDefinitionFile(kExeDefinitionFile, {DefinitionOf(first)});
    // The next box is answered No.
    boxes.Expect(IDNO);
    ScanRunningProcesses();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].prompt,
              "<MSG_FOUND1>" + firstName + "<MSG_FOUND2>" + firstName + "<MSG_FOUND3>");
    EXPECT_EQ(boxes.Shown()[0].style, static_cast<unsigned>(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(boxes.Shown()[0].title, "Tidewater AntiSpyware - Alert");
    EXPECT_TRUE(first.Running());
    // Answering No keeps the process running and adds its upper-cased name to the exclusions; it
    // is not counted as found.
    EXPECT_TRUE(modGlobals::IsExcluded(firstName));
    EXPECT_EQ(modGlobals::ItemsFound, 0);

    // The kept one is now excluded; the next match is stopped on Yes.
    ModuleList95::ExeDefinitionText.clear();
    PlantedProcess second(UniqueProcessName("AskSecond.exe"));
    WriteDefinitionFile(kExeDefinitionFile, {DefinitionOf(first), DefinitionOf(second)});
    boxes.Expect(IDYES);
    ScanRunningProcesses();
    // Only the second process is asked about; the first is now excluded.
    EXPECT_EQ(boxes.Shown().size(), 2u);
    EXPECT_TRUE(second.Ended());
    EXPECT_TRUE(first.Running());
    EXPECT_EQ(modGlobals::ItemsFound, 1);
    ASSERT_EQ(Running().Count(), 1u);
    // The process stopped on Yes adds no row; the only row is the exclusion of first.
    EXPECT_EQ(Running().Item(0).Text, "EXCLUDED");
}

TEST_F(ProcessScan, OtherPlatformsScanNothing) {
    PlantedProcess threat(UniqueProcessName("Other.exe"));
    WriteDefinitionFile(kExeDefinitionFile, {DefinitionOf(threat)});
    // A platform id that is neither the NT nor the 9x one: the pass examines nothing.
    ProcessControl::SetPlatformIdOverride(3);
    ScanRunningProcesses();
    EXPECT_TRUE(threat.Running());
    EXPECT_EQ(modGlobals::ProcessesInspected, 0);
}

TEST(ProcessScanRules, ExemptCompaniesAndSystemPaths) {
    // Surrounding spaces and letter case do not matter.
    EXPECT_TRUE(IsExemptCompany("  microsoft CORPORATION ", false));
    // The second argument extends the exemption to a further maker's name.
    EXPECT_TRUE(IsExemptCompany("Sun Microsystems, Inc.", true));
    EXPECT_FALSE(IsExemptCompany("Sun Microsystems, Inc.", false));
    // Only the full company name is exempt, not a part of it.
    EXPECT_FALSE(IsExemptCompany("Microsoft", true));
    EXPECT_FALSE(IsExemptCompany("", true));

    const std::string system = modGenDec::GetSystemDirectoryText();
    // The "\SystemRoot\System32" prefix becomes the system folder.
    EXPECT_EQ(NormalizeSystem32Path("\\SystemRoot\\System32\\smss.exe"), system + "\\smss.exe");
    // Everything up to the last "System32" is replaced with the system folder.
    EXPECT_EQ(NormalizeSystem32Path("C:\\system32\\old\\System32\\x.exe"), system + "\\x.exe");
    EXPECT_EQ(NormalizeSystem32Path("C:\\Tools\\x.exe"), "C:\\Tools\\x.exe");
}

TEST(ProcessScanRules, SubmissionListFiltersAndScrambles) {
    using modLockdown::ScrambleString;
    EXPECT_EQ(
        SubmissionProcessList({"System", "System Idle Process", "winlogon.exe", "services.exe",
                               "svchost.exe", "explorer.exe", "firefox.exe", "iexplore.exe"}),
        "");
    // The filter compares case exactly: "explorer.exe" is dropped while "EXPLORER.EXE" passes.
    // Kept names are scrambled one by one and joined with "|".
    EXPECT_EQ(SubmissionProcessList({"explorer.exe", "EXPLORER.EXE", "tool.exe"}),
              ScrambleString("EXPLORER.EXE") + "|" + ScrambleString("tool.exe"));
    EXPECT_EQ(SubmissionProcessList({}), "");

    const std::string name = UniqueProcessName("Submitted.exe");
    PlantedProcess planted(name);
    // The live listing holds the planted name scrambled, and leaves out "services.exe".
    const std::vector<std::string> pieces = TextRules::Split(ListRunningProcessesWMI(), "|");
    EXPECT_NE(std::find(pieces.begin(), pieces.end(), ScrambleString(name)), pieces.end());
    EXPECT_EQ(std::find(pieces.begin(), pieces.end(), ScrambleString("services.exe")),
              pieces.end());
}

} // namespace

// A stop that failed during a scan does not mark the process list as seen for later background
// passes.
TEST_F(ProcessScan, AScanWhoseStopFailedLeavesTheShieldAlerting) {
    PlantedProcess threat(UniqueProcessName("Stubborn.exe"));
    WriteDefinitionFile(kExeDefinitionFile, {DefinitionOf(threat)});
    ProcessControl::SetTerminateOverride([](uint32_t, unsigned) { return false; });
    ScanRunningProcesses();
    ProcessControl::SetTerminateOverride(nullptr);
    ASSERT_TRUE(threat.Running());
    // The scan saw the same list, yet the shield's next pass still examines it.
    scanRunning = false;
    ScanRunningProcesses();
    EXPECT_EQ(AlertsFor(threat), 1);
}
