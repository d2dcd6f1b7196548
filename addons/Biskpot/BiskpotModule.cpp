// The Biskpot package "\Resource\Voda\Biskpot.toy": a cookie jar with a lid
// (item 0) that always holds one cookie (item 1). A click on the lid opens
// or shuts it and is not also a grab; only an open jar gives its cookie or
// takes one back, and an open jar cannot be picked up by the hand. A jar
// something holds is shut. The lid is not saved: a new or reloaded jar is
// shut. The jar asks its own package for its cookie, so a renamed package
// yields none.
//
// Open: the lid's click area is the top third, the cookie sits in the band
// below (3/10 of the height). Shut: the lid's click area is the upper half,
// the hand grabs the lower half, nothing inside can be reached.
//
// Sounds of the jar's list: 0 to 7 landing, 8 to 11 grabbing.

#include "Foundation/CShlGlobals.h"
#include "Items/Sprite_TBox.h"
#include "Items/TreatPackage.h"
#include "Objects/ToyModuleEntries.h"

namespace {

constexpr const char* cPackagePath = "\\Resource\\Voda\\Biskpot.toy";
constexpr int cCookieItem = 1;
constexpr int cFirstGrabSound = 8;
constexpr int cGrabSounds = 4;
constexpr int cDropSounds = 8;
constexpr const char* cOpenGroup = "FloorLidOpen";
constexpr const char* cShutGroup = "RestingA";

// A rectangle nothing lies in that is not all zero (an all-zero grab
// rectangle stands for the whole draw rectangle).
XRect Nowhere(const XRect& r)
{
    return XRect(r.left, r.top, r.left, r.top);
}

class Sprite_Biskpot_X1 : public treatpackage::TreatBox<Sprite_TBox, cFirstGrabSound, cGrabSounds, cDropSounds> {
public:
    void FixRects(bool force) override
    {
        Sprite_TBox::FixRects(force);
        const XRect& r = GetDrawRect();
        const int h = r.bottom - r.top;
        if (m_LidOpen) {
            m_ClosedLidRect = Nowhere(r);
            m_OpenLidRect = XRect(r.left, r.top, r.right, r.top + h / 3);
            SetGrabRect(Nowhere(r));
            m_BoxRect = XRect(r.left, r.top + h / 3, r.right, r.top + h / 3 + 3 * h / 10);
        } else {
            m_OpenLidRect = Nowhere(r);
            m_ClosedLidRect = XRect(r.left, r.top, r.right, r.top + h / 2);
            SetGrabRect(XRect(r.left, r.bottom - h / 2, r.right, r.bottom));
            m_BoxRect = Nowhere(r);
        }
    }

    void RunClicks() override
    {
        if (ZuraSprite::GetUserStop() == nullptr && g_ShlGlobals != nullptr && g_ShlGlobals->m_leftButtonHistory[0]
            && !g_ShlGlobals->m_leftButtonHistory[1]) {
            const XPoint mouse = g_ShlGlobals->m_mouseHistory[0];
            if (m_LidOpen && xrect::Inside(mouse, m_OpenLidRect)) {
                ToggleLid(false);
                return;
            }
            if (!m_LidOpen && xrect::Inside(mouse, m_ClosedLidRect)) {
                ToggleLid(true);
                return;
            }
        }
        ZuraSprite::RunClicks();
    }

    void RunAlways() override
    {
        ToySprite::RunAlways();
        if (GetGrabbing() != nullptr)
            m_LidOpen = false;
    }

    void RunUpdate() override
    {
        ToySprite::RunUpdate();
        UpdateFilmstripAndRect();
    }

    void on_biskpot_open() { SetLid(true); }
    void on_biskpot_closed() { SetLid(false); }

    Sprite_Trea* NewNewTrea() override { return treatpackage::NewTreat(cPackagePath, cCookieItem); }

    bool m_LidOpen = false;
    XRect m_OpenLidRect;
    XRect m_ClosedLidRect;

private:
    void SetLid(bool open)
    {
        m_LidOpen = open;
        if (Filmstrip* strip = GetFilmstrip(); strip != nullptr && strip->GetFilmstripLoaded()) {
            const short index = strip->GetCommentIndex(open ? cOpenGroup : cShutGroup);
            if (index >= 0)
                strip->PushGroup(index, false);
        }
        SetDirty(true);
    }
    // The click opens or shuts the lid and ends there.
    void ToggleLid(bool open)
    {
        SetLid(open);
        ZuraSprite::SetUserStop(this);
    }
};

class Sprite_Cookie_X1 : public Sprite_Trea {
public:
    void InitToyResources() override { treatpackage::LoadTreatArt(*this, "Biskpot_X1", "Cookie_X1"); }
    void InitToyExtraCode(bool fresh, Host*) override
    {
        treatpackage::SetUpTreat(*this, fresh, eWordConceptIndex_cookie);
    }
    XPoint GetHoldMagic() const override { return XPoint(315, 308); }
};

constexpr moduleentries::PackageClassTable c_ClassName = {
    {"Sprite_Biskpot_X1", "Sprite_Cookie_X1", "XDownload", "XDownload", "XDownload"}, 0x11000000};

} // namespace

CUBBIT_MODULE_VERSION_AND_LOAD_INFO(c_ClassName.m_Version)
CUBBIT_CLASSES_SPRITE_AND_FILMSTRIP(Sprite_Biskpot_X1, Sprite_Cookie_X1)
