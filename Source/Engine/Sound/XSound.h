#pragma once
// The sound facade of sprites and areas. Only its life exists so far: it
// starts with no sound list loaded and releases nothing. The sound subsystem
// gives it its sound lists and playback.

#include "Foundation/XDownload.h"

class XSound : public XDownload {
public:
    XSound() = default;

    // Virtual operations in slot order: destructor, DoInitDownload (from
    // XDownload). Every sprite keeps these two as its first slots.
    ~XSound() override;
};
