#include "AnsiText.h"
#include "TempFolder.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <regex>
#include <vector>

namespace {

// The architecture a manifest names for this build's processes.
constexpr const char* kOwnArchitecture = sizeof(void*) == 8 ? "amd64" : "x86";

// The program built beside the tests, carried as a resource: only programs of the tests' own
// folder are linked into the sandbox.
std::string WriteProgramFile(const TempFolder& folder) {
    const HRSRC resource = FindResourceW(nullptr, L"PROGRAM_FILE", MAKEINTRESOURCEW(10));
    if (!resource)
        return {};
    const auto* bytes = static_cast<const char*>(LockResource(LoadResource(nullptr, resource)));
    return folder.WriteFile("AntiSpyware.exe",
                            std::string(bytes, SizeofResource(nullptr, resource)));
}

std::string ManifestOf(const std::string& program) {
    const HMODULE module =
        LoadLibraryExW(Utf8ToWide(program).c_str(), nullptr,
                       LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module)
        return {};
    std::string text;
    if (const HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(1), RT_MANIFEST))
        text.assign(static_cast<const char*>(LockResource(LoadResource(module, resource))),
                    SizeofResource(module, resource));
    FreeLibrary(module);
    return text;
}

TEST(ProgramManifest, AsksForTheCommonControlsOfTheBuildsOwnArchitecture) {
    const TempFolder folder;
    const std::string program = WriteProgramFile(folder);
    ASSERT_FALSE(program.empty());
    const std::string manifest = ManifestOf(program);
    ASSERT_NE(manifest.find("Microsoft.Windows.Common-Controls"), std::string::npos) << manifest;
    // The program's own identity and the common controls: each this build's or any.
    const std::regex architecture("processorArchitecture=\"([^\"]*)\"");
    int named = 0;
    for (auto it = std::sregex_iterator(manifest.begin(), manifest.end(), architecture);
         it != std::sregex_iterator(); ++it, ++named)
        EXPECT_TRUE((*it)[1] == kOwnArchitecture || (*it)[1] == "*") << (*it)[0];
    EXPECT_EQ(named, 2) << manifest;

    // The system finds the common controls of this build's architecture for the program: 64-bit
    // Windows keeps the other architecture's beside them, which a process cannot load.
    ACTCTXW context = {};
    context.cbSize = sizeof context;
    context.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    const std::wstring source = Utf8ToWide(program);
    context.lpSource = source.c_str();
    context.lpResourceName = MAKEINTRESOURCEW(1);
    const HANDLE activation = CreateActCtxW(&context);
    ASSERT_NE(activation, INVALID_HANDLE_VALUE);
    ULONG_PTR cookie = 0;
    ASSERT_TRUE(ActivateActCtx(activation, &cookie));
    ACTCTX_SECTION_KEYED_DATA found = {};
    found.cbSize = sizeof found;
    const bool redirected = FindActCtxSectionStringW(
        0, nullptr, ACTIVATION_CONTEXT_SECTION_DLL_REDIRECTION, L"comctl32.dll", &found);
    DeactivateActCtx(0, cookie);
    std::vector<char> details(4096);
    DWORD index = found.ulAssemblyRosterIndex;
    const bool described =
        redirected &&
        QueryActCtxW(0, activation, &index, AssemblyDetailedInformationInActivationContext,
                     details.data(), details.size(), nullptr);
    ReleaseActCtx(activation);
    ASSERT_TRUE(described);
    const auto* assembly =
        reinterpret_cast<const ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION*>(details.data());
    const std::string assemblyFolder = assembly->lpAssemblyDirectoryName
                                           ? WideToUtf8(assembly->lpAssemblyDirectoryName)
                                           : std::string();
    EXPECT_EQ(assemblyFolder.rfind(
                  std::string(kOwnArchitecture) + "_microsoft.windows.common-controls_", 0),
              0u)
        << assemblyFolder;
}

} // namespace
