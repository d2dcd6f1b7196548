/*
 * Turns the shell's mouse history into button states and draws the film strip frame for the lit or
 * depressed one. The constructor only stores settings, so Initialize_Button has to follow before
 * there is a strip to place or draw. FixRects then derives the hit rectangle from the lit frame,
 * RunClicks tests the mouse against it, and changes pass through SetButtonState to the owner's
 * callback. Draw picks its picture from the m_State left by that pass.
 */
#include "World/Sprite_Tri_State_Button.h"

#include "Foundation/CShlGlobals.h"
#include "Foundation/LoadInfo.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XDrawPort.h"
#include "Sound/CDxSound.h"
#include "World/Oberon.h"
#include "World/RoomArt.h"
#include "World/Sprite_Bi_State_Zura.h"

namespace {

constexpr char cLitSuffix[] = "_Lit";
constexpr char cDepressedSuffix[] = "_Depressed";

} // namespace

Sprite_Tri_State_Button::Sprite_Tri_State_Button(const char* name, Callback callback, void* data,
                                                 Sprite_Bi_State_Zura* linked, bool autoRepeat, int32_t topInset,
                                                 int32_t bottomInset, int32_t leftInset, int32_t rightInset)
    : m_TopInset(topInset), m_BottomInset(bottomInset), m_LeftInset(leftInset), m_RightInset(rightInset),
      m_Callback(callback), m_Linked(linked), m_AutoRepeat(autoRepeat)
{
    roomart::CopyName(m_Name, sizeof m_Name, name, "button name");
    FrameName(cLitSuffix, m_LitName, sizeof m_LitName);
    m_CallbackData[0] = data;
    roomart::MakeUntouchable(*this);
}

Sprite_Tri_State_Button::~Sprite_Tri_State_Button() = default;

bool Sprite_Tri_State_Button::FrameName(const char* suffix, char* out, size_t size) const
{
    return roomart::JoinName(out, size, m_Name, suffix);
}

void Sprite_Tri_State_Button::Initialize_Button(int16_t sessionID, const XLibraryList* list, const char* filmPath)
{
    char loadName[cNameSize + 8];
    roomart::JoinName(loadName, sizeof loadName, m_Name, " Button");
    InitZuraSprite(LoadInfo(sessionID, loadName), roomart::cRoomArtType);
    SetAddY(cButtonAddY);
    SetZNow(true);
    // Has to precede LoadStrip, which searches the sprite's own library list and not `list`.
    roomart::TakeLibraryCopy(*this, list);
    delete GetFilmstrip();
    SetFilmstrip(roomart::LoadStrip(GetLibraryList(), filmPath));
    const int frame = roomart::FindFrame(GetFilmstrip(), m_LitName);
    if (GetFilmstrip() != nullptr) {
        if (frame >= 0)
            GetFilmstrip()->JumpCut(frame);
        // A missing frame reads the first frame's bounds.
        SetDrawRect(GetFilmstrip()->GetBounds(frame));
    }
    g_Oberon.AddZura(*this);
}

void Sprite_Tri_State_Button::correct_button_draw_offset(const XPoint& offset)
{
    if (GetFilmstrip() == nullptr)
        return;
    // Starts from the strip's stored bounds each time, not from the current draw rectangle, so
    // repeated calls do not add up the offset.
    XRect r = GetFilmstrip()->GetBounds(roomart::FindFrame(GetFilmstrip(), m_LitName));
    r.Offset(offset);
    if (!(r == GetDrawRect()))
        SetDrawRect(r);
}

void Sprite_Tri_State_Button::FixRects(bool)
{
    correct_button_draw_offset(roomart::NegatedClipOffset());
    const XRect& draw = GetDrawRect();
    // Positive insets shrink the clickable area: a draw rectangle from x 100 to 140 with left
    // inset 5 and right inset 10 takes clicks from 105 to 130.
    m_HitRect = XRect(draw.left + m_LeftInset, draw.top + m_TopInset, draw.right - m_RightInset,
                      draw.bottom - m_BottomInset);
}

void Sprite_Tri_State_Button::set_callback_data(int index, void* data)
{
    if (index < 0 || index >= cNumCallbackData) {
        CDxSound::dsprintf("Sprite_Tri_State_Button %s: data word %d outside 0..%d ignored", m_Name, index,
                           cNumCallbackData - 1);
        return;
    }
    m_CallbackData[index] = data;
}

void Sprite_Tri_State_Button::on_normal()
{
    // The callback is handed m_CallbackData itself, so a word it overwrites stays changed for
    // later calls.
    if (m_Callback != nullptr)
        m_Callback(eNormal, m_CallbackData);
}

void Sprite_Tri_State_Button::on_highlit()
{
    if (m_Callback != nullptr)
        m_Callback(eHighlit, m_CallbackData);
}

void Sprite_Tri_State_Button::on_depressed()
{
    if (m_Callback != nullptr)
        m_Callback(eDepressed, m_CallbackData);
}

bool Sprite_Tri_State_Button::IsButtonActive() const
{
    return m_Linked == nullptr || m_Linked->GetState() == e_bi_state_zura_non_default;
}

void Sprite_Tri_State_Button::SetButtonState(int32_t state)
{
    // RunClicks asks for a state every frame; this test keeps the callback to one call per change.
    if (m_State == state)
        return;
    // Stored before the callback runs, so GetState already gives the new state inside it.
    m_State = state;
    SetDirty(true);
    switch (state) {
    case eNormal:
        on_normal();
        break;
    case eHighlit:
        on_highlit();
        break;
    default:
        on_depressed();
        break;
    }
}

void Sprite_Tri_State_Button::RunClicks()
{
    ZuraSprite::RunClicks();
    // During a grab or a user stop, or while the linked decoration is shut, both the state and the
    // countdown stay as they were.
    if (g_ShlGlobals == nullptr || GetGrabbing() != nullptr || GetUserGrab() != nullptr ||
        GetUserStop() != nullptr || !IsButtonActive())
        return;
    const CShlGlobals& shl = *g_ShlGlobals;
    const bool in = roomart::Inside(shl.m_mouseHistory[0], m_HitRect);
    const bool down = shl.m_leftButtonHistory[0];
    const bool wasDown = shl.m_leftButtonHistory[1];
    if (!down) {
        m_RepeatCountdown = 0;
        SetButtonState(in ? eHighlit : eNormal);
    } else if (!wasDown) {
        if (in) {
            SetButtonState(eDepressed);
            m_RepeatCountdown = cRepeatFrames;
        } else {
            SetButtonState(eNormal);
        }
    } else if (!in) {
        // Dragging off the button leaves the countdown as it stands; only releasing the mouse
        // clears it.
        SetButtonState(eNormal);
    } else if (!m_AutoRepeat) {
        // Without repeat the depressed state lasts a single pass: the next one with the mouse
        // still held inside returns to lit, which calls the callback again.
        SetButtonState(eHighlit);
    } else {
        // A press sets the countdown to 8. The next seven held passes take it from 7 to 1 and show
        // lit, and the eighth reaches 0, fires and starts over.
        if (m_RepeatCountdown != 0)
            --m_RepeatCountdown;
        if (m_RepeatCountdown == 0) {
            // Each firing counts, even in the depressed state.
            m_State = eDepressed;
            SetDirty(true);
            on_depressed();
            m_RepeatCountdown = cRepeatFrames;
        } else {
            SetButtonState(eHighlit);
        }
    }
}

void Sprite_Tri_State_Button::RunUpdate()
{
    ZuraSprite::RunUpdate();
    if (IsButtonActive())
        UpdateFilmstripAndRect();
}

void Sprite_Tri_State_Button::Draw(const XRect* clip, const XRect*, XDrawPort* port, EStackDraw)
{
    if (GetFilmstrip() == nullptr || port == nullptr || !IsButtonActive() || m_State == eNormal)
        return;
    // sizeof counts the suffix's terminator, so even a full 255-character name fits with the
    // longer suffix.
    char frameName[cNameSize + sizeof cDepressedSuffix];
    FrameName(m_State == eHighlit ? cLitSuffix : cDepressedSuffix, frameName, sizeof frameName);
    const int frame = roomart::FindFrame(GetFilmstrip(), frameName);
    // A strip without the wanted frame draws nothing, leaving the room art visible.
    if (frame < 0)
        return;
    const XRect at = GetDrawRect();
    GetFilmstrip()->DrawFilmstripImage(frame, port, &at, clip, cFilmstripTransparentIndex, false);
}
