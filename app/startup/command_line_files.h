// Files handed to a program on its command line, as a file manager's "Open With" passes them:
// plain paths (relative ones taken from the working folder) or file:// addresses. Arguments that
// start with '-' are options and are skipped, unless they follow "--". User-interface thread
// (needs the running QApplication for the arguments).
#pragma once

#include <QStringList>

#include <string>
#include <vector>

// Absolute local paths (UTF-8) of the file arguments of `arguments` (the program itself first,
// as QCoreApplication::arguments() gives them), in order; addresses that name no local file are
// left out.
std::vector<std::string> FilesFromArguments(const QStringList& arguments);
