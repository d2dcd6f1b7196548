#pragma once
// The interactive-object class. Only what the stage needs of it exists so
// far: it is a sprite that answers GetIsZura, and the stage's sprite lists
// hold it. Its catalogue record, film strip, behaviour and the animated
// sprite base it derives through arrive with the interactive objects.

#include "Graphics/XSprite.h"

class ZuraSprite : public XSprite {
public:
    ZuraSprite() = default;
    ~ZuraSprite() override;

    bool GetIsZura() const override { return true; }
};
