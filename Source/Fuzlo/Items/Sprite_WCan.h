#pragma once
// The watering can. STAND-IN until the toys are built: an item of kind 58
// whose head test (is it pouring onto the character's head?) answers what
// the test or demo set.

#include "Objects/ToySprite.h"

class CharacterSprite;

class Sprite_WCan : public ToySprite {
public:
    static constexpr int cItemKind = 58;

    Sprite_WCan() { SetAdjValue(eAdjVoda, cItemKind); }

    virtual bool IsPouringOnTopOfHead(const CharacterSprite*) const { return m_pouringOnHead; }
    bool IsOnTopOfHead(const ZuraSprite& baby) const override;

    void SetPouringOnHead(bool on) { m_pouringOnHead = on; }

private:
    bool m_pouringOnHead = false;
};
