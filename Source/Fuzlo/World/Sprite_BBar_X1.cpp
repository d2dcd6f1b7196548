// The button bar as an object: its tables, start-up, the saved corner,
// placement in the four corners, dragging, its frame passes, the
// interactive-object hooks and drawing.

#include "World/Sprite_BBar_X1.h"

#include <cstdio>

#include "Foundation/CDataFile.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/XApex.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XDrawPort.h"
#include "Objects/BannerSprite.h"
#include "Objects/Match.h"
#include "Platform/Files/ByteStream.h"
#include "Platform/System/Random.h"
#include "Sound/CDxSound.h"
#include "Speech/VoiceRec.h"
#include "World/Area.h"
#include "World/Oberon.h"
#include "World/OnceOnlySprite.h"
#include "World/Sprite_House_Nav.h"
#include "Foundation/FuzloMath.h"

bool Sprite_BBar_X1::s_orientation_changed = false;
bool Sprite_BBar_X1::s_mouse_was_over = false;

namespace {

// The settings store's binary value type.
constexpr uint32_t cBinaryType = 3;
// The default corner is the lower left one only in a window wider and
// higher than these.
constexpr int cLargeWindowWidth = 1000;
constexpr int cLargeWindowHeight = 680;
// Added depth that sorts the bar in front of every object of its area.
constexpr EAddY cFrontAddY = 40000;

const char* const cCornerNames[Sprite_BBar_X1::cCornerCount] = {"TL", "LL", "TR", "LR"};

// Button offsets per corner (TL, LL, TR, LR), in button order; the last row
// places the level meter.
constexpr int cButtonOffsets[Sprite_BBar_X1::cRecordCount][Sprite_BBar_X1::cCornerCount][2] = {
    {{50, 77}, {78, 12}, {11, 77}, {132, 12}},    // Adopt
    {{17, 57}, {57, 45}, {44, 57}, {152, 45}},    // Web
    {{17, 12}, {13, 43}, {44, 12}, {197, 45}},    // Pic
    {{49, 36}, {37, 11}, {11, 36}, {173, 11}},    // Nav
    {{17, 103}, {103, 45}, {44, 102}, {106, 45}}, // Help
    {{17, 187}, {188, 45}, {44, 187}, {22, 45}},  // Mic
    {{23, 180}, {179, 52}, {52, 180}, {61, 52}},  // level meter
};
// A depressed image is drawn this much further: only the Nav button in the
// top-left corner moves.
constexpr int cNavDepressedOffsetTL[2] = {1, 0};
// The background rectangle per corner: offset and size.
constexpr int cBackgroundOffsets[Sprite_BBar_X1::cCornerCount][2] = {{100, 40}, {110, 0}, {0, 110}, {0, 0}};
constexpr int cBackgroundSizes[Sprite_BBar_X1::cCornerCount][2] = {{36, 106}, {106, 36}, {36, 106}, {106, 36}};

bool ValidCorner(int corner)
{
    return corner >= eBBarQuadrant_TL && corner <= eBBarQuadrant_LR;
}

using xrect::Inside;

XRect BarShellRect()
{
    return g_ShlGlobals != nullptr ? g_ShlGlobals->GetShlRect() : XRect();
}

XPoint MousePoint()
{
    return g_ShlGlobals != nullptr ? g_ShlGlobals->m_mouseHistory[0] : XPoint();
}

int DefaultCorner()
{
    const XRect shell = BarShellRect();
    const bool large = shell.right - shell.left > cLargeWindowWidth && shell.bottom - shell.top > cLargeWindowHeight;
    return large ? eBBarQuadrant_LL : eBBarQuadrant_TL;
}

} // namespace

const char* Sprite_BBar_X1::CornerName(int corner)
{
    return ValidCorner(corner) ? cCornerNames[corner] : nullptr;
}

Sprite_BBar_X1::Sprite_BBar_X1()
{
    // 1. The first frame places the bar once more.
    m_placements_pending = 1;
    // 2. The tables.
    for (int b = 0; b < cRecordCount; ++b) {
        for (int c = 0; c < cCornerCount; ++c) {
            m_buttons[b].m_offsets[c] = XTPoint<int>(cButtonOffsets[b][c][0], cButtonOffsets[b][c][1]);
            m_depressed_offsets[b].m_offsets[c] = XTPoint<int>(0, 0);
        }
        m_buttons[b].m_state = eBBarButtonState_Normal;
    }
    m_depressed_offsets[eBBarButton_Nav].m_offsets[eBBarQuadrant_TL] =
        XTPoint<int>(cNavDepressedOffsetTL[0], cNavDepressedOffsetTL[1]);
    for (int c = 0; c < cCornerCount; ++c) {
        m_background_offsets[c] = XTPoint<int>(cBackgroundOffsets[c][0], cBackgroundOffsets[c][1]);
        m_background_sizes[c] = XTPoint<int>(cBackgroundSizes[c][0], cBackgroundSizes[c][1]);
    }
    // 3. Dragged by the mouse's movement; nothing takes its picture, saves
    // it with its area or moves it by physics, and it lands on no ledge.
    SetPhotable(false);
    SetSaveable(false);
    SetPhysical(false);
    m_FollowHoldPoint = false;
    m_CatchesLedges = false;
    // 4. The bar makes the house map when it starts.
    g_house_nav = nullptr;
}

Sprite_BBar_X1::~Sprite_BBar_X1()
{
    uint8_t bytes[4];
    plat::StoreLE<int32_t>(bytes, m_draw_position);
    g_DataFile.SetInstData(cPositionKey, bytes, sizeof bytes, cBinaryType);
}

void Sprite_BBar_X1::InitBBar_X1(int16_t sessionId)
{
    // 1. A prop.
    InitZuraSprite(LoadInfo(sessionId, "BBar_X1"), EType(4));
    // 2. The house map, closed.
    auto* nav = new Sprite_House_Nav;
    g_house_nav = nav;
    nav->InitHouse_Nav(GetNewSessionID(1000));
    hide_house_navigation_dialog();
    // 3. Adjectives.
    SetAdjValue(eAdjColor, 0);
    SetAdjValue(eAdjFlavor, 8);
    SetAdjValue(eAdjSize, 100);
    SetAdjValue(eAdjMass, 100);
    SetAdjValue(eAdjFriction, 70);
    SetAdjValue(eAdjThickness, 20);
    // 4. The film strip; without it the bar still works and draws nothing.
    if (Filmstrip* strip = LoadArtFilmstrip(GetLibraryList(), cFilmstripPath, "Sprite_BBar_X1")) {
        delete GetFilmstrip();
        SetFilmstrip(strip);
    }
    // 5. The saved corner; a damaged value (of another length too) takes the
    // default rule.
    uint8_t bytes[4] = {};
    if (Host::ReadExactValue(cPositionKey, bytes, sizeof bytes)) {
        m_draw_position = plat::LoadLE<int32_t>(bytes);
        if (!ValidCorner(m_draw_position)) {
            CDxSound::dsprintf("Sprite_BBar_X1: saved corner %d is not a corner; the default one is used",
                               m_draw_position);
            m_draw_position = DefaultCorner();
        }
    } else {
        m_draw_position = DefaultCorner();
    }
    // 6. The corner's frame and bounds.
    SetDrawRect(CornerBounds());
    // 7. Sounds.
    XSoundInit(cSoundListPath);
    // 8. The world.
    g_Oberon.AddZura(*this);
    // 9.
    m_last_shell_rect = BarShellRect();
    m_mike_level = 0;
}

XRect Sprite_BBar_X1::CornerBounds() const
{
    Filmstrip* strip = GetFilmstrip();
    const char* name = CornerName(m_draw_position);
    if (strip == nullptr || name == nullptr)
        return XRect();
    const short frame = strip->GetCommentIndex(name);
    if (frame < 0)
        return strip->GetBounds(0);
    strip->JumpCut(frame);
    return strip->GetBounds(frame);
}

// ---- placement ----

void Sprite_BBar_X1::set_draw_position()
{
    if (!ValidCorner(m_draw_position))
        return;
    const XRect bounds = CornerBounds();
    SetDrawRect(bounds);
    const int w = bounds.right - bounds.left;
    const int h = bounds.bottom - bounds.top;
    const XRect shell = BarShellRect();
    XPoint p;
    switch (m_draw_position) {
    case eBBarQuadrant_TL: p = XPoint(shell.left + w / 2 - 16, shell.top + h / 2 - 3); break;
    case eBBarQuadrant_LL: p = XPoint(shell.left + w / 2 - 3, shell.bottom - h / 2 + 16); break;
    case eBBarQuadrant_TR: p = XPoint(shell.right - w / 2 + 16, shell.top + h / 2 - 3); break;
    default: p = XPoint(shell.right - w / 2 + 3, shell.bottom - h / 2 + 16); break;
    }
    SetDrawPoint(p);
}

void Sprite_BBar_X1::determine_button_bar_quadrant(const XTPoint<int>& point)
{
    const XRect shell = BarShellRect();
    const int midX = (shell.left + shell.right) / 2;
    const int midY = (shell.top + shell.bottom) / 2;
    if (point.x < midX)
        m_draw_position = point.y < midY ? eBBarQuadrant_TL : eBBarQuadrant_LL;
    else
        m_draw_position = point.y < midY ? eBBarQuadrant_TR : eBBarQuadrant_LR;
}

void Sprite_BBar_X1::FixRects(bool force)
{
    if (GetMoved() || force)
        SetMoved(false);
    if (GetInHostArea() == nullptr) {
        SetGrabRect(XRect());
        for (XRect& r : m_button_rects)
            r = XRect();
        m_background_rect = XRect();
        return;
    }
    const int c = m_draw_position;
    if (!ValidCorner(c))
        return;
    const XRect d = GetDrawRect();
    const int w = d.right - d.left;
    const int h = d.bottom - d.top;
    XRect grab = d;
    switch (c) {
    case eBBarQuadrant_TL:
        grab.left = d.right - 2 * (w / 3);
        grab.bottom = d.top + 2 * (h / 15);
        break;
    case eBBarQuadrant_LL:
        grab.right = d.left + 2 * (w / 15);
        grab.bottom = d.top + 2 * (h / 3);
        break;
    case eBBarQuadrant_TR:
        grab.right = d.left + 2 * (w / 3);
        grab.bottom = d.top + 2 * (h / 15);
        break;
    default:
        grab.left = d.right - 2 * (w / 15);
        grab.bottom = d.top + 2 * (h / 3);
        break;
    }
    SetGrabRect(grab);
    for (int b = 0; b < cRecordCount; ++b) {
        const XTPoint<int>& o = m_buttons[b].m_offsets[c];
        m_button_rects[b] = XRect(d.left + o.x, d.top + o.y, d.left + o.x + cButtonSize, d.top + o.y + cButtonSize);
    }
    const XTPoint<int>& bo = m_background_offsets[c];
    const XTPoint<int>& bs = m_background_sizes[c];
    m_background_rect = XRect(d.left + bo.x, d.top + bo.y, d.left + bo.x + bs.x, d.top + bo.y + bs.y);
}

// ---- the frame ----

void Sprite_BBar_X1::RunClicks()
{
    // 1. The hook owed since the last drag step changed the corner.
    if (s_orientation_changed) {
        s_orientation_changed = false;
        on_orientation_changed();
    }
    // 2. Hover and press.
    bool result = true;
    if (GetGrabbing() == nullptr && s_UserGrab == nullptr && s_UserStop == nullptr && GetInHostArea() != nullptr)
        result = RunButtonFrame();
    // 3. Grabbing by the handle strip, and letting go.
    ZuraSprite::RunClicks();
    // 4. A press the bar keeps to itself stops the objects beneath.
    SetUserStop(result ? nullptr : this);
    // 5. The window changed: back into the corner of the new window.
    const XRect shell = BarShellRect();
    if (!(shell == m_last_shell_rect) && GetGrabbing() == nullptr) {
        set_draw_position();
        m_last_shell_rect = shell;
    }
    // 6. Dragging: the corner of the mouse's quarter.
    if (GetGrabbing() != nullptr) {
        const int before = m_draw_position;
        determine_button_bar_quadrant(MousePoint());
        set_draw_position();
        if (m_draw_position != before)
            s_orientation_changed = true;
    }
}

void Sprite_BBar_X1::RunAlways()
{
    ZuraSprite::RunAlways();
    if (m_placements_pending != 0) {
        --m_placements_pending;
        set_draw_position();
    }
}

void Sprite_BBar_X1::RunUpdate()
{
    ZuraSprite::RunUpdate();
    SetAddY(cFrontAddY);
    SetZNow(true);
    // The banner strip sorts in front of every object as well; which of the
    // two came first would then follow the order in which they entered the
    // room (the banner comes in after the bar on a room change) and the
    // strip would cover the bar's buttons. The strip stands directly behind
    // the bar whenever both are in the same room; the bar itself keeps its
    // place among the other objects (the open house map stays in front).
    if (BannerSprite* banner = g_BannerSprite) {
        if (banner->GetInHost() == GetInHost() && GetInHost() != nullptr)
            banner->SetZFix(this, eZFix_DirectlyBehind);
        else if (banner->GetZFixZura() == this)
            banner->SetZFix(nullptr, eZFix_None);
    }
    UpdateFilmstripAndRect();
}

// ---- hooks ----

void Sprite_BBar_X1::RunClicksGrabbed(const char*)
{
    PushEventToAllChrz(eEvent_PickedUp, this, GetGrabbing(), nullptr);
}

void Sprite_BBar_X1::RunClicksDropped(const char*, const char*)
{
    determine_button_bar_quadrant(MousePoint());
    set_draw_position();
}

EDrop Sprite_BBar_X1::GetDropTest(const ZuraSprite& dropped) const
{
    const XRect& r = GetDrawRect();
    const bool over = Inside(dropped.GetDrawPoint(), r) || Inside(MousePoint(), r);
    return over && GetInHostArea() != nullptr ? 1 : 0;
}

void Sprite_BBar_X1::SetUsed(ZuraSprite*)
{
    if (RandomDraw() % 10 == 0) {
        zqvector<XTSmartPtr<ZuraSprite*>> toys;
        GetHostList(toys, VodaMatch(), 0);
        if (toys.GetSize() > 0) {
            ZuraSprite* toy = toys[RandomDraw() % toys.GetSize()].Get();
            if (toy != nullptr) {
                g_Oberon.MoveZuraToHere(*toy, -1);
                const int x = RandomDraw() % 11 - 5;
                const int y = RandomDraw() % 11 - 5;
                toy->SetVelocity(XTPoint<int>(x, y));
            }
        }
    }
    const int x = RandomDraw() % 3 - 1;
    const int y = RandomDraw() % 3 - 1;
    SetVelocity(XTPoint<int>(x, y));
}

void Sprite_BBar_X1::set_mike_level(const int& level)
{
    if (level == m_mike_level)
        return;
    m_mike_level = level;
    SetDirty(true);
    SetDirty(GetDrawRect(), true);
    UpdateFilmstripAndRect();
}

void Sprite_BBar_X1::on_window_minimized()
{
    m_last_shell_rect = XRect();
}

// ---- drawing ----

void Sprite_BBar_X1::Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass)
{
    draw_button_bar(clip, spriteRect, port, pass);
}

void Sprite_BBar_X1::DrawNamedImage(const char* name, const XRect& rect, XDrawPort* port)
{
    Filmstrip* strip = GetFilmstrip();
    if (strip == nullptr)
        return;
    const short frame = strip->GetCommentIndex(name);
    if (frame < 0)
        return;
    strip->DrawFilmstripImage(frame, port, &rect, &rect, cFilmstripTransparentIndex, false);
}

void Sprite_BBar_X1::DrawButtonImage(int button, bool depressed, const XRect& dest, XDrawPort* port)
{
    static const char* const cButtonNames[cButtonCount] = {"Adopt", "Web", "Pic", "Nav", "Help", "Mic"};
    const int c = m_draw_position;
    XTPoint<int> o = m_buttons[button].m_offsets[c];
    if (depressed) {
        o.x += m_depressed_offsets[button].m_offsets[c].x;
        o.y += m_depressed_offsets[button].m_offsets[c].y;
    }
    char name[32];
    std::snprintf(name, sizeof name, "%s_%s_%s", cButtonNames[button], cCornerNames[c], depressed ? "D" : "L");
    const XRect r(dest.left + o.x, dest.top + o.y, dest.right + o.x, dest.bottom + o.y);
    DrawNamedImage(name, r, port);
}

void Sprite_BBar_X1::draw_button_bar(const XRect*, const XRect* spriteRect, XDrawPort* port, EStackDraw)
{
    const int c = m_draw_position;
    if (spriteRect == nullptr || !ValidCorner(c))
        return;
    const XRect& dest = *spriteRect;
    // 1. The corner frame.
    DrawNamedImage(cCornerNames[c], dest, port);
    // 2. Adopt to Help, lit or depressed; a normal button is part of the
    // corner frame.
    for (int b = eBBarButton_Adopt; b <= eBBarButton_Help; ++b) {
        if (m_buttons[b].m_state == eBBarButtonState_Highlighted)
            DrawButtonImage(b, false, dest, port);
        else if (m_buttons[b].m_state == eBBarButtonState_Depressed)
            DrawButtonImage(b, true, dest, port);
    }
    // 3. Mic, also lit while the microphone is on.
    const int mic = m_buttons[eBBarButton_Mic].m_state;
    const bool micOn = VoiceRec::s_Self != nullptr && VoiceRec::s_Self->m_IsMicOn;
    if (mic == eBBarButtonState_Depressed)
        DrawButtonImage(eBBarButton_Mic, true, dest, port);
    else if (mic == eBBarButtonState_Highlighted || micOn)
        DrawButtonImage(eBBarButton_Mic, false, dest, port);
    // 4. The meter: upright bars in the bottom corners, lying ones in the
    // top corners.
    if (m_mike_level >= 1 && m_mike_level <= cMaxMikeLevel) {
        char name[16];
        const bool bottom = c == eBBarQuadrant_LL || c == eBBarQuadrant_LR;
        std::snprintf(name, sizeof name, "%s_%d", bottom ? "Vert" : "Horz", m_mike_level);
        const XTPoint<int>& o = m_buttons[eBBarButton_LevelMeter].m_offsets[c];
        const XRect r(dest.left + o.x, dest.top + o.y, dest.right + o.x, dest.bottom + o.y);
        DrawNamedImage(name, r, port);
    }
}
