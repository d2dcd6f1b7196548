#pragma once
// A new item of an installed module, initialised as a fresh one and set
// down in the current room: the item tests and benchmarks share it.

#include "Foundation/XDownload.h"
#include "Objects/ToySprite.h"
#include "World/Oberon.h"

namespace testsupport {

// The item `index` of the module at `path`, at `at` in the current room;
// null when the module does not make it.
inline ToySprite* PlaceNewItem(const char* path, int index, const XPoint& at)
{
    ToySprite* toy = XDownload::NewVoda(path, index);
    if (toy == nullptr)
        return nullptr;
    toy->InitToy(true, nullptr);
    g_Oberon.MoveZuraToHere(*toy, -1);
    toy->SetDrawPoint(at);
    toy->FixRects(true);
    return toy;
}

} // namespace testsupport
