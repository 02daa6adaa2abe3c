/*
 * Builds the report behind the probe's JSON output. BuildProbeReport reopens the file as a cut
 * would, using the probe's demuxer override for sound. It then records container and per-stream
 * facts and, when a program takes the file, asks DirectCutPossible whether a copy cut's output
 * header can be written. DirectCutPossible sets up a throwaway muxer over a Sink that counts bytes
 * without keeping them, so the muxer's own codec checks decide. ProbeJson then writes the report
 * through the small JsonObject writer and AppendEscaped, which keeps valid UTF-8 and turns every
 * other byte into U+FFFD.
 */
#include "cli/probe_report.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "engine/ffmpeg_ptr.h"
#include "engine/local_file.h"
#include "engine/mislabel.h"
#include "engine/stream_rules.h"
#include "engine/video_rotation.h"

namespace quandle::cli {

namespace {

// These strings become StreamReport::type, and ProbeJson compares against "audio" and "video" to
// choose the per-stream fields, so the two must stay in step.
const char* TypeName(AVMediaType type) {
  switch (type) {
    case AVMEDIA_TYPE_AUDIO: return "audio";
    case AVMEDIA_TYPE_VIDEO: return "video";
    case AVMEDIA_TYPE_SUBTITLE: return "subtitle";
    case AVMEDIA_TYPE_DATA: return "data";
    case AVMEDIA_TYPE_ATTACHMENT: return "attachment";
    default: return "unknown";
  }
}

// ---- A muxer writing into nothing ----
//
// The output a direct cut would open, with the same streams, is set up as far as its header:
// that is where a muxer refuses a codec it cannot carry (PCM in an .m4a). The bytes go nowhere;
// the sink can seek, as a file can, since some muxers refuse unseekable output.

struct Sink {
  // position is the current write offset; size is the furthest offset ever reached, which is what
  // AVSEEK_SIZE reports.
  int64_t position = 0;
  int64_t size = 0;
};

// Drops the data, only advancing position and growing size, and always reports the full count
// written so the muxer never sees a short write.
int SinkWrite(void* opaque, uint8_t*, int size) {
  Sink& sink = *static_cast<Sink*>(opaque);
  sink.position += size;
  if (sink.position > sink.size) sink.size = sink.position;
  return size;
}

int64_t SinkSeek(void* opaque, int64_t offset, int whence) {
  Sink& sink = *static_cast<Sink*>(opaque);
  // AVSEEK_FORCE is a flag bit, masked off so the switch sees the plain mode. For example, after
  // 100 bytes are written, SEEK_END with -8 moves position to 92 and returns 92.
  switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE: return sink.size;
    case SEEK_SET: sink.position = offset; break;
    case SEEK_CUR: sink.position += offset; break;
    case SEEK_END: sink.position = sink.size + offset; break;
    default: return AVERROR(EINVAL);
  }
  return sink.position;
}

// A pb made with avio_alloc_context belongs to the caller, so it and its buffer are freed before
// the context. The buffer is freed through pb->buffer because avio may have replaced the one first
// handed in.
struct OutputDeleter {
  void operator()(AVFormatContext* p) const {
    if (p->pb) {
      av_freep(&p->pb->buffer);
      avio_context_free(&p->pb);
    }
    avformat_free_context(p);
  }
};

// ---- JSON ----

void AppendEscaped(std::string& out, const std::string& text) {
  out += '"';
  size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
          if (c < 0x20 || c == 0x7F) {
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04x", c);
            out += code;
          } else {
            out += static_cast<char>(c);
          }
      }
      ++i;
      continue;
    }
    // A well-formed UTF-8 sequence is copied; anything else becomes U+FFFD.
    size_t length = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c <= 0xDF ? 2 : 0;
    // Lead bytes 0xF5 to 0xFF fall into the "3" branch above (0xF8 gives 3), so they are reset
    // here. Bytes 0x80 to 0xC1 already got 0, which also rules out overlong 2-byte forms.
    if (c >= 0xF5) length = 0;
    bool valid = length > 0 && i + length <= text.size();
    // The code point starts from the payload bits of the lead byte; each continuation byte then
    // adds six bits.
    uint32_t code = length == 2 ? c & 0x1F : length == 3 ? c & 0x0F : c & 0x07;
    for (size_t k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      // Every continuation byte must have the form 10xxxxxx; one failure stops the loop with valid
      // false.
      valid = (next & 0xC0) == 0x80;
      code = (code << 6) | (next & 0x3F);
    }
    if (valid) {
      // This rejects overlong 3- and 4-byte forms, UTF-16 surrogates and values above U+10FFFF.
      // For example, E0 80 80 decodes to 0, which is below 0x800, so it is refused.
      valid = (length == 3 && code >= 0x800 && (code < 0xD800 || code > 0xDFFF)) ||
              (length == 4 && code >= 0x10000 && code <= 0x10FFFF) || length == 2;
    }
    if (valid) {
      out.append(text, i, length);
      i += length;
    } else {
      out += "\xEF\xBF\xBD";
      // Only the lead byte is replaced, and the scan resumes at the next byte. So "C3 41" gives
      // U+FFFD followed by 'A'.
      ++i;
    }
  }
  out += '"';
}

// JSON has no NaN or infinity, so those become null. Other values are printed with six decimals
// and then trimmed: 2.5 gives "2.500000", then "2.5"; 3.0 gives "3".
std::string Number(double value) {
  if (!std::isfinite(value)) return "null";
  char text[64];
  std::snprintf(text, sizeof text, "%.6f", value);
  std::string out = text;
  while (out.back() == '0') out.pop_back();
  if (out.back() == '.') out.pop_back();
  return out;
}

// Writes straight into the shared string. The constructor emits '{'; each key starts on a new line
// indented two past indent_; close() puts '}' on its own line at indent_, or gives "{}" when
// nothing was added. The destructor writes nothing, so close() must be called exactly once.
class JsonObject {
 public:
  explicit JsonObject(std::string& out, int indent) : out_(out), indent_(indent) { out_ += '{'; }
  void key(const char* name) {
    out_ += first_ ? "\n" : ",\n";
    first_ = false;
    out_.append(static_cast<size_t>(indent_ + 2), ' ');
    AppendEscaped(out_, name);
    out_ += ": ";
  }
  void string(const char* name, const std::string& value) {
    key(name);
    AppendEscaped(out_, value);
  }
  void raw(const char* name, const std::string& value) {
    key(name);
    out_ += value;
  }
  void integer(const char* name, int64_t value) { raw(name, std::to_string(value)); }
  void close() {
    if (!first_) {
      out_ += '\n';
      out_.append(static_cast<size_t>(indent_), ' ');
    }
    out_ += '}';
  }

 private:
  std::string& out_;
  int indent_;
  bool first_ = true;
};

// Returns the extension with its dot, lowercased in ASCII: "/a/Song.MP3" gives ".mp3". Only '/'
// separates directories. A name with no dot, or only a leading dot, gives an empty string, which
// DirectCutPossible answers with false.
std::string LowerExtension(const std::string& file) {
  const size_t slash = file.find_last_of('/');
  const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  if (dot == std::string::npos || dot == 0) return {};
  std::string extension = name.substr(dot);
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return extension;
}

}  // namespace

bool DirectCutPossible(AVFormatContext* input, Program program, const std::string& extension,
                       const std::string& muxer) {
  if (extension.empty()) return false;
  // av_guess_format matches on a file name, so one is made from the extension alone, e.g. "x.m4a".
  const AVOutputFormat* format = muxer.empty() ? av_guess_format(nullptr, ("x" + extension).c_str(), nullptr)
                                               : av_guess_format(muxer.c_str(), nullptr, nullptr);
  if (!format) return false;
  AVFormatContext* raw = nullptr;
  if (avformat_alloc_output_context2(&raw, format, nullptr, nullptr) < 0 || !raw) return false;
  std::unique_ptr<AVFormatContext, OutputDeleter> output(raw);

  bool any = false;
  for (unsigned i = 0; i < input->nb_streams; ++i) {
    const AVStream* in = input->streams[i];
    const AVMediaType type = in->codecpar->codec_type;
    // Only the audio and video streams a copy would write are added; cover and navigation streams
    // are left out by the same rule the cut applies.
    if (type != AVMEDIA_TYPE_AUDIO && type != AVMEDIA_TYPE_VIDEO) continue;
    if (IsCoverOrNavigation(input, in, program)) continue;
    AVStream* out = avformat_new_stream(output.get(), nullptr);
    if (!out || avcodec_parameters_copy(out->codecpar, in->codecpar) < 0) return false;
    // Clearing the tag lets the muxer choose its own, rather than judge a tag taken from the input
    // container.
    out->codecpar->codec_tag = 0;
    out->time_base = in->time_base;
    out->avg_frame_rate = in->avg_frame_rate;
    any = true;
  }
  // With no stream to carry there is nothing to check, so no direct cut.
  if (!any) return false;

  Sink sink;
  constexpr int kBufferSize = 64 * 1024;
  auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
  if (!buffer) return false;
  // Write flag set and no read callback: the sink only takes output.
  output->pb = avio_alloc_context(buffer, kBufferSize, 1, &sink, nullptr, SinkWrite, SinkSeek);
  // Until pb exists nothing owns the buffer, so it is freed here. Once pb is set, OutputDeleter
  // frees it.
  if (!output->pb) {
    av_free(buffer);
    return false;
  }
  // A refused header is the answer "re-encode"; the deleter then frees the context.
  if (avformat_write_header(output.get(), nullptr) < 0) return false;
  av_write_trailer(output.get());  // also releases what the muxer set up
  return true;
}

bool BuildProbeReport(const std::string& file, const MediaProbeResult& probe, const std::atomic<bool>* stop,
                      std::optional<Program> program, const std::string& reason, ProbeReport& report, int* error) {
  // Resetting first means a failed open leaves no fields from an earlier report.
  report = ProbeReport{};
  report.file = file;
  report.program = program;
  report.reason = reason;
  // Microseconds to seconds: 90500000 gives 90.5.
  report.durationSeconds = static_cast<double>(probe.sourceDurationUs) / 1e6;

  // Open as a cut would: with the demuxer named for a mislabelled ".mp3".
  const FormatOverride formats = program == Program::Sound ? MislabelledMp3Formats(probe) : FormatOverride{};
  const AVInputFormat* demuxer = formats.demuxer.empty() ? nullptr : av_find_input_format(formats.demuxer.c_str());
  ff::InputFormatPtr input;
  int result = OpenLocalInput(file, demuxer, input, stop);
  // Stream info is read only after a successful open; either error code goes to *error.
  if (result >= 0) result = avformat_find_stream_info(input.get(), nullptr);
  if (result < 0) {
    if (error) *error = result;
    return false;
  }
  AVFormatContext* in = input.get();
  report.format = in->iformat->name;
  report.formatLongName = in->iformat->long_name ? in->iformat->long_name : "";
  // start_time is in AV_TIME_BASE units; an unknown start is reported as 0.
  report.startSeconds = in->start_time == AV_NOPTS_VALUE ? 0 : static_cast<double>(in->start_time) / AV_TIME_BASE;
  report.bitRate = in->bit_rate;
  // Without an accepting program, cover detection still needs rules, and uses those of Clip.
  const Program rules = program.value_or(Program::Clip);
  for (unsigned i = 0; i < in->nb_streams; ++i) {
    AVStream* stream = in->streams[i];
    const AVCodecParameters* par = stream->codecpar;
    StreamReport s;
    s.index = static_cast<int>(i);
    s.type = TypeName(par->codec_type);
    s.codec = avcodec_get_name(par->codec_id);
    // Only video and data streams can be flagged as cover or navigation.
    s.cover = (par->codec_type == AVMEDIA_TYPE_VIDEO || par->codec_type == AVMEDIA_TYPE_DATA) &&
              IsCoverOrNavigation(in, stream, rules);
    s.bitRate = par->bit_rate;
    if (par->codec_type == AVMEDIA_TYPE_AUDIO) {
      s.sampleRate = par->sample_rate;
      s.channels = par->ch_layout.nb_channels;
    } else if (par->codec_type == AVMEDIA_TYPE_VIDEO) {
      s.width = par->width;
      s.height = par->height;
      const AVRational rate = av_guess_frame_rate(in, stream, nullptr);
      // A guessed 30000/1001 gives 29.97; a missing or non-positive rate is stored as 0.
      s.frameRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0;
      s.rotation = video::QuarterTurns(StreamRotation(stream));
    }
    report.streams.push_back(std::move(s));
  }
  if (program) {
    // Sound uses the muxer from the probe's override. Clip forces "mov" for PCM in MP4. Otherwise
    // the empty name lets the extension pick the muxer.
    const std::string muxer = *program == Program::Sound ? formats.muxer : probe.pcmInMp4 ? "mov" : "";
    report.copyCut = DirectCutPossible(in, *program, LowerExtension(file), muxer);
  }
  return true;
}

std::string ProbeJson(const ProbeReport& report) {
  std::string out;
  JsonObject top(out, 0);
  top.string("file", report.file);
  top.string("format", report.format);
  top.string("format_long_name", report.formatLongName);
  // Exactly one of program and reason is written with a value; the other is null.
  if (report.program) {
    top.string("program", *report.program == Program::Sound ? "sound" : "clip");
    top.raw("reason", "null");
  } else {
    top.raw("program", "null");
    top.string("reason", report.reason);
  }
  top.raw("duration", Number(report.durationSeconds));
  top.raw("start", Number(report.startSeconds));
  top.integer("bit_rate", report.bitRate);
  if (report.copyCut) {
    // copyCut is unset when no program takes the file, which prints as null.
    top.string("cut", *report.copyCut ? "copy" : "reencode");
  } else {
    top.raw("cut", "null");
  }
  top.key("streams");
  // The streams array is written by hand: elements open at four spaces, and the closing bracket
  // goes at two spaces, or directly after '[' when there are no streams.
  out += '[';
  bool first = true;
  for (const StreamReport& s : report.streams) {
    out += first ? "\n    " : ",\n    ";
    first = false;
    JsonObject stream(out, 4);
    stream.integer("index", s.index);
    stream.string("type", s.type);
    stream.string("codec", s.codec);
    stream.raw("cover", s.cover ? "true" : "false");
    stream.integer("bit_rate", s.bitRate);
    if (s.type == "audio") {
      stream.integer("sample_rate", s.sampleRate);
      stream.integer("channels", s.channels);
    } else if (s.type == "video") {
      stream.integer("width", s.width);
      stream.integer("height", s.height);
      stream.raw("frame_rate", Number(s.frameRate));
      stream.integer("rotation", s.rotation);
    }
    stream.close();
  }
  out += report.streams.empty() ? "]" : "\n  ]";
  top.close();
  out += '\n';
  return out;
}

}  // namespace quandle::cli
