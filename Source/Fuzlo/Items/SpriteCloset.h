#pragma once
// The supply closet. Stand-in of the toys and items: it answers the closet
// queries and keeps the flag that its contents must be rebuilt from the
// catalogue; nothing rebuilds them yet. SetVodaDiff records its calls.

#include "Objects/ZuraSprite.h"

class SpriteCloset : public ZuraSprite {
public:
    // `clothes`: a closet that holds clothes (a garbstow).
    explicit SpriteCloset(bool clothes = false) : m_Clothes(clothes) {}
    ~SpriteCloset() override;

    bool GetIsCloset() const override { return true; }
    bool GetIsGarbstow() const override { return m_Clothes; }

    bool GetVodaDiff() const { return m_VodaDiff; }
    void SetVodaDiff(bool diff);

    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}

private:
    bool m_Clothes = false;
    bool m_VodaDiff = true; // a new closet builds its contents
};
