// Quandle Clip Trimmer.
#include "app/startup/command_line_files.h"
#include "app/startup/velmora_converter_app.h"
#include "engine/heap_policy.h"
#include "shared_ui/skinned_message_box.h"
#include "video_ui/main_dlg.h"

namespace {
std::unique_ptr<CDialog> MakeMainDialog() {
  // Every message box in the program's skin (Qt is up by now).
  quandle::UseSkinnedMessageBoxes(quandle::Program::Clip);
  return std::make_unique<CClipTrimmerDlg>(FilesFromArguments(KeptArguments()));
}
}  // namespace

CVelmoraConverterApp theApp("Quandle Clip Trimmer", &MakeMainDialog);

int main(int argc, char** argv) {
  KeepArguments(argc, argv);
  quandle::UseSteadyHeap();
  return AfxWinMain(argc, argv);
}
