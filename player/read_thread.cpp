// The read thread: demultiplexes the file into the audio and video packet queues, keeps the
// read-ahead bounded by time, and carries out the seeks the window asks for.
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include "player/player_context.h"

namespace quandle {

namespace {

using std::chrono::milliseconds;
using std::this_thread::sleep_for;

constexpr milliseconds kQueueFullWait{40};
constexpr milliseconds kEndOfFileWait{80};  // a failed read is retried this often

// Time of a packet in ms on the file's own time line, or NaN when it carries none.
double PacketMs(const AVPacket& packet, AVRational timeBase) {
  const int64_t ts = packet.dts != AV_NOPTS_VALUE ? packet.dts : packet.pts;
  if (ts == AV_NOPTS_VALUE) return std::numeric_limits<double>::quiet_NaN();
  return static_cast<double>(ts) * av_q2d(timeBase) * 1000;
}

void HandleSeekRequest(PlayerContext& p) {
  if (!p.seekRequest.exchange(false)) return;
  p.seekCarriedOut = p.seeksAsked.load();
  AVFormatContext* fmt = p.formatCtx.get();
  const double targetSec = p.requestedSeekSec.load();
  int64_t target = static_cast<int64_t>(targetSec * AV_TIME_BASE);
  if (fmt->start_time != AV_NOPTS_VALUE) target += fmt->start_time;

  const int ret = avformat_seek_file(fmt, -1, std::numeric_limits<int64_t>::min(), target,
                                     std::numeric_limits<int64_t>::max(), AVSEEK_FLAG_BACKWARD);
  p.seekTargetSec = targetSec;
  if (ret >= 0) {
    int serial = 0;
    {
      std::lock_guard lock(p.fifoMutex);
      av_audio_fifo_reset(p.sampleFifo.get());
      serial = p.seekSerial.fetch_add(1) + 1;
    }
    if (p.videoStream >= 0) {
      p.videoQueue.Flush();
      p.videoQueue.PutFlushMarker(serial);
    }
    if (p.audioStream >= 0) {
      p.audioQueue.Flush();
      p.audioQueue.PutFlushMarker(serial);
    }
    p.newestAudioMs = -std::numeric_limits<double>::infinity();
  } else {
    av_log(nullptr, AV_LOG_WARNING, "Seek to %.3f s failed\n", targetSec);
  }
  p.eof = false;
  p.seekPending = true;
  p.pauseState = kPlaying;
}

void QueueAudio(PlayerContext& p, AVPacket* packet) {
  const double ms = PacketMs(*packet, p.audioTimeBase);
  if (!std::isnan(ms)) p.newestAudioMs = ms;
  // Without pictures the first sound after a seek re-anchors the clock at the new place.
  if (p.videoStream < 0 && p.seekPending.load() && !std::isnan(ms)) {
    std::lock_guard lock(p.fifoMutex);
    RestartSoundClock(p, static_cast<double>(static_cast<int64_t>(ms)));
    EndSeekLanding(p, p.audioClockMs.load());
  }
  p.audioQueue.Put(packet);
}

// The read-ahead is full: enough sound (or, without sound, enough pictures) is queued.
bool ReadAheadFull(const PlayerContext& p) {
  if (p.audioStream >= 0)
    return static_cast<double>(p.audioQueue.Duration()) * av_q2d(p.audioTimeBase) >=
           kAudioReadAheadSec;
  return static_cast<double>(p.videoQueue.Duration()) * av_q2d(p.videoTimeBase) >=
         kVideoReadAheadSec;
}

}  // namespace

int ReadThreadMain(void* data) {
  PlayerContext& p = *static_cast<PlayerContext*>(data);
  p.audioQueue.Start(p.seekSerial.load());
  p.videoQueue.Start(p.seekSerial.load());
  RestartSoundClock(p, static_cast<double>(p.startMs));

  AVPacket* packet = p.readPacket.get();
  int ret = 0;
  while (!p.quit.load()) {
    HandleSeekRequest(p);
    if (ReadAheadFull(p)) {
      sleep_for(kQueueFullWait);
      continue;
    }
    ret = av_read_frame(p.formatCtx.get(), packet);
    if (ret < 0) {  // end of file, or an error: treated alike, and retried
      p.eof = true;
      sleep_for(kEndOfFileWait);
      continue;
    }
    if (packet->stream_index == p.videoStream)
      p.videoQueue.Put(packet);
    else if (packet->stream_index == p.audioStream)
      QueueAudio(p, packet);
    else
      av_packet_unref(packet);
  }
  return ret;
}

}  // namespace quandle
