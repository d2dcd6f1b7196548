#include "Speech/VoiceRec.h"

VoiceRec* VoiceRec::s_Self = nullptr;
