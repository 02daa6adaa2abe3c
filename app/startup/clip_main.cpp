// Quandle Clip Trimmer.
#include "app/startup/placeholder_main_dialog.h"
#include "app/startup/velmora_converter_app.h"

namespace {
std::unique_ptr<CDialog> MakeMainDialog() {
  return std::make_unique<CPlaceholderMainDlg>(quandle::Program::Clip);
}
}  // namespace

CVelmoraConverterApp theApp("Quandle Clip Trimmer", &MakeMainDialog);

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
