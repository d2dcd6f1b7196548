#include "Sound/XSound.h"

bool XSound::s_AllMuted = false;
bool XSound::s_AllPaused = false;

// Nothing is loaded yet, so nothing is released before the XDownload part.
XSound::~XSound() = default;
