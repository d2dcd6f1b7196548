#pragma once
// The letter magnet of the kitchen's fridge and freezer doors: a small
// film-strip toy showing one of five letters. Dropped on a shut door it
// sticks there (no physics, "Stuck", kept just in front of the door); on an
// open door it is hidden and cannot be taken; pushed away from both doors it
// falls off on the third frame; carried off it lies loose wherever it is
// dropped. The kitchen makes five of them on a large stage, and the room's
// saved contents keep each magnet's letter, stuck flag and place.
//
// The kitchen is held through a smart pointer (the room comes from an
// add-on and may go) and taken only from a room of the kitchen's class.

#include "Foundation/XTRect.h"
#include "Foundation/XTSmartPtr.h"
#include "Objects/ToySprite.h"

class Area_Kitchen;
class Sprite_Bi_State_Zura;

// The letter a magnet shows; each has its own film strip.
enum EFridgelingLetterType : int32_t {
    eFridgelingLetter_A = 0,
    eFridgelingLetter_E = 4,
    eNumFridgelingLetters = 5,
};

class Sprite_Fridgeling : public ToySprite {
public:
    // Adjective 2 (Voda) of every letter magnet.
    static constexpr int cFridgelingKind = 33;
    // The frames a restored magnet stays hidden before it goes back on its
    // saved point.
    static constexpr int32_t cRestoreDelay = 3;
    // A stuck magnet falls off on the frame after this many away from both
    // doors.
    static constexpr int32_t cOffDoorFrames = 2;
    // The group of a magnet on a door.
    static constexpr const char* cStuckGroup = "Stuck";

    static bool IsLetter(int32_t letter) { return letter >= 0 && letter < eNumFridgelingLetters; }
    // The art name of a letter's strip: the tag, an underscore and the
    // letter's code ("Fridgeling_A"); false when it would not fit.
    static bool LetterArtName(const char* tag, int32_t letter, char* out, unsigned size);

    Sprite_Fridgeling();
    ~Sprite_Fridgeling() override;

    // ---- overrides, in slot order ----

    // Nothing while the placement delay runs or without a kitchen; a stuck
    // magnet only while the door under it is shut (a missing door hides
    // nothing).
    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass) override;
    // Taken off its door, then the toy's grab step.
    void RunClicksGrabbed(const char* group) override;
    // A shut freezer door under it, else a shut fridge door, takes it;
    // otherwise the toy's drop step.
    void RunClicksDropped(const char* dropped, const char* resting) override;
    XPoint GetHoldMagic() const override { return XPoint(300, 300); }
    // The letter's strip, as the main and the put-away strip; sounds and
    // banners by the tag.
    void InitToyResources() override;
    // A new magnet's adjectives, its kind (33) last.
    void InitToyExtraCode(bool fresh, Host* host) override;
    // The kitchen found, grabbable by the door's state, falling off, the
    // toy's step, and the placement delay.
    void RunAlways() override;

    // ---- added ----

    // Stores the letter (one outside the five becomes the first, with a
    // trace) and the kitchen (null allowed), then InitToy(true, no host).
    virtual void initialize(const EFridgelingLetterType& letter, Area_Kitchen* kitchen);

    // Sticks the magnet to that door: stuck, no physics, "Stuck", and in
    // front of the door when the kitchen has it.
    void on_drop_onto_fridge();
    void on_drop_onto_freezer();
    // Loose again, physics on.
    void on_taken_off_refrigerator();

    Area_Kitchen* GetKitchen() const { return m_Kitchen.Get(); }
    // Whether Draw shows the magnet now.
    bool GetShowing() const;

    // ---- members, in order ----

    int32_t m_PlacementDelay = 0;
    int32_t m_OffDoorCount = 0;
    XPoint m_StoredPoint{0, 0};
    bool m_Stuck = false;
    EFridgelingLetterType m_Letter = eFridgelingLetter_A;
    XTSmartPtr<Area_Kitchen*> m_Kitchen;

private:
    void StickTo(Sprite_Bi_State_Zura* door);
    void PushGroupIfAny(const char* group);
};
