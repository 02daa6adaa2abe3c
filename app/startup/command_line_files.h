// Files handed to a program on its command line, as a file manager's "Open With" passes them:
// plain paths (relative ones taken from the working folder) or file:// addresses. Arguments that
// start with '-' are options and are skipped, unless they follow "--". Names are kept as the
// bytes the system gave them: a file whose name is not UTF-8 opens like any other (its name is
// shown with replacement characters only). Any thread.
#pragma once

#include <string>
#include <vector>

// Absolute local paths (bytes) of the file arguments of `arguments` (the program itself first,
// as main's argv gives them), in order; addresses that name no local file are left out.
std::vector<std::string> FilesFromArguments(const std::vector<std::string>& arguments);

// main's arguments, kept for FilesFromArguments when the main window is made (KeepArguments is
// called once by main before anything else).
void KeepArguments(int argc, char** argv);
const std::vector<std::string>& KeptArguments();
