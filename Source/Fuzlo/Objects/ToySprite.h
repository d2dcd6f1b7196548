#pragma once
// The class of toys. Stand-in of the toys: the fixed initialisation sequence
// the hosts call when they make or rebuild a toy, and the temperature and
// steam upkeep that every toy runs each frame (nothing yet); drawing and
// behaviour arrive with the toys. A toy's catalogue record is the object's
// own (ZuraSprite::m_LoadInfo).

#include "Objects/ZuraSprite.h"

class ToySprite : public ZuraSprite {
public:
    ToySprite() = default;
    ~ToySprite() override;

    bool GetIsVoda() const override { return true; }
    int16_t GetClassID() const override { return ZuraSprite::GetClassID(); }

    // Adds the toy to the world, sets its depth offset to 0, asks for a
    // re-sort and hands both arguments to InitToyExtraCode. The hosts pass
    // true and no host for a new toy, false and the host for a toy rebuilt
    // from a saved record.
    virtual void InitToy(bool fresh, Host* host);
    // The toy class's own part of InitToy.
    virtual void InitToyExtraCode(bool, Host*) {}

    // The toy's temperature and steam upkeep, run every frame.
    void alter_temperature() {}
    void check_for_steam_looping() {}
};
