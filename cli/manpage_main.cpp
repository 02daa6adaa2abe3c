// Writes quandle-trim's manual page (roff) to standard output, from the same text as its --help.
// Run by the build; argv[1] is the date for the title line.
#include <cstdio>

#include "cli/help_text.h"

int main(int argc, char** argv) {
  std::fputs(quandle::cli::ManPage(argc > 1 ? argv[1] : "").c_str(), stdout);
  return 0;
}
