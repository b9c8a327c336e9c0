// Where this program and the installed programs are, and the read-me that
// ships beside them. Paths are UTF-8.
#pragma once
#include <string>

namespace savers {

// The folder of the running program's own file.
std::string ProgramFolder();

// Where the installer puts the programs and the read-me
// (packaging/installer.nsi): %LOCALAPPDATA%\Programs\Savers, which need not
// exist; empty when the system names no local application data folder.
std::string InstalledSaversFolder();

// The read-me (common/Readme.h) beside this program, else in the installed
// folder, as a local page; empty when neither has it.
std::string ReadmePage();

}  // namespace savers
