// The output folder row: the checks made before a job writes, Browse and Find Target.
#include <cstdlib>

#include "app/settings_file.h"
#include "audio_ui/main_dlg.h"
#include "platform/folder_dialog.h"
#include "platform/shell.h"
#include "res/sound/resource_ids.h"
#include "shared_ui/job_progress_text.h"
#include "shared_ui/output_folder_check.h"

using namespace quandle::sound;

// Returns true only when the shared check finds no problem; every problem shows its message and
// returns false.
bool CSoundTrimmerDlg::CheckOutputFolder(const std::string& folder, uint64_t bytes, FolderCheck kind) {
  // A folder of "\\" is refused before any check, with no message.
  if (folder == "\\") return false;
  const bool job = kind == FolderCheck::kJob;
  // Convert and Merge want a directory; the re-encoding cut only an existing path.
  switch (quandle::CheckOutputFolder(folder, bytes, job ? quandle::FolderNeed::kDirectory : quandle::FolderNeed::kAnyPath)) {
    case quandle::FolderProblem::None: return true;
    case quandle::FolderProblem::Missing: Message(Tishi("mlbcz")); break;
    case quandle::FolderProblem::NotWritable: Message(Tishi("mlbkx")); break;
    case quandle::FolderProblem::NoSpace: Message(Tishi("kjbz")); break;
  }
  return false;
}

// "\\" passes through as typed.
std::string CSoundTrimmerDlg::OutputFolderFromBox() {
  if (m_outputBoxText == "\\") return m_outputBoxText;
  // The box shows the folder the outputs go to.
  const std::string folder = quandle::FolderFromTypedText(m_outputBoxText);
  // When the folder differs from the typed text, both the stored text and the box take the folder,
  // so the next call returns here.
  if (folder == m_outputBoxText) return folder;
  m_outputBoxText = folder;
  SetText(IDC_OUTPUT_FOLDER, folder);
  return folder;
}

// Each pass asks for a folder; cancelling returns with nothing changed.
void CSoundTrimmerDlg::OnBrowse() {
  for (;;) {
    const std::optional<std::string> chosen = BrowseForFolder(this, m_texts.Text("JIEMIAN", "xzml"), m_outputBoxText);
    if (!chosen.has_value()) return;
    const std::string& path = *chosen;
    // A path that is not there shows a message and opens the picker again.
    if (!quandle::FolderIsThere(path, quandle::FolderNeed::kAnyPath)) {
      Message(Tishi("mlwx"));
      continue;  // asked again
    }
    // A folder where no file can be created ends Browse with nothing changed.
    if (!quandle::CanCreateFileIn(path)) {
      Message(Tishi("mlwqx"));
      return;
    }
    if (path.empty()) return;
    // An accepted path goes into the box text, the output folder, the box and the settings file
    // under PATH/name.
    m_outputBoxText = path;
    m_outputFolder = path;
    SetText(IDC_OUTPUT_FOLDER, path);
    quandle::SettingsFile settings = quandle::SettingsFile::ForProgram();
    settings.WriteString("PATH", "name", path);
    UpdateData(FALSE);
    return;
  }
}

// Opens the text the box shows, not m_outputFolder.
void CSoundTrimmerDlg::OnFindTarget() { ShellOpen(GetDlgItemText(IDC_OUTPUT_FOLDER)); }
