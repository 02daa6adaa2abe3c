// STUB
#pragma once
#include "audio_ui/audio_output_settings.h"
#include "platform/dialog.h"
class CCutSettings : public CDialog { public: CCutSettings(quandle::AudioOutputSettings& s, CWnd* p = nullptr) : CDialog(329, p), s_(s) {} quandle::AudioOutputSettings& s_; };
