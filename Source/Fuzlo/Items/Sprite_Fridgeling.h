#pragma once
// The letter magnet that sticks to the kitchen fridge. Stand-in of the toys
// and items: the fields that saving and rebuilding a room touch, initialize,
// and sticking to the kitchen's shut freezer or fridge door where it is
// dropped on the door's magnet rectangle; no sliding or spelling.

#include "Foundation/XTRect.h"
#include "Foundation/XTSmartPtr.h"
#include "Objects/ToySprite.h"

class Area_Kitchen;
class Sprite_Bi_State_Zura;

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

    // Stuck (group "Stuck", no physics) and tied to the kitchen's fridge or
    // freezer door when that door exists.
    virtual void on_drop_onto_fridge();
    virtual void on_drop_onto_freezer();
    // Let go: the freezer door, then the fridge door of its kitchen takes
    // the magnet when it exists, is shut and holds the magnet's draw point
    // in its magnet rectangle; otherwise the magnet falls as a toy.
    void RunClicksDropped(const char* group1, const char* group2) override;
    void RunClicksGrabbed(const char* group) override;
    // A stuck magnet stays where it is.
    void DoPhysics() override;

    Sprite_Bi_State_Zura* GetStuckDoor() const { return m_StuckDoor.Get(); }

    // While the first state word is not 0 the magnet is drawn by the fridge,
    // not by itself.
    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass) override;

    bool m_Stuck = false;
    EFridgelingLetterType m_Letter = eFridgelingLetter_A;
    int32_t m_State = 0;
    XPoint m_StoredPoint{0, 0};
    Area_Kitchen* m_Kitchen = nullptr;
    XTSmartPtr<Sprite_Bi_State_Zura*> m_StuckDoor;

private:
    void Stick(Sprite_Bi_State_Zura* door);
};
