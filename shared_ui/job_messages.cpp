/*
 * Turns a path the probe refused, or a failed ConversionJob, into a sentence from the language
 * table. RefusedFileMessage asks the file system for the reason before it falls back to
 * UnopenableFileMessage. JobFailureText finds the file concerned through FailedInput, fetches the
 * sentence through FailureStepKey, fills in its arguments and then adds the engine's own detail.
 */
#include "shared_ui/job_messages.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "app/time_text.h"
#include "shared_ui/job_progress_text.h"
#include "shared_ui/output_folder_check.h"

namespace quandle {

std::string RefusedFileMessage(const LanguageTable& texts, const std::string& path) {
  const std::string name = FileNameOf(path);
  // The existence test comes before the read test, so a missing file is never reported as
  // unreadable.
  if (!FolderIsThere(path, FolderNeed::kAnyPath)) return FormatText(texts.Text("TISHI", "wjbcz"), {name});
  // access with R_OK tests read permission for the process's real user.
  if (::access(path.c_str(), R_OK) != 0) return FormatText(texts.Text("TISHI", "wjbkd"), {name});
  // The file is there and readable, so the probe refused its content.
  return UnopenableFileMessage(texts, path);
}

const char* FailureStepKey(FailureStep step) {
  switch (step) {
    case FailureStep::None: return "yywz";
    case FailureStep::TooManyInputs: return "yysrgd";
    case FailureStep::OpenInput: return "yydksb";
    case FailureStep::ReadStreamInfo: return "yydlsb";
    case FailureStep::PrepareDecoder: return "yyjmq";
    case FailureStep::CreateOutput: return "yywgs";
    case FailureStep::AddOutputStream: return "yybjl";
    case FailureStep::OpenEncoder: return "yybmq";
    case FailureStep::OpenOutputFile: return "yycjsb";
    case FailureStep::WriteHeader: return "yybjls";
    case FailureStep::Resample: return "yyzhsb";
    case FailureStep::Encode: return "yybmsb";
    case FailureStep::WriteOutput: return "yyxrsb";
    case FailureStep::OutOfMemory: return "yyncbz";
    case FailureStep::NothingToCut: return "yywnr";
    case FailureStep::NothingToJoin: return "yywhb";
    case FailureStep::InputEndedEarly: return "yytqjs";
    case FailureStep::OutputCheck: return "yyjcsb";
    // Never a job's end: a refused exact cut is made again as a re-encoded one, which says why.
    case FailureStep::ExactCutRefused: return "yywz";
  }
  // Reached only for a value outside the listed enumerators; it gets the same key as None.
  return "yywz";
}

int FailedInput(const ConversionJob& job) {
  // Takes the smaller of inputCount and the number of paths, so a count larger than the paths
  // never reaches past them; inputCount 3 with 2 paths gives 2.
  const int count = std::min<int>(job.inputCount, static_cast<int>(job.inputPaths.size()));
  if (count <= 0) return 0;
  for (int k = 0; k < count; ++k) {
    if (job.fileState[static_cast<size_t>(k)].load() == FileState::Failed) return k;
  }
  // When no input is marked Failed, this is the input being worked on, kept inside the inputs;
  // currentIndex 5 with 3 inputs gives 2, and -1 gives 0.
  return std::clamp(job.currentIndex.load(), 0, count - 1);
}

std::string JobFailureText(const LanguageTable& texts, const ConversionJob& job) {
  const FailureStep step = job.failureStep.load();
  const size_t input = static_cast<size_t>(FailedInput(job));
  std::string file;
  // A failure of the output names the first output path, and any other failure names the failed
  // input; the name stays empty when that path is missing.
  if (step == FailureStep::OpenEncoder || step == FailureStep::OutputCheck || FailureConcernsOutput(step)) {
    if (!job.outputPaths.empty()) file = FileNameOf(job.outputPaths[0]);
  } else if (input < job.inputPaths.size()) {
    file = FileNameOf(job.inputPaths[input]);
  }
  std::vector<std::string> args = {file};
  // This sentence takes two more arguments: where the input ended and where its range ends, with
  // negatives raised to 0 and seconds rounded to ms (12.3456 s gives 12346 ms).
  if (step == FailureStep::InputEndedEarly) {
    const double rangeEnd = input < job.endSeconds.size() ? job.endSeconds[input] : 0;
    args.push_back(FormatTimeMs(std::llround(std::max(job.endedEarlyAtSeconds, 0.0) * 1000)));
    args.push_back(FormatTimeMs(std::llround(std::max(rangeEnd, 0.0) * 1000)));
  }
  std::string text = FormatText(texts.Text("TISHI", FailureStepKey(step)), args);
  // The engine's detail, when it gave one, goes on a line of its own.
  if (!job.failureDetail.empty()) text += "\n" + job.failureDetail;
  return text;
}

}  // namespace quandle
