#include "PaletteDemoDraw.h"

#include "Foundation/CShlGlobals.h"
#include "Graphics/XDrawPort.h"
#include "support/ScreenPort.h"

namespace {

constexpr int cSpriteSide = 40;

// Layout of the ramps: one row of 10 swatches per ramp.
constexpr int cRampLeft = 16;
constexpr int cRampTop = 16;
constexpr int cSwatchWidth = 28;
constexpr int cSwatchHeight = 14;
constexpr int cGap = 2;

// Layout of the fixed entries: a grid of 6 columns.
constexpr int cFixedLeft = 340;
constexpr int cFixedTop = 16;
constexpr int cFixedSide = 26;
constexpr int cFixedColumns = 6;

void SoftwareFill(XDrawPort& port, const XRect& rect, int index)
{
    port.XAbstractDraw::XFillRect(rect, index);
}

// A ball on transparent ground, with a highlight and a dark bar across it.
void DrawSprite(XDrawPort& sprite)
{
    SoftwareFill(sprite, XRect(0, 0, cSpriteSide, cSpriteSide), cTransparentIndex);
    const XRect ball(4, 4, 35, 35);
    sprite.XFillSystemCircle(&ball, 10 + 10 * 5 + 4, 10 + 10 * 5 + 8);
    const XRect highlight(11, 10, 19, 17);
    sprite.XFillSystemCircle(&highlight, 10 + 10 * 5 + 1, -1);
    const XPoint bar[4] = {XPoint(6, 22), XPoint(33, 18), XPoint(34, 22), XPoint(7, 26)};
    sprite.XFill4SystemPoly(bar, 10 + 10 * 7 + 3, -1);
}

} // namespace

void DrawPaletteDemo(XDrawPort& picture, XDrawPort& sprite)
{
    // Ground: the drawing black, in software (index 0 draws as 245).
    SoftwareFill(picture, XRect(0, 0, cPaletteDemoWidth, cPaletteDemoHeight), 0);

    for (int ramp = 0; ramp < cRampCount; ++ramp) {
        for (int shade = 0; shade < cShadesPerRamp; ++shade) {
            const int left = cRampLeft + shade * (cSwatchWidth + cGap);
            const int top = cRampTop + ramp * (cSwatchHeight + cGap);
            SoftwareFill(picture, XRect(left, top, left + cSwatchWidth, top + cSwatchHeight),
                         cFirstRampIndex + cShadesPerRamp * ramp + shade);
        }
    }

    // The fixed entries, framed in the drawing white.
    int cell = 0;
    for (int index = 0; index < 256; ++index) {
        if (index >= cFirstRampIndex && index <= cLastRampIndex)
            continue;
        const int left = cFixedLeft + (cell % cFixedColumns) * (cFixedSide + cGap);
        const int top = cFixedTop + (cell / cFixedColumns) * (cFixedSide + cGap);
        const XRect swatch(left, top, left + cFixedSide, top + cFixedSide);
        picture.XFillRect(swatch, index);
        picture.XFrameRect(&swatch, cOutlineIndex);
        ++cell;
    }

    // A rule under the grid, then the sprite copied three ways beside it:
    // plain (253 shows as magenta), transparent, and outlined.
    const XPoint from(cFixedLeft, 230);
    const XPoint to(cFixedLeft + cFixedColumns * (cFixedSide + cGap), 230);
    picture.XLineTo(&to, &from, cOutlineIndex);

    DrawSprite(sprite);
    const XRect spriteRect(0, 0, cSpriteSide, cSpriteSide);
    const int y = 246;
    for (int i = 0; i < 3; ++i) {
        const int x = cFixedLeft + i * (cSpriteSide + 16);
        const XRect backing(x - 4, y - 4, x + cSpriteSide + 4, y + cSpriteSide + 4);
        SoftwareFill(picture, backing, 10 + 10 * 11 + 2);
        const XRect target(x, y, x + cSpriteSide, y + cSpriteSide);
        if (i == 0)
            sprite.XCopyBits(&picture, &spriteRect, &target, eBrushType_Copy);
        else if (i == 1)
            sprite.XCopyBitsTransparent(&picture, &spriteRect, &target, cTransparentIndex);
        else
            sprite.XCopyBitsWithOutline(&picture, &spriteRect, &target, cTransparentIndex, 1, 1);
    }
}

PaletteDemoScene::PaletteDemoScene()
{
    m_screen = testsupport::MakeScreenPort();

    const XRect pictureRect(0, 0, cPaletteDemoWidth, cPaletteDemoHeight);
    m_picture = std::make_unique<XDrawPort>();
    m_picture->XInitPort(&pictureRect, 8, false, true, true);
    const XRect spriteRect(0, 0, cSpriteSide, cSpriteSide);
    m_sprite = std::make_unique<XDrawPort>();
    m_sprite->XInitPort(&spriteRect, 8, false, true, false);

    DrawPaletteDemo(*m_picture, *m_sprite);
}

PaletteDemoScene::~PaletteDemoScene()
{
    m_sprite.reset();
    m_picture.reset();
    // The screen port goes last: it owns the drawing contexts and tables.
    m_screen.reset();
}

bool PaletteDemoScene::ShowFrame()
{
    if (XDrawPort::OpenScreenDrawPort())
        return false;
    const XRect all(0, 0, cPaletteDemoWidth, cPaletteDemoHeight);
    m_picture->XCopyBits(m_screen.get(), &all, &all, eBrushType_Copy);
    XDrawPort::CloseScreenDrawPort();
    return true;
}
