// The texts of the windows' messages that name files and say why: a file the probe refused, and
// a job that failed, in the words of the language table (the engine reports codes, the window
// picks the text). Pure apart from RefusedFileMessage, which asks the file system whether the file
// is there and readable. User-interface thread (any thread may call the pure ones).
#pragma once

#include <string>

#include "app/language_table.h"
#include "engine/conversion_job.h"

namespace quandle {

// Why `path` was not taken: it does not exist (TISHI/wjbcz), it cannot be read (wjbkd), or it is
// no file the program opens (wj + name + " " + wx).
std::string RefusedFileMessage(const LanguageTable& texts, const std::string& path);

// The TISHI key of the sentence for `step` ("yydksb" for OpenInput, ...; "yywz" for None).
const char* FailureStepKey(FailureStep step);

// The input a failed job ended on: the first input marked Failed, else the one it was working on
// (clamped to the inputs); 0 for a job without inputs.
int FailedInput(const ConversionJob& job);

// Why an ended job failed, for the line under the window's failure message: the sentence of its
// failure step naming the file concerned (the output for a failure of the output, else the input
// it failed on; for an input that ended early, where it ended and where its range ends), then the
// engine's own detail sentence (English, when it gave one) on a line of its own.
std::string JobFailureText(const LanguageTable& texts, const ConversionJob& job);

}  // namespace quandle
