// Where this program, the installed programs and the user's pictures are,
// and the read-me that ships beside the programs. Paths are UTF-8.
#pragma once
#include <string>

namespace savers {

// The folder of the running program's own file.
std::string ProgramFolder();

// Where the installer puts the programs and the read-me
// (packaging/installer.nsi): %LOCALAPPDATA%\Programs\Savers, which need not
// exist; empty when the system names no local application data folder.
std::string InstalledSaversFolder();

// The user's Pictures folder (the known folder), without a trailing
// backslash (a drive's root keeps its own); empty when the system names none.
std::string PicturesFolder();

// The read-me (common/Readme.h) beside this program, else in the installed
// folder, as a local page; empty when neither has it.
std::string ReadmePage();

}  // namespace savers
