#pragma once
// The heart of two names: it flies in at a point, shows "<first> and
// <second>" with a third text under it once it has arrived, and after a
// wait offers a button that sends it away (a click on it, or Enter).
//
// The world makes g_Hart once at start-up and keeps it in "Limbo"; leaving
// an area sends it back there. Nothing in the game starts it: only the
// exported Start brings it out.

#include <cstddef>
#include <cstdint>

#include "Foundation/XTRect.h"
#include "Objects/ZuraSprite.h"

class Sprite_Hart : public ZuraSprite {
public:
    static constexpr int16_t cClassID = 214;
    static constexpr const char* cStripPath = "\\Art\\Sprites\\Hart\\Hart.flm";
    static constexpr const char* cFlyGroup = "HartA";
    static constexpr int cNumButts = 1;
    // The frame names of the buttons' pictures; one frame on is the pressed
    // look.
    static constexpr const char* cButtNames[cNumButts] = {"ButtA"};
    static constexpr size_t cNameSize = 256;
    // Frames from Start until the button shows and clicks count; the chime
    // plays when the countdown reaches cChimeAt.
    static constexpr int32_t cWaitFrames = 70;
    static constexpr int32_t cChimeAt = 55;
    static constexpr int32_t cChimeFoley = 17;
    // The chime's entry in the global foley list.
    static constexpr int cChimeEntry = 84;
    // A pair of names longer than cPairLimit in all is shortened: a name is
    // cut to cKeepChars characters and "...".
    static constexpr size_t cPairLimit = 24;
    static constexpr size_t cKeepChars = 12;
    static constexpr int cTextColor = 245;
    static constexpr int32_t cTextStyle = 1;
    static constexpr int cTextSizeLarge = 3;
    static constexpr int cTextSizeSmall = 2;
    // The names' line stands this far above the heart's centre.
    static constexpr int cNamesRaise = 60;
    static constexpr int cEnterKey = 13;

    // Button states.
    enum : int32_t { eButtIdle = 0, eButtPressed = 1, eButtFired = 2 };

    struct Butt {
        XRect rect;
        int32_t state = eButtIdle;
        // 0 or 1, added to the frame index to show the button pressed.
        int32_t pressCount = 0;
        // The mouse left the button while it was pressed.
        bool mouseOut = false;
    };

    // Cannot be clipped, picked up, photographed, moved by physics or saved.
    Sprite_Hart();
    ~Sprite_Hart() override;

    // Named "Heart", with its film strip, into the world (in "Limbo").
    void InitHart(int16_t sessionId);
    // Brings the heart into the current area at the point, flying in, with
    // the two names and the third text (null reads as empty). Names are cut
    // to their fields, then a long pair is shortened.
    void Start(const XTPoint<int>& point, const char* first, const char* second, const char* third);
    // The frame of the button's picture: its frame name's index plus its
    // press count; -1 for an index the heart has no button for.
    int GetButtIndex(int butt) const;

    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass) override;
    int16_t GetClassID() const override { return cClassID; }
    // Places the button by the offset of the current frame.
    void FixRects(bool all) override;
    void RunClicks() override;
    // The wait countdown with its chime, the button kept fresh, the film
    // step.
    void RunUpdate() override;
    // Kind cChimeFoley is the chime (entry cChimeEntry of the global foley
    // list); every other kind as any object.
    void PlayFoleySound(EFoleySound kind, EFlavor flavor) override;

    // Applies the shortening rule to the pair in place (buffers of at least
    // cKeepChars + 4 bytes).
    static void ShortenNames(char* first, char* second);

    // ---- members, in declaration order ----

    Butt m_Butts[cNumButts];
    int32_t m_Wait = 0;
    char m_First[cNameSize] = {};
    char m_Second[cNameSize] = {};
    char m_Third[cNameSize] = {};

private:
    // Marks the button dirty.
    void DirtyButt(const Butt& butt) { SetDirty(butt.rect, true); }
    // The press under way ends without firing: the state back to idle, the
    // pressed look taken off unless the mouse already took it off.
    void EndPress(Butt& butt, int32_t state);
    // Measures the text (the smaller size when it is wider than the heart),
    // centres it on the heart, raised by `raise`, and draws it.
    void DrawCaption(XDrawPort& port, char* text, size_t size, int raise);
};

// The heart; null while there is none.
extern Sprite_Hart* g_Hart;
