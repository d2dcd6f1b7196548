#pragma once
// The picture frame: hangs on a room's wall (see Hanging.h) or stands on
// the floor, and shows an 8-bit bitmap the player chooses. A click asks the
// shell for the picture chooser (request 16), which loads the chosen file
// with LoadPicture. The frame keeps its picture's path and whether it hangs
// as instance values. An exported toy class: add-on items derive from it
// and bring its art, whose frames nine after each shown frame mark where
// the picture goes.
//
// The order of the members and of the virtual operations is part of the
// exported class library's interface.

#include "Foundation/XTRect.h"
#include "Objects/ToySprite.h"

class XAbstractDraw;

class Sprite_Pict : public ToySprite {
public:
    static constexpr int cNameSize = 260;
    // The marker frame of the picture's place lies this many frames after
    // the frame shown.
    static constexpr int cPictureFrameOffset = 9;
    // The picture's test rectangle reaches this far below the frame.
    static constexpr int cDropDepth = 7;
    // Background index of loaded pictures; ground and border of the mount.
    static constexpr int cPictureTransparent = 250;
    static constexpr int cGroundColor = 40;
    static constexpr int cBorderColor = 96;
    static constexpr int cBorderWidth = 3;
    static constexpr int cScaledInset = 6;
    static constexpr int cAwayWidth = 33;
    static constexpr int cAwayHeight = 25;
    // Warnings of a chosen file that cannot be used.
    static constexpr int cWarnNot8Bit = 63;
    static constexpr int cWarnCompressed = 64;
    static constexpr int cWarnNotBitmap = 65;
    static constexpr int cWarnCaption = 5549;
    static constexpr int cWarnProlog = 5513;

    // Caseable only, grab cursor 5, not physical: a new frame hangs.
    Sprite_Pict();
    // Writes or deletes the hanging flag and the path by the save rule.
    ~Sprite_Pict() override;

    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass) override;
    // Asks the shell for the picture chooser.
    void RunClicksClicked() override;
    // Hangs after a gentle drop onto the wall clear of others, else stands.
    void RunClicksDropped(const char* dropped, const char* resting) override;
    // The picture's place from the art's marker frame.
    void FixRects(bool force) override;
    void RemInHostExtraCode(Host& host, const char* grabbed, const char* resting) override;
    // The away picture with a small copy of the picture in a 33 x 25 box.
    void DrawAwayFrameTo(XDrawPort* port) override;
    // Hanging state and picture restored (the default when none).
    void InitToyExtraCode(bool fresh, Host* host) override;

    // ---- added operations, in table order ----

    // Loads an 8-bit uncompressed bitmap file. With `warn` a file that
    // cannot be used is refused with a message; the earlier picture stays.
    // Without a picture left, the default picture, and an empty name.
    virtual void LoadPicture(const char* path, bool warn);
    // The picture's path; empty while a default picture shows.
    virtual const char* GetPictName() const { return m_PictName; }
    // The picture with its mount and border, fitted into `rect` of `target`.
    virtual void DrawPictureTo(XAbstractDraw& target, const XRect& rect);
    // The scaled copy rebuilt for the picture's place.
    virtual void CreateScaled();

    const XRect& GetPictRect() const { return m_PictRect; }
    Filmstrip& GetPicture() { return *m_Picture; }
    Filmstrip& GetScaled() { return *m_Scaled; }

    // ---- members, in table order ----

    XRect m_PictRect;
    char m_PictName[cNameSize] = {};
    Filmstrip* m_Picture;  // owned
    Filmstrip* m_Scaled;   // owned
    int32_t m_DefaultPicture = 0;
};
