#pragma once
// The two drawing contexts that port-to-port copies go through (the clip
// port's background, the outline ports), which the screen port makes in the
// program. Figure tests that draw clipped or outlined figures off screen
// open them with this; needs the headless backend.

#include "Graphics/XDrawPort.h"
#include "Platform/Draw/Gdi.h"

class FigurePortCopies {
public:
    FigurePortCopies()
    {
        XDrawPort::theirSrcWinGDC = plat::OpenMemoryContext(nullptr);
        XDrawPort::theirDstWinGDC = plat::OpenMemoryContext(nullptr);
    }
    ~FigurePortCopies()
    {
        for (plat::DcHandle* dc : {&XDrawPort::theirSrcWinGDC, &XDrawPort::theirDstWinGDC}) {
            plat::DestroyContext(*dc);
            *dc = nullptr;
        }
    }
    FigurePortCopies(const FigurePortCopies&) = delete;
    FigurePortCopies& operator=(const FigurePortCopies&) = delete;
};
