#pragma once
// The letter magnet that sticks to the kitchen fridge. Stand-in of the toys
// and items: the fields that saving and rebuilding a room touch and
// initialize; no sticking, sliding or spelling.

#include "Foundation/XTRect.h"
#include "Objects/ToySprite.h"

class Area_Kitchen;

// The letter a magnet shows.
enum EFridgelingLetterType : int32_t {
    eFridgelingLetter_A = 0,
    eFridgelingLetter_Z = 25,
    eNumFridgelingLetters = 26,
};

class Sprite_Fridgeling : public ToySprite {
public:
    // Adjective 2 (Voda) of every letter magnet.
    static constexpr int cFridgelingKind = 33;

    Sprite_Fridgeling() = default;
    ~Sprite_Fridgeling() override;

    // Stores the letter (one outside the alphabet becomes A) and the
    // kitchen (null allowed), then InitToy(true, no host).
    virtual void initialize(const EFridgelingLetterType& letter, Area_Kitchen* kitchen);

    // While the first state word is not 0 the magnet is drawn by the fridge,
    // not by itself.
    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass) override;

    bool m_Stuck = false;
    EFridgelingLetterType m_Letter = eFridgelingLetter_A;
    int32_t m_State = 0;
    XPoint m_StoredPoint{0, 0};
    Area_Kitchen* m_Kitchen = nullptr;
};
