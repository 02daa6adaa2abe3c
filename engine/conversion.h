// The conversion thread. A caller fills a ConversionJob (conversion_job.h) and starts the job
// here; the thread walks the inputs in order and writes one output file, publishing percent,
// currentIndex and fileState as it goes, and checks cancelRequested before every packet and
// every input.
//
// What a job leaves:
//   finished   currentIndex == inputCount, every input Done; the output is complete.
//   failed     the failing input is Failed (failureStep / failureCode say why), currentIndex stays
//              on it, later inputs stay Pending. When no input was finished the output file is
//              removed; a join that had finished inputs keeps them as a complete file, when
//              they wrote any packet.
//   cancelled  the input being read stays Pending; what was written so far is a complete,
//              playable file (the trailer is written whichever input was running), and
//              partialOutputKept is true. A cancel before any packet was written removes the
//              file (partialOutputKept false). The cancel also ends an open or a read of an
//              input that is under way (the inputs' interrupt callback reads the flag).
//   empty cut  a cut whose range holds no packet fails with FailureStep::NothingToCut and
//              leaves no file; a join none of whose inputs held a packet fails the same way
//              with FailureStep::NothingToJoin (its last input marked Failed).
// In every case the output file is closed and every FFmpeg object released before `running`
// turns false.
#pragma once

#include "engine/conversion_job.h"

namespace quandle {

// Starts runConversion(job) on a new thread and returns at once; the thread is not waited for.
// `running` is true from here until the thread is done. Returns false, starting nothing, when a
// thread still works on `job` or no thread can be made.
bool startConversionThread(ConversionJob& job);

// Runs the job on the calling thread (the body of the conversion thread; tests call it directly).
void runConversion(ConversionJob& job);

}  // namespace quandle
