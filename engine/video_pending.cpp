// Entry points of the video pipeline that this build does not have yet: encoding a video stream
// (indirect cut or join of the Clip program) and the timestamps of a direct join. Each fails the
// input with FailureStep::NotAvailable before anything is written, so such a job ends cleanly.
// The Sound program never reaches them: its probe refuses files with video and it never joins
// in direct mode.
#include "engine/engine_internal.h"

namespace quandle::engine {

Status SetUpVideoEncoder(ConversionJob&, EngineState&, int, int, AVStream*, bool) {
  return Fail(FailureStep::NotAvailable, AVERROR_PATCHWELCOME);
}

Status DecodeVideoPacket(ConversionJob&, EngineState&, int, const AVPacket*) {
  return Fail(FailureStep::NotAvailable, AVERROR_PATCHWELCOME);
}

Status FinishVideo(ConversionJob&, EngineState&, int, bool) { return Ok(); }

Status CarryCopyJoinBoundary(EngineState&, bool) {
  return Fail(FailureStep::NotAvailable, AVERROR_PATCHWELCOME);
}

Status JoinCopyPacket(EngineState&, AVPacket*, AVMediaType, int) {
  return Fail(FailureStep::NotAvailable, AVERROR_PATCHWELCOME);
}

}  // namespace quandle::engine
