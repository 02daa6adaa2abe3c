/*
 * Decides whether probed files can be joined by copying packets, comparing each file with the one
 * before it and stopping at the first difference, then turns that verdict into an English message.
 * Extensions are read from the name after the last '/', in lower case. Stream lists are compared
 * first by count and kind, then field by field per stream.
 */
#include "engine/video_direct_join_rule.h"

#include <algorithm>
#include <cctype>

namespace quandle::video {

namespace {

// Only '/' separates directories here; a path without one is the name as a whole.
std::string FileName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The extension without its dot, in lower case; empty when the name has none.
std::string Extension(const std::string& path) {
  std::string name = FileName(path);
  // The last dot counts: "clip.part.MP4" gives "mp4"; a name ending in a dot gives an empty
  // extension, as does a name without a dot.
  size_t dot = name.find_last_of('.');
  if (dot == std::string::npos) return {};
  std::string ext = name.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

std::string Size(const JoinCandidate& f) {
  return std::to_string(f.width) + "x" + std::to_string(f.height);
}

// The first way stream lists `a` and `b` differ.
JoinDifference CompareStreams(const std::vector<StreamSignature>& a, const std::vector<StreamSignature>& b) {
  // Count and kinds are checked over the whole list before any per-stream field, so two lists with
  // the same streams in another order report StreamSet, not a codec difference.
  if (a.size() != b.size()) return JoinDifference::StreamSet;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].video != b[i].video) return JoinDifference::StreamSet;
  }
  // Within a stream the checks run in a fixed order and the first mismatch wins: a video stream
  // that differs in both codec and frame size reports VideoCodec.
  for (size_t i = 0; i < a.size(); ++i) {
    const StreamSignature& x = a[i];
    const StreamSignature& y = b[i];
    if (x.video) {
      if (x.codec != y.codec) return JoinDifference::VideoCodec;
      if (x.width != y.width || x.height != y.height) return JoinDifference::FrameSize;
      if (x.pixelFormat != y.pixelFormat) return JoinDifference::PixelFormat;
      if (x.profile != y.profile) return JoinDifference::Profile;
      if (x.extradata != y.extradata) return JoinDifference::VideoSetUp;
    } else {
      if (x.codec != y.codec) return JoinDifference::SoundCodec;
      if (x.sampleRate != y.sampleRate) return JoinDifference::SampleRate;
      if (x.channelLayout != y.channelLayout) return JoinDifference::Channels;
      // For sound, a different profile and a different extradata give the same verdict.
      if (x.profile != y.profile || x.extradata != y.extradata) return JoinDifference::SoundSetUp;
    }
  }
  return JoinDifference::None;
}

}  // namespace

DirectJoinVerdict CheckDirectJoin(const std::vector<JoinCandidate>& files) {
  for (size_t n = 0; n < files.size(); ++n) {
    const JoinCandidate& f = files[n];
    // RealMedia is checked for each file before any comparison, so even a single file or the first
    // file is refused; both indices then name that file, as in {RealMedia, 1, 1} for a.mp4
    // followed by b.rmvb.
    if (Extension(f.path) == "rmvb") return {JoinDifference::RealMedia, n, n};
    if (n == 0) continue;
    const JoinCandidate& prev = files[n - 1];
    JoinDifference difference = JoinDifference::None;
    // The extensions must be equal after lower-casing, so "mp4" and "m4v" count as different
    // types.
    if (Extension(prev.path) != Extension(f.path)) {
      difference = JoinDifference::FileType;
    } else if (!prev.streams.empty() && !f.streams.empty()) {
      difference = CompareStreams(prev.streams, f.streams);
    } else if (prev.width != f.width || prev.height != f.height) {
      difference = JoinDifference::FrameSize;
    } else if (prev.profile != f.profile) {
      difference = JoinDifference::Profile;
    }
    // The file that differs is n and the reference is n - 1: for files a, b, c where c differs
    // from b, the verdict is {difference, 2, 1}.
    if (difference != JoinDifference::None) return {difference, n, n - 1};
  }
  // An empty list, or a single file that is not RealMedia, gives the default verdict: None at
  // indices 0 and 0.
  return {};
}

std::string DirectJoinRefusal(const std::vector<JoinCandidate>& files) {
  const DirectJoinVerdict verdict = CheckDirectJoin(files);
  if (verdict.allowed()) return {};
  const JoinCandidate& f = files[verdict.file];
  const JoinCandidate& prev = files[verdict.reference];
  const std::string pair = FileName(prev.path) + " and " + FileName(f.path);
  switch (verdict.difference) {
    case JoinDifference::None: return {};
    case JoinDifference::RealMedia:
      return "RealMedia files (" + FileName(f.path) + ") can only be joined by re-encoding.";
    case JoinDifference::FileType: return "A direct join needs files of one type: " + pair + " differ.";
    // Sizes come from the candidates' width and height fields, as in "a.mp4 is 1920x1080, b.mp4 is
    // 1280x720."
    case JoinDifference::FrameSize:
      return "A direct join needs one frame size: " + FileName(prev.path) + " is " + Size(prev) + ", " +
             FileName(f.path) + " is " + Size(f) + ".";
    case JoinDifference::Profile: return "A direct join needs one video profile: " + pair + " differ.";
    case JoinDifference::StreamSet:
      return "A direct join needs the same streams in every file: " + pair + " hold different streams.";
    case JoinDifference::VideoCodec: return "A direct join needs one video codec: " + pair + " differ.";
    case JoinDifference::PixelFormat: return "A direct join needs one pixel format: " + pair + " differ.";
    case JoinDifference::VideoSetUp:
      return "A direct join needs the same video encoder settings: " + pair + " differ.";
    case JoinDifference::SoundCodec: return "A direct join needs one sound codec: " + pair + " differ.";
    case JoinDifference::SampleRate: return "A direct join needs one sample rate: " + pair + " differ.";
    case JoinDifference::Channels: return "A direct join needs the same sound channels: " + pair + " differ.";
    case JoinDifference::SoundSetUp:
      return "A direct join needs the same sound encoder settings: " + pair + " differ.";
  }
  // Reached only for a value outside the enumerators, since each JoinDifference has its own case.
  return {};
}

}  // namespace quandle::video
