// The hands' and the heart's segments of the figure-toy demo.

#include "FigureToyDemoHands.h"

#include <algorithm>
#include <memory>

#include "Baby/BabySprite.h"
#include "FigureToyDemoScene.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XCursor.h"
#include "Graphics/XDrawPort.h"
#include "Objects/SessionID.h"
#include "World/Oberon.h"
#include "World/Sprite_Hand.h"
#include "World/Sprite_Hart.h"

namespace {

// The stand-in baby: a sitting baby drawn in code, a body and a head in the
// fair skin ramp.
constexpr int cBabyWidth = 40, cBabyHeight = 48;
constexpr int cSkin = cFirstRampIndex + cShadesPerRamp * 2 + 3;
constexpr int cSkinShade = cFirstRampIndex + cShadesPerRamp * 2 + 6;
constexpr int cBabyX = 380, cBabyY = 245;
// Where the baby is carried to and put down.
constexpr int cCarryToX = 300, cCarryToY = 230;
// The hands hold the baby at its sides, this far from its centre.
constexpr int cHandReach = 20;

class DemoBaby : public BabySprite {
public:
    DemoBaby()
    {
        auto* picture = new Filmstrip;
        picture->LoadEmptyFilmstrip(XSize(cBabyWidth, cBabyHeight));
        unsigned char* bits = picture->GetBits(0);
        const int rowBytes = picture->GetRowBytes(0);
        const auto inEllipse = [](int x, int y, int cx, int cy, int rx, int ry) {
            const int dx = x - cx, dy = y - cy;
            return dx * dx * ry * ry + dy * dy * rx * rx <= rx * rx * ry * ry;
        };
        for (int row = 0; row < cBabyHeight; ++row) {
            const int y = cBabyHeight - 1 - row; // rows bottom-up
            for (int x = 0; x < cBabyWidth; ++x) {
                int colour = ZuraSprite::cFilmstripTransparentIndex;
                if (inEllipse(x, y, 20, 33, 15, 14))
                    colour = cSkinShade;
                if (inEllipse(x, y, 20, 14, 11, 11))
                    colour = cSkin;
                bits[row * rowBytes + x] = static_cast<unsigned char>(colour);
            }
        }
        picture->CloseBits();
        SetFilmstrip(picture);
        SetPhysical(false);
        SetGrabable(false);
    }

    // The baby stand-in draws nothing of its own; this one shows its picture.
    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass) override
    {
        ZuraSprite::Draw(clip, spriteRect, port, pass);
    }
};

// Makes the heart and the two hands as the world's start-up does, each in
// "Limbo", unless the world has them already.
void MakeOnceOnlySprites()
{
    if (g_Hart == nullptr) {
        g_Hart = new Sprite_Hart;
        g_Hart->InitHart(GetNewSessionID(1000));
    }
    if (g_HandL == nullptr) {
        g_HandL = new Sprite_Hand;
        g_HandL->InitHand(GetNewSessionID(1000));
    }
    if (g_HandR == nullptr) {
        g_HandR = new Sprite_Hand;
        g_HandR->InitHand(GetNewSessionID(1000));
    }
}

// The mouse goes to the baby, picks it up (both hands take it), carries it
// across the floor and puts it down; the hands withdraw, the right one
// dragging the pointer, and go back to "Limbo".
class CarryBaby : public FigureToyDemoScene::Segment {
public:
    const char* Name() const override { return "baby carried"; }

    ~CarryBaby() override
    {
        if (m_Cursor != nullptr && XCursor::theirCursor == m_Cursor.get())
            XCursor::theirCursor = nullptr;
    }

    void Start(FigureToyDemoScene& scene) override
    {
        MakeOnceOnlySprites();
        // The right hand hands the pointer back to the cursor when it is
        // done: the scene gets one when it has none.
        if (XCursor::theirCursor == nullptr) {
            m_Cursor = std::make_unique<XCursor>();
            m_Cursor->InitCursor();
            XCursor::theirCursor = m_Cursor.get();
        }
        m_Baby = new DemoBaby;
        m_Baby->SetSessionID(GetNewSessionID(1000));
        g_Oberon.AddZura(*m_Baby);
        g_Oberon.MoveZuraToHere(*m_Baby, -1);
        m_Baby->SetDrawRect(XRect(0, 0, cBabyWidth, cBabyHeight));
        m_Baby->SetDrawPoint(XPoint(cBabyX, cBabyY));
        scene.SetMouse(XPoint(cBabyX + 60, cBabyY - 40), false);
    }

    bool Step(FigureToyDemoScene& scene) override
    {
        const int f = scene.SegmentFrame();
        constexpr int cReach = 10, cPickUp = 12, cPutDown = 50;
        if (f <= cReach) {
            // Over to the baby.
            scene.SetMouse(XPoint(cBabyX + 60 - 6 * f, cBabyY - 40 + 4 * f), false);
        } else if (f == cPickUp) {
            // The baby's calls when it is picked up, facing right.
            const bool facingRight = true;
            g_HandL->HandBeginHoldingBaby(m_Baby, facingRight, facingRight);
            g_HandR->HandBeginHoldingBaby(m_Baby, !facingRight, facingRight);
            scene.SetMouse(scene.GetMouse(), true);
        } else if (f > cPickUp && f < cPutDown) {
            // Carried: the baby follows the mouse.
            const int t = f - cPickUp, span = cPutDown - cPickUp - 1;
            scene.SetMouse(XPoint(cBabyX + (cCarryToX - cBabyX) * t / span,
                                  cBabyY - 20 + (cCarryToY - cBabyY) * t / span),
                true);
            m_Baby->SetDrawPoint(scene.GetMouse());
        } else if (f == cPutDown) {
            m_Baby->SetDrawPoint(XPoint(cCarryToX, cCarryToY + 15));
            scene.SetMouse(scene.GetMouse(), false);
            g_HandL->HandEndHoldingBaby(false);
            g_HandR->HandEndHoldingBaby(false);
        }
        // The baby places the hands that are still with it.
        const XPoint at = m_Baby->GetDrawPoint();
        if (g_HandL->GetBabyHandIsWith() == m_Baby)
            g_HandL->SetDrawPoint(XPoint(at.x - cHandReach, at.y + 4));
        if (g_HandR->GetBabyHandIsWith() == m_Baby)
            g_HandR->SetDrawPoint(XPoint(at.x + cHandReach, at.y + 4));
        const bool handsFree = g_HandL->IsHandAvailable() && g_HandR->IsHandAvailable();
        return (f > cPutDown && handsFree) || f > 200;
    }

private:
    BabySprite* m_Baby = nullptr; // the world's
    std::unique_ptr<XCursor> m_Cursor;
};

// The heart flies in with two names; once its button shows, the mouse
// clicks it and the heart goes back to "Limbo".
class HeartOfTwoNames : public FigureToyDemoScene::Segment {
public:
    const char* Name() const override { return "heart"; }
    bool ShowsText() const override { return true; }

    void Start(FigureToyDemoScene& scene) override
    {
        MakeOnceOnlySprites();
        g_Hart->Start(XTPoint<int>(cFigureToyDemoHartX, cFigureToyDemoHartY), "Ann", "Bob", "best friends");
        scene.SetMouse(XPoint(cFigureToyDemoHartX - 150, cFigureToyDemoHartY + 150), false);
    }

    bool Step(FigureToyDemoScene& scene) override
    {
        const int f = scene.SegmentFrame();
        if (g_Hart->m_Wait == 0 && m_PressAt == 0)
            m_PressAt = f + 10;
        if (m_PressAt != 0) {
            const XRect& button = g_Hart->m_Butts[0].rect;
            scene.SetMouse(XPoint((button.left + button.right) / 2, (button.top + button.bottom) / 2),
                f == m_PressAt);
        }
        return (m_PressAt != 0 && f > m_PressAt + 5) || f > 300;
    }

private:
    int m_PressAt = 0;
};

} // namespace

void AddHandHartSegments(FigureToyDemoScene& scene)
{
    scene.AddSegment(std::make_unique<CarryBaby>());
    scene.AddSegment(std::make_unique<HeartOfTwoNames>());
}
