#pragma once
// What the background-picture harnesses share: the stage the pictures are
// tiled into, and a small port its tiles are copied into at and past the
// tile port's edges, as the stage fills its background.

#include "Graphics/XDrawPort.h"
#include "Graphics/XStage.h"

namespace fuzz {

// The one stage, made on first use (its ports are not needed for tiles).
inline XStage& Stage()
{
    if (g_Stage == nullptr)
        g_Stage = new XStage;
    return *g_Stage;
}

inline void CopyStageTiles()
{
    static XDrawPort* s_Port = nullptr;
    if (s_Port == nullptr) {
        s_Port = new XDrawPort;
        const XRect r(0, 0, 160, 120);
        s_Port->XInitPort(&r, 8, true, true, false);
    }
    for (const XRect& r : {XRect(0, 0, 160, 120), XRect(-37, -5, 101, 119), XRect(255, 255, 300, 260)})
        Stage().CopyTilePort(*s_Port, r);
}

} // namespace fuzz
