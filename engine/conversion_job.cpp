/*
 * Gives a new job record its per-input starting states and turns each FailureStep into what a
 * caller shows or decides: a short English reason, whether the output side failed, and whether a
 * re-encoding retry may succeed where a copy failed.
 */
#include "engine/conversion_job.h"

namespace quandle {

ConversionJob::ConversionJob() {
  // Every one of the kMaxInputs + 1 entries starts Pending; relaxed stores suffice because no
  // other thread holds the record while it is being built.
  for (auto& state : fileState) state.store(FileState::Pending, std::memory_order_relaxed);
}

const char* FailureStepText(FailureStep step) {
  switch (step) {
    case FailureStep::None: return "no failure";
    case FailureStep::TooManyInputs: return "the job lists more inputs than it describes";
    case FailureStep::OpenInput: return "cannot open the input";
    case FailureStep::ReadStreamInfo: return "cannot read the streams of the input";
    case FailureStep::PrepareDecoder: return "cannot prepare a decoder";
    case FailureStep::CreateOutput: return "no output format for this file name";
    case FailureStep::AddOutputStream: return "the output format does not take this stream";
    case FailureStep::OpenEncoder: return "cannot open the encoder with these settings";
    case FailureStep::OpenOutputFile: return "cannot create the output file";
    case FailureStep::WriteHeader: return "the output format does not take these streams";
    case FailureStep::Resample: return "cannot convert the samples";
    case FailureStep::Encode: return "encoding failed";
    case FailureStep::WriteOutput: return "cannot write the output file";
    case FailureStep::OutOfMemory: return "out of memory";
    case FailureStep::NothingToCut: return "nothing to cut in that range";
    case FailureStep::NothingToJoin: return "nothing to join: the files hold no sound or pictures";
    case FailureStep::InputEndedEarly: return "the input ended before the end of its range";
    case FailureStep::OutputCheck: return "the written file does not read back as written";
    case FailureStep::ExactCutRefused: return "the cut cannot be made exact";
  }
  // Reached only for a value outside the named steps, since every named case returns.
  return "unknown failure";
}

bool FailureConcernsOutput(FailureStep step) {
  switch (step) {
    case FailureStep::CreateOutput:
    case FailureStep::AddOutputStream:
    case FailureStep::OpenOutputFile:
    case FailureStep::WriteHeader:
    case FailureStep::WriteOutput:
      return true;
    default:
      return false;
  }
}

// OutputCheck is mendable without counting as an output failure; OpenOutputFile and WriteOutput
// count as output failures but are not mendable, since a retry writes to the same place.
bool ReencodingMayMend(FailureStep step) {
  switch (step) {
    case FailureStep::CreateOutput:
    case FailureStep::AddOutputStream:
    case FailureStep::WriteHeader:
    case FailureStep::OutputCheck:
      return true;
    default:
      return false;
  }
}

}  // namespace quandle
