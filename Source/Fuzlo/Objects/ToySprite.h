#pragma once
// The class of toys. Stand-in of the interactive objects: a sprite that
// takes over its library list and keeps its catalogue record; drawing and
// behaviour arrive with the toys.

#include "Foundation/LoadInfo.h"
#include "Objects/ZuraSprite.h"

class ToySprite : public ZuraSprite {
public:
    ToySprite() = default;
    ~ToySprite() override;

    // Takes the list over (the base) and copies the record.
    void DoInitDownload(const LoadInfo& info, XLibraryList* list) override;

    bool GetIsVoda() const override { return true; }

    // Draws nothing yet.
    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass) override;

    LoadInfo m_LoadInfo;
};
