// STUB
#pragma once
#include "audio_ui/audio_output_settings.h"
#include "platform/dialog.h"
class CSettings : public CDialog { public: CSettings(quandle::AudioOutputSettings& s, CWnd* p = nullptr) : CDialog(167, p), s_(s) {} quandle::AudioOutputSettings& s_; };
