/*
 * Draws a sound's peaks with the selected range and played position, and turns mouse input into
 * WaveformModel gestures whose resulting Actions become messages posted to the parent. SetPeaks,
 * SetStretch, SetPosition, SetSelection and OnSize feed the one m_model, which holds the view
 * (first sample, samples per column) and the range. When the view may need finer data than the
 * table, RequestSamples calls the owner's callback, and the samples come back later through
 * SetStretch; ColumnPeaks then prefers that stretch. Mouse x is mirrored for right-to-left windows
 * before it reaches the model, and painting draws left to right, then mirrors the picture.
 */
#include "controls/waveform_ctrl.h"

#include <algorithm>
#include <cmath>

#include "controls/mem_dc.h"
#include "controls/right_to_left_control.h"
#include "platform/cursor.h"

using quandle::WaveformModel;
using quandle::waveform::Peak;

namespace {

// The skin's colours (tools/artwork/skin.txt): the well is a shade below the stage it sits on,
// the wave is the idle tabs' ink, the range is the accent.
constexpr COLORREF kWell = RGB(24, 28, 34);
constexpr COLORREF kFrame = RGB(60, 69, 82);     // frame
constexpr COLORREF kAxis = RGB(50, 57, 68);      // sunken
constexpr COLORREF kWave = RGB(150, 157, 168);   // inktab
constexpr COLORREF kRangeWell = RGB(66, 51, 28); // the well with a fifth of the accent
constexpr COLORREF kRangeWave = RGB(255, 156, 0);  // accent
constexpr COLORREF kEdge = RGB(255, 180, 60);      // accenthi
constexpr COLORREF kPlayed = RGB(250, 250, 250);   // bright
constexpr COLORREF kNote = RGB(110, 118, 130);     // inkdim
constexpr COLORREF kScrollTrack = RGB(21, 24, 29); // groove
constexpr COLORREF kScrollThumb = RGB(94, 106, 124);  // rim
constexpr int kNoteMargin = 4;   // pixels from the top-left corner
constexpr int kGripSize = 4;     // the edges' little flags, pixels
constexpr int kWheelStep = 120;  // one notch of the wheel
constexpr int kTwoLanesHeight = 48;  // pixels: below this, one lane shows both channels

}  // namespace

CWaveformCtrl::CWaveformCtrl() = default;

// Sizes the model from the template control's client area, so painting and hit tests have a width
// before any later OnSize.
void CWaveformCtrl::PreSubclassWindow() {
  CStatic::PreSubclassWindow();
  // Clicks stay with the control instead of falling through to the window (which would drag it).
  ModifyStyle(0, SS_NOTIFY);
  CRect client;
  GetClientRect(&client);
  m_model.SetSize(client.Width(), client.Height());
}

void CWaveformCtrl::Redraw() {
  // Setters may run before the control is subclassed; without a window there is nothing to
  // invalidate.
  if (GetSafeHwnd() != nullptr) Invalidate(FALSE);
}

void CWaveformCtrl::SetPeaks(std::shared_ptr<const quandle::waveform::PeakTable> table, bool computing) {
  // A new table drops the stretch and the record of asked samples, since both belong to the old
  // sound.
  if (table != m_table) {
    m_table = std::move(table);
    m_stretch.reset();
    m_asked = {};
    // SetSound resets the range and the position to 0 and shows the whole sound, so both are saved
    // here and reapplied afterwards.
    const int64_t startMs = m_model.SelectionStartMs(), endMs = m_model.SelectionEndMs();
    const int64_t positionMs = m_model.PositionMs();
    if (m_table) {
      m_model.SetSound(m_table->LengthSamples(), m_table->SampleRate());
    } else {
      // No table: a zero-length sound; the rate of 1 keeps ms conversions from dividing by zero.
      m_model.SetSound(0, 1);
    }
    m_model.SetSelection(startMs, endMs);
    m_model.SetPosition(positionMs);
  } else if (m_table && m_table->LengthSamples() != m_model.LengthSamples()) {
    m_model.SetLength(m_table->LengthSamples());
  }
  m_computing = computing;
  RequestSamples();
  Redraw();
}

void CWaveformCtrl::SetStretch(std::shared_ptr<const quandle::waveform::SampleStretch> stretch) {
  m_stretch = std::move(stretch);
  Redraw();
}

void CWaveformCtrl::SetSampleRequest(std::function<void(int64_t, int64_t)> request) { m_request = std::move(request); }

void CWaveformCtrl::SetComputingText(const std::string& text) {
  m_computingText = text;
  if (m_computing) Redraw();
}

void CWaveformCtrl::SetPosition(int64_t ms) {
  if (ms == m_model.PositionMs()) return;
  // SetPosition returns true only when the view paged to follow the position, and the new view may
  // need samples.
  if (m_model.SetPosition(ms)) RequestSamples();
  Redraw();
}

void CWaveformCtrl::SetSelection(int64_t startMs, int64_t endMs) {
  if (m_model.Dragging()) return;  // the gesture under way owns the range
  // Skips the repaint when nothing changed.
  if (startMs == m_model.SelectionStartMs() && endMs == m_model.SelectionEndMs()) return;
  m_model.SetSelection(startMs, endMs);
  Redraw();
}

void CWaveformCtrl::RequestSamples() {
  if (!m_table || !m_request) return;
  // Empty when there is no sound or a column covers at least a bucket, since the table is then
  // fine enough.
  const WaveformModel::SampleRange wanted = m_model.SamplesWanted(m_table->SamplesPerBucket());
  if (wanted.to <= wanted.from) return;
  // viewFrom and viewTo are the samples visible now; the request is skipped if the stretch covers
  // them (clipped to the sound) or they lie inside the last request.
  const int64_t viewFrom = static_cast<int64_t>(std::floor(m_model.FirstSample()));
  const int64_t viewTo = static_cast<int64_t>(std::ceil(m_model.SampleAt(m_model.Width())));
  const bool have = m_stretch && m_stretch->Covers(std::max<int64_t>(viewFrom, 0),
                                                   std::min(viewTo, m_model.LengthSamples()));
  const bool asked = viewFrom >= m_asked.from && viewTo <= m_asked.to;
  if (have || asked) return;
  // m_asked is recorded before the answer arrives, so scrolling within the asked span does not ask
  // again.
  m_asked = wanted;
  m_request(wanted.from, wanted.to);
}

void CWaveformCtrl::ColumnPeaks(std::vector<Peak>* peaks) const {
  const double first = m_model.FirstSample();
  const double perColumn = m_model.SamplesPerColumn();
  const int width = m_model.Width();
  // The stretch is used only for columns finer than a bucket, with the table's channel count and
  // covering every visible sample; otherwise the table's buckets are used. Callers must have a
  // table, since m_table is dereferenced.
  if (m_stretch && perColumn < m_table->SamplesPerBucket() && m_stretch->channels == m_table->Channels()) {
    const int64_t from = std::max<int64_t>(static_cast<int64_t>(std::floor(first)), 0);
    const int64_t to = std::min(static_cast<int64_t>(std::ceil(first + width * perColumn)), m_model.LengthSamples());
    if (m_stretch->Covers(from, to)) {
      m_stretch->Columns(first, perColumn, width, peaks);
      return;
    }
  }
  m_table->Columns(first, perColumn, width, peaks);
}

// OnPaint fills the whole client area itself, so the background is never erased first.
BOOL CWaveformCtrl::OnEraseBkgnd(CDC* /*dc*/) { return TRUE; }

void CWaveformCtrl::OnPaint() {
  CPaintDC target(this);
  CRect client;
  GetClientRect(&client);
  XCMemDC dc(&target, &client);
  const int width = client.Width();
  // Right to left, the wave runs from the right: it is drawn left to right and flipped before
  // the texts go on.
  const bool mirrored = quandle::RunsRightToLeft(*this);
  const int height = client.Height();
  dc.FillSolidRect(0, 0, width, height, kWell);
  if (m_table) {
    const int waveHeight = m_model.WaveHeight();
    const int startX = m_model.EdgeX(m_model.SelectionStartMs());
    const int endX = m_model.EdgeX(m_model.SelectionEndMs());
    const bool ranged = m_model.SelectionEndMs() > m_model.SelectionStartMs();
    // Shades only a non-empty range that overlaps the client; endX is the range's last column,
    // hence endX + 1. Example: startX -30, endX 40 fills columns 0 to 40.
    if (ranged && endX >= 0 && startX < width) {
      const int x0 = std::max(startX, 0), x1 = std::min(endX + 1, width);
      dc.FillSolidRect(x0, 0, x1 - x0, waveHeight, kRangeWell);
    }

    // One lane a channel (left above right), its axis in the middle, full scale reaching a pixel
    // from its edges; a strip too thin for two lanes shows both channels in one.
    std::vector<Peak> peaks;
    ColumnPeaks(&peaks);
    int channels = m_table->Channels();
    // Merging in place is safe: entry x is written only after entries 2x and 2x+1 are read, and
    // later columns read only higher entries.
    if (channels == 2 && waveHeight < kTwoLanesHeight) {
      for (int x = 0; x < width; ++x) {
        Peak both = peaks[static_cast<size_t>(2 * x)];
        both.Merge(peaks[static_cast<size_t>(2 * x + 1)]);
        peaks[static_cast<size_t>(x)] = both;
      }
      channels = 1;
    }
    const double laneHeight = static_cast<double>(waveHeight) / channels;
    // A peak of 127 reaches half a lane less a pixel from the axis, at least one pixel. Example:
    // waveHeight 100, two lanes of 50, scale 24/127.
    const double scale = std::max(laneHeight / 2 - 1, 1.0) / 127.0;
    for (int c = 0; c < channels; ++c) {
      const int axis = static_cast<int>(laneHeight * c + laneHeight / 2);
      dc.FillSolidRect(0, axis, width, 1, kAxis);
      for (int x = 0; x < width; ++x) {
        // Peaks are stored column by column, the channels of a column side by side.
        const Peak p = peaks[static_cast<size_t>(x * channels + c)];
        if (p.Empty()) continue;
        // y grows downward, so the maximum is subtracted; the +1 below keeps a flat column one
        // pixel tall.
        const int top = axis - static_cast<int>(std::lround(p.max * scale));
        const int bottom = axis - static_cast<int>(std::lround(p.min * scale));
        const bool inRange = ranged && x >= startX && x <= endX;
        dc.FillSolidRect(x, top, 1, bottom - top + 1, inRange ? kRangeWave : kWave);
      }
    }
    // Still two lanes here only when not merged: a line separates them.
    if (channels == 2) dc.FillSolidRect(0, waveHeight / 2, width, 1, kFrame);

    // The range's edges, with a flag at the top and the bottom on the range's side.
    if (ranged) {
      for (const int x : {startX, endX}) {
        if (x < 0 || x >= width) continue;
        dc.FillSolidRect(x, 0, 1, waveHeight, kEdge);
        // The start's flag extends right and the end's left, so both flags point into the range.
        const int flag = x == startX ? x : x - kGripSize + 1;
        dc.FillSolidRect(flag, 0, kGripSize, kGripSize, kEdge);
        dc.FillSolidRect(flag, waveHeight - kGripSize, kGripSize, kGripSize, kEdge);
      }
    }
    const int playedX = m_model.XOfMs(m_model.PositionMs());
    if (playedX >= 0 && playedX < width) dc.FillSolidRect(playedX, 0, 1, waveHeight, kPlayed);

    if (m_model.Zoomed()) {
      const int bar = m_model.ScrollBarHeight();
      const int top = height - bar;
      dc.FillSolidRect(0, top, width, bar, kScrollTrack);
      const WaveformModel::Span thumb = m_model.ScrollThumb();
      // The thumb is inset one pixel from the track's top and bottom.
      dc.FillSolidRect(thumb.x0, top + 1, thumb.x1 - thumb.x0, bar - 2, kScrollThumb);
    }
    // Mirroring happens after the wave and before the note, so the text is not reversed; the note
    // is then placed from the right by its measured width.
    if (mirrored) dc.Mirror();
    if (m_computing && !m_computingText.empty()) {
      CFont* oldFont = dc.SelectObject(GetFont());
      dc.SetBkMode(TRANSPARENT);
      dc.SetTextColor(kNote);
      if (mirrored) {
        const int textWidth = dc.GetTextExtent(m_computingText).cx;
        dc.TextOut(width - kNoteMargin - textWidth, kNoteMargin, m_computingText);
      } else {
        dc.TextOut(kNoteMargin, kNoteMargin, m_computingText);
      }
      dc.SelectObject(oldFont);
    }
  }
  // The frame is symmetric, so it goes on last without regard to mirroring.
  CBrush frame;
  frame.CreateSolidBrush(kFrame);
  dc.FrameRect(&client, &frame);
}

int CWaveformCtrl::ModelX(int x) const {
  return quandle::RunsRightToLeft(*this) ? quandle::MirroredX(x, m_model.Width()) : x;
}

void CWaveformCtrl::OnSize(UINT type, int cx, int cy) {
  CStatic::OnSize(type, cx, cy);
  // The model keeps showing all when not zoomed and otherwise clamps its view; a wider view may
  // need more samples.
  m_model.SetSize(cx, cy);
  RequestSamples();
  Redraw();
}

// Messages are posted, not sent, so the parent handles them after the mouse message. Range
// messages carry only which edges moved; the parent reads the times from the model, already
// updated. None returns before the repaint.
void CWaveformCtrl::Act(WaveformModel::Action action) {
  using Action = WaveformModel::Action;
  CWnd* parent = GetParent();
  const WPARAM id = static_cast<WPARAM>(GetDlgCtrlID());
  switch (action) {
    case Action::None: return;
    case Action::Seek:
      if (parent != nullptr) parent->PostMessage(UM_WAVEFORM_SEEK, id, static_cast<LPARAM>(m_model.SeekMs()));
      break;
    case Action::SetStart:
      if (parent != nullptr) parent->PostMessage(UM_WAVEFORM_RANGE, id, kStartMoved);
      break;
    case Action::SetEnd:
      if (parent != nullptr) parent->PostMessage(UM_WAVEFORM_RANGE, id, kEndMoved);
      break;
    case Action::SetRange:
      if (parent != nullptr) parent->PostMessage(UM_WAVEFORM_RANGE, id, kStartMoved | kEndMoved);
      break;
    case Action::View: RequestSamples(); break;
  }
  Redraw();
}

void CWaveformCtrl::OnLButtonDown(UINT /*flags*/, CPoint point) {
  if (!m_table) return;
  // Capture keeps moves and the release reaching the control when the pointer leaves it.
  SetCapture();
  Act(m_model.Press(ModelX(point.x), point.y));
}

void CWaveformCtrl::OnMouseMove(UINT flags, CPoint point) {
  // Only a gesture under way uses moves; otherwise the base class handles them.
  if (m_model.Dragging()) {
    Act(m_model.Move(ModelX(point.x), point.y));
    return;
  }
  CStatic::OnMouseMove(flags, point);
}

void CWaveformCtrl::OnLButtonUp(UINT /*flags*/, CPoint point) {
  // The gesture ends before the mouse is let go, so letting it go ends nothing twice.
  const WaveformModel::Action action =
      m_model.Dragging() ? m_model.Release(ModelX(point.x), point.y) : WaveformModel::Action::None;
  if (GetCapture() == this) ReleaseCapture();
  Act(action);
}

// The model shows the whole sound when zoomed and reports View.
void CWaveformCtrl::OnLButtonDblClk(UINT /*flags*/, CPoint /*point*/) { Act(m_model.DoubleClick()); }

BOOL CWaveformCtrl::OnMouseWheel(UINT flags, short delta, CPoint point) {
  if (!m_table) return TRUE;
  // The wheel's point arrives in screen coordinates.
  ScreenToClient(&point);
  // A notch is 120; finer wheels give fractional steps.
  const double steps = static_cast<double>(delta) / kWheelStep;
  // Shift turns the wheel into a scroll: a notch moves a tenth of the view.
  const bool moved = (flags & MK_SHIFT) != 0 ? m_model.ScrollBy(-steps * m_model.Width() / 10)
                                             : m_model.Zoom(ModelX(point.x), steps);
  // Returns TRUE in every case, so the wheel is not passed on.
  if (moved) Act(WaveformModel::Action::View);
  return TRUE;
}

BOOL CWaveformCtrl::OnSetCursor(CWnd* /*wnd*/, UINT /*hitTest*/, UINT /*message*/) {
  POINT point;
  GetCursorPos(&point);
  ScreenToClient(&point);
  // The cursor follows what a press at the pointer would start: edges resize, the wave selects,
  // anything else gets the arrow.
  switch (m_model.HitTest(ModelX(point.x), point.y)) {
    case WaveformModel::Hit::StartEdge:
    case WaveformModel::Hit::EndEdge: ::SetCursor(::LoadCursor(nullptr, IDC_SIZEWE)); return TRUE;
    case WaveformModel::Hit::Wave: ::SetCursor(::LoadCursor(nullptr, IDC_IBEAM)); return TRUE;
    case WaveformModel::Hit::ScrollBar:
    case WaveformModel::Hit::None: break;
  }
  ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
  return TRUE;
}

void CWaveformCtrl::OnCaptureChanged(CWnd* wnd) {
  // Another window took the mouse: the gesture ends where it was.
  if (wnd != this && m_model.Dragging()) {
    POINT point;
    GetCursorPos(&point);
    ScreenToClient(&point);
    Act(m_model.Release(ModelX(point.x), point.y));
  }
  CStatic::OnCaptureChanged(wnd);
}
