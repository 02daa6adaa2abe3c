// A check of the progress dialog in window tests: in every language of a program its texts show
// whole and its Stop button says the language's word. The test program must have that program's
// templates and bitmaps compiled in (quandle_program_resources), since the two programs' dialogs
// differ.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "app/language_table.h"
#include "app/settings_file.h"
#include "controls/control_button.h"
#include "res/common_ids.h"
#include "shared_ui/progress_dlg.h"
#include "tests/platform/text_fit.h"
#include "tests/support/program_folder.h"

namespace quandle::test {

// What the check's runs end with (no answer a user could give).
inline constexpr int kEndedByCheck = 78;

// `runModal` runs the dialog modally and calls its step once the dialog is up; the step ends it.
inline void ExpectProgressTextsFitInEveryLanguage(
    Program program, ProgramFolder& folder,
    const std::function<void(CAVConvertDlg&, const std::function<void()>&)>& runModal) {
  const std::filesystem::path languages = std::filesystem::path(QUANDLE_SOURCE_DIR) / "res" /
                                          (program == Program::Sound ? "sound" : "clip") / "languages";
  for (const std::string& file : LanguageFileNames(program)) {
    SCOPED_TRACE(file);
    std::ifstream in(languages / file, std::ios::binary);
    folder.WriteLanguage(file, std::string(std::istreambuf_iterator<char>(in), {}));
    folder.WriteSettings("[LANGUAGE]\nfile=" + file + "\n");
    CAVConvertDlg shown(program);
    std::string stopWord;
    runModal(shown, [&] {
      ExpectEveryTextFits(*shown.GetSafeHwnd());
      stopWord = static_cast<CControlButton*>(shown.GetDlgItem(common::IDC_PG_STOP))->GetCaption();
      shown.EndDialog(kEndedByCheck);
    });
    EXPECT_EQ(stopWord, SettingsFile((languages / file).string()).ReadString("JIEMIAN", "tz"));
  }
}

}  // namespace quandle::test
