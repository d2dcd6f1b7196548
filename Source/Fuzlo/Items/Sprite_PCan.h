#pragma once
// The paint can. Stand-in of the toys and items: a click asks the shell for
// the colour menu at the click's point; a colour chosen there sets the can's
// colour index.

#include "Foundation/XTRect.h"
#include "Objects/ZuraSprite.h"

class Sprite_PCan : public ZuraSprite {
public:
    // Colour indexes 0 to 21: the game palette's ramps.
    static constexpr int cNumColors = 22;
    // Command of colour 0 in the colour menu; colour i is cFirstColorCommand + i.
    static constexpr int cFirstColorCommand = 100;

    Sprite_PCan() = default;
    ~Sprite_PCan() override;

    // Makes the shell's colour menu when it does not exist, becomes the
    // shell's pending paint can and queues the popup request (13) for the
    // point (screen coordinates of the main window's client area).
    void OnClick(const XPoint& point);

    // Out-of-range indexes are ignored.
    virtual void SetColor(int color);
    virtual int GetColor() const { return m_Color; }

    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}

private:
    int m_Color = 0;
};
