#pragma once
// A demo's overlay: a sprite over the whole room that, when switched on,
// writes the scene's text lines at the top left, one under another. Scenes
// that draw marks of their own derive and draw them before the text.

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Graphics/XDrawPort.h"
#include "Objects/ZuraSprite.h"
#include "World/Oberon.h"

class DemoTextOverlay : public ZuraSprite {
public:
    using Lines = std::function<std::vector<std::string>()>;

    DemoTextOverlay(Lines lines, int width, int height, int colour, int lineHeight)
        : m_Lines(std::move(lines)), m_Width(width), m_Colour(colour), m_LineHeight(lineHeight)
    {
        SetDrawRect(XRect(0, 0, width, height));
    }
    void Draw(const XRect*, const XRect*, XDrawPort* port, EStackDraw) override { DrawLines(*port); }
    // Over the current room, never hit or picked up.
    void PutInRoom()
    {
        SetPhysical(false);
        SetGrabable(false);
        g_Oberon.AddZura(*this);
        g_Oberon.MoveZuraToHere(*this, -1);
    }
    void SetText(bool on)
    {
        m_Text = on;
        SetDirty(true);
    }

protected:
    void DrawLines(XDrawPort& port) const
    {
        if (!m_Text)
            return;
        int y = 8;
        for (const std::string& line : m_Lines()) {
            char text[200];
            std::snprintf(text, sizeof text, "%s", line.c_str());
            const XRect r(8, y, m_Width - 8, y + m_LineHeight);
            port.XDrawText(text, sizeof text, &r, m_Colour, -1, 0, 2, r.right - r.left);
            y += m_LineHeight;
        }
    }

private:
    Lines m_Lines;
    int m_Width;
    int m_Colour;
    int m_LineHeight;
    bool m_Text = false;
};
