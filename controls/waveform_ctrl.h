// CWaveformCtrl: the shape of the loaded file's sound, in the skin's colours: for each column the
// lowest and highest sample it covers (one lane, or left above right for stereo), the played
// position as a line, the selected range shaded with its two edges, and a thin scroll bar along
// the bottom while zoomed in. It shows what it is given (a peak table filling up while the file is
// scanned, the decoded samples of a stretch for fine zooms) and paints empty columns where there is
// nothing yet, or where the file did not decode.
//
// The mouse (see WaveformModel): a click asks the window to play from there; dragging an edge of
// the range moves that point; dragging elsewhere selects a new range; the wheel zooms around the
// pointer (with Shift it scrolls); the scroll bar scrolls; a double click shows the whole sound.
// Posts to its parent (wParam: its id):
//   UM_WAVEFORM_SEEK   lParam: the time clicked, ms from the file's start
//   UM_WAVEFORM_RANGE  lParam: kStartMoved, kEndMoved or both; the times are SelectionStartMs()
//                      and SelectionEndMs() (ms), already shown
// The window subclasses its template control (DDX_Control / SubclassDlgItem). User-interface
// thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/control_messages.h"
#include "controls/waveform_model.h"
#include "platform/static_ctrl.h"
#include "waveform/peak_table.h"
#include "waveform/sample_stretch.h"

class CWaveformCtrl : public CStatic {
 public:
  static constexpr LPARAM kStartMoved = 1;
  static constexpr LPARAM kEndMoved = 2;

  CWaveformCtrl();

  // The shape to show: `table` (nullptr: no sound, an empty control) and whether it is still
  // being computed (a note says so). A table other than the one shown is a new sound: the view
  // shows all of it.
  void SetPeaks(std::shared_ptr<const quandle::waveform::PeakTable> table, bool computing);
  // Decoded samples for zooms finer than the table (nullptr: none).
  void SetStretch(std::shared_ptr<const quandle::waveform::SampleStretch> stretch);
  // Called with [from, to) when the view needs samples it has not got (a fine zoom).
  void SetSampleRequest(std::function<void(int64_t from, int64_t to)> request);
  // The text shown while the table is being computed.
  void SetComputingText(const std::string& text);

  // The played position and the range, ms from the file's start.
  void SetPosition(int64_t ms);
  void SetSelection(int64_t startMs, int64_t endMs);
  int64_t SelectionStartMs() const { return m_model.SelectionStartMs(); }
  int64_t SelectionEndMs() const { return m_model.SelectionEndMs(); }
  const quandle::WaveformModel& Model() const { return m_model; }
  // A sound is shown (its table may still be filling).
  bool HasSound() const { return m_table != nullptr; }
  bool Computing() const { return m_computing; }

 protected:
  void PreSubclassWindow() override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override;
  BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
  void OnCaptureChanged(CWnd* wnd) override;

 private:
  // Posts what `action` asks of the window and repaints.
  void Act(quandle::WaveformModel::Action action);
  // Asks for the samples a fine view needs, unless the stretch has them or they were asked for.
  void RequestSamples();
  void Redraw();
  // The model's x (left to right) of client x `x`: mirrored while the window runs right to left.
  int ModelX(int x) const;
  // The peaks of every column, channel after channel; the table's or the stretch's.
  void ColumnPeaks(std::vector<quandle::waveform::Peak>* peaks) const;

  quandle::WaveformModel m_model;
  std::shared_ptr<const quandle::waveform::PeakTable> m_table;
  std::shared_ptr<const quandle::waveform::SampleStretch> m_stretch;
  std::function<void(int64_t, int64_t)> m_request;
  quandle::WaveformModel::SampleRange m_asked;  // the samples last asked for
  bool m_computing = false;
  std::string m_computingText;
};
