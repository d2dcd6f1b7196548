#pragma once
// The wall clock: hangs on a room's wall as the picture frame does (see
// Hanging.h) or stands on the floor, and shows the computer's local time
// with an hour hand and a minute hand over its face, redrawn every frame.
// It keeps whether it hangs as an instance value. An exported toy class:
// add-on items derive from it and bring its art, whose frames fourteen
// after each shown frame mark the face.
//
// The order of the members and of the virtual operations is part of the
// exported class library's interface.

#include "Foundation/XTRect.h"
#include "Objects/ToySprite.h"

class Sprite_Cloc : public ToySprite {
public:
    // The face's marker frame lies this many frames after the frame shown.
    static constexpr int cFaceFrameOffset = 14;
    static constexpr int cHandColor = 244;

    // The end points of the hands for a time, from the face's centre and
    // width: the minute hand 3L long and the hour hand 2L, L = width / 8 + 1,
    // angles counter-clockwise from the right (0 minutes points up).
    struct Hands {
        XPoint centre;
        XPoint minute;
        XPoint hour;
    };
    static Hands HandsAt(const XRect& face, int hour, int minute);
    // The nearest integer, halves away from zero.
    static int RoundHalfAway(double value);

    // Baskable, Caseable, Holeable and Presable, grab cursor 5, not
    // physical: a new clock hangs.
    Sprite_Cloc();
    // Writes or deletes the hanging flag by the toys' save rule.
    ~Sprite_Cloc() override;

    // The art, then the hands.
    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass) override;
    // Hangs after a gentle drop onto the wall clear of others (anywhere
    // when its host is no area), else stands.
    void RunClicksDropped(const char* dropped, const char* resting) override;
    void FixRects(bool force) override;
    void RemInHostExtraCode(Host& host, const char* grabbed, const char* resting) override;
    // The hanging flag restored; a clock without one hangs.
    void InitToyExtraCode(bool fresh, Host* host) override;
    // The face is marked for redrawing every frame.
    void RunUpdate() override;

    // ---- added operations, in table order ----

    // The two hands for the local time now.
    virtual void DrawFace(XDrawPort& port);

    const XRect& GetFaceRect() const { return m_FaceRect; }

    // ---- members, in table order ----

    XRect m_FaceRect;
};
