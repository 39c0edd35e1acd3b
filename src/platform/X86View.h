// Windows as a 32-bit program sees it on 64-bit Windows: the definitions describe that view,
// so the program keeps it in either build. A 32-bit process gets it from the system itself and
// every rule here leaves it alone; a 64-bit process gets the same folders and paths from them.
#pragma once

#include <string>
#include <string_view>

namespace X86View {

// True when this process is 64-bit, so the system shows it its own view, not the 32-bit one.
bool ProcessIs64Bit();

// The special folder (CSIDL) a 32-bit program gets for the one asked for: in a 64-bit process
// the program-files folders become their x86 folders. Every other one is the same in both
// views; the system folder too, as a 32-bit program is told "System32" and redirected only
// when it uses that name.
int FolderCsidl(int csidl);

// The system's own system folder, where its tools are, without a trailing "\"; empty when it
// cannot be had.
std::string NativeSystemFolder();

// The one way from a path as the definitions, the safety list, the exclusion list, Smart Scan's
// known locations, a process's image or the user name it to the place a 32-bit program reached
// with it. In this order, each step once:
//  1. the path macros expanded as the 32-bit program's calls answered them;
//  2. `fileName`, when given, joined on with "\" (a file's name holds no macros);
//  3. the one form the system gives the path when it opens it (DrivePath::OneForm): "/" as
//     "\", runs of "\" joined, "." and ".." resolved, trailing dots and blanks dropped, "\\?\"
//     dropped;
//  4. in a 64-bit process, the system's redirection of a 32-bit program: %windir%\System32 leads
//     to %windir%\SysWOW64, except its folders catroot, catroot2, drivers\etc, logfiles, spool
//     and (from Windows 7 on) driverstore; %windir%\lastgood\System32 to ...\lastgood\SysWOW64;
//     %windir%\regedit.exe to %windir%\SysWOW64\regedit.exe; %windir%\Sysnative to the system's
//     own System32. A 32-bit process is redirected by the system, and the name stays.
//     A path written after "[place]" (as NameOfPlace writes a place no 32-bit name reaches) is
//     the place itself and is not redirected.
// Paths the file system hands back (a folder's entries) are places already: they are compared
// with the translated ones as they are.
// False when a macro names a folder this system does not have: the macro is then dropped, the
// last step left out, and `missingToken` (if given) receives that macro. False also for a path
// the one form refuses (a control character, a part of only dots and blanks): it names no place.
bool TranslatePath(std::string& path, std::string_view fileName = {},
                   std::string* missingToken = nullptr);

// The name that leads back to `place` (a place as TranslatePath gives it or the file system
// names it) through TranslatePath in this build, for lists that both builds read: the place in
// its one form; a place in the system's own System32 that the redirection would move is named
// through Sysnative; one that no 32-bit program's name reaches (the native "regedit.exe", a file
// in "lastgood\System32") is written after "[place]".
std::string NameOfPlace(const std::string& place);

} // namespace X86View
