#pragma once
// The paint can: a click opens the menu of the palette's 22 colour ramps
// and the can takes the colour chosen; a character that uses the can
// paints the animal under its draw point with it. The can also holds one
// paint brush: a brush dropped into its opening goes inside, and a click
// into the opening takes it out. It keeps its colour per item in the
// settings store. An exported toy class: add-on items derive from it and
// bring its art ("B" groups show the can holding its brush; in the away
// strip "AwayA" is the can with its brush, "AwayB" the empty can).
//
// The order of the members and of the virtual operations is part of the
// exported class library's interface.

#include "Foundation/XTRect.h"
#include "Objects/ToySprite.h"

class Sprite_PCan : public ToySprite {
public:
    static constexpr int cNumColors = 22;
    // Command of colour 0 in the colour menu; colour i is cFirstColorCommand + i.
    static constexpr int cFirstColorCommand = 100;
    // Frames a painting by the can holds off the next.
    static constexpr int cPaintCountdown = 14;
    // The opening's height in the toy chest and elsewhere.
    static constexpr int cOpeningInChest = 15;
    static constexpr int cOpening = 30;
    // The menu's anchor lies this far left of the can's right edge.
    static constexpr int cMenuInset = 3;

    // Baskable, Caseable, Holeable and Presable (a can never goes into a
    // can); grab cursor 5.
    Sprite_PCan();
    // Writes or deletes the colour's value by the toys' save rule.
    ~Sprite_PCan() override;

    // Opens the colour menu.
    void RunClicksClicked() override;
    void RunClicksGrabbed(const char* group) override;
    void RunClicksDropped(const char* dropped, const char* resting) override;
    // 2 takes a PCanable sprite dropped into the opening of an empty can,
    // 1 stops the drop search over the opening of a can in a room, else 0.
    EDrop GetDropTest(const ZuraSprite& dropped) const override;
    bool GetMoreRoom() const override;
    // The opening, and the contents kept in it.
    void FixRects(bool force) override;
    void RemInHostExtraCode(Host& host, const char* grabbed, const char* resting) override;
    // When the countdown is 0, Paint; then the ordinary use.
    void SetUsed(ZuraSprite* user) override;
    void MoveAwayFrameTo(int frame, XRect& spot, XPoint& shift) override;
    void InitToyExtraCode(bool fresh, Host* host) override;
    // Opens the can's host: every content takes clicks.
    void InitToyHostStuff() override;
    void RunUpdate() override;
    bool MoveZuraInside(ZuraSprite& zura, ZuraSprite* mover) override;
    // A new can is empty.
    void RealFillOnce() override {}
    void AddZuraExtraCode(ZuraSprite& zura) override;
    void RemZuraExtraCode(ZuraSprite& zura) override;

    // ---- added operations, in table order ----

    virtual int GetColor() const { return m_Color; }
    virtual int SetColor(int color);
    // Paints the animal under the can's draw point, if any.
    virtual void Paint();

    const XRect& GetOpening() const { return m_DropRect; }
    int GetPaintCountdown() const { return m_PaintCountdown; }

    // ---- members, in table order ----

    XRect m_DropRect;
    int32_t m_PaintCountdown = 0;
    int32_t m_Color = 7;

private:
    bool IsEmpty() const;
};
