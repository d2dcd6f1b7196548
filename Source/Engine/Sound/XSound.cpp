#include "Sound/XSound.h"

// Nothing is loaded yet, so nothing is released before the XDownload part.
XSound::~XSound() = default;
