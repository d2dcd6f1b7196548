// The button bar's buttons: hover and press detection, the button states,
// which press the bar keeps from the objects beneath it, and the six
// actions (two pages, the photo request, the house map, help and the
// microphone setting).

#include <cstdio>
#include <cstring>

#include "Dialogs/DialogFrame.h"
#include "Foundation/CDataFile.h"
#include "Foundation/CDlgGlobals.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/WarnErr.h"
#include "Foundation/XApex.h"
#include "Foundation/XMemory.h"
#include "Graphics/XCursor.h"
#include "Objects/BannerSprite.h"
#include "Platform/System/ShellOpen.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Shell/FuzloApp.h"
#include "Shell/ShellRequest.h"
#include "Sound/CDxSound.h"
#include "Speech/CustomDictionary.h"
#include "Speech/VoiceRec.h"
#include "World/Area.h"
#include "World/Oberon.h"
#include "World/Sprite_BBar_X1.h"
#include "World/Sprite_House_Nav.h"

namespace {

// Hover names: entry 7878 plus the button's index.
constexpr int cHoverNameBase = 7878;
constexpr int cHoverNameSize = 128;
// Passed as the banner's duration, counted in frames. The banner is posted again in each frame the
// mouse rests on a button, so this is also about how long the name lingers after the mouse leaves.
constexpr int cHoverBannerFrames = 28;
// The pages, relative to the program folder.
constexpr int cWebPage = 7860;
constexpr int cAdoptPage = 7861;
// Sizes both the page name and the joined path in go_to_web_url, terminator included.
constexpr int cPathSize = 260;
// Page errors: caption and lead-in.
constexpr int cPageErrorCaption = 5506;
constexpr int cPageErrorLeadIn = 5505;
// The speech warning: caption and lead-in.
constexpr int cSpeechCaption = 5563;
constexpr int cSpeechLeadIn = 5540;
// The help viewer's command that opens the whole help file.
constexpr uint32_t cHelpForceFile = 9;
// The cursor's stored sequences a press pushes.
constexpr CursorSequence cPressSequenceA = 4;
constexpr CursorSequence cPressSequenceB = 5;
// on_mic_button_pressed writes the wanted microphone state under this key. It does not touch the
// session's own flag.
constexpr const char* cBarMicStateKey = "VoiceRecMicState";

using xrect::Inside;

// Entry 0 is the sample RunButtonFrame has already tested against the bar, so the hit tests within
// a frame agree on one position. Without the shell globals the result is a default point.
XPoint ButtonMousePoint()
{
    return g_ShlGlobals != nullptr ? g_ShlGlobals->m_mouseHistory[0] : XPoint();
}

// Plays entry 0 of the bar's own sound list. Every action except the photo request calls it,
// before doing its work.
void PlayButtonSound(const Sprite_BBar_X1& bar)
{
    bar.PlaySoundIndex(0, false, 100, 0, 0);
}

// The event banner the banner sprite shows at its next frame: a text of
// the short hover duration, posted afresh.
void PostButtonHoverBanner(const char* text)
{
    Banner banner;
    // Zeroed as a whole so that the fields not set below hold zero. The text then goes through
    // "%s", so a percent sign in a name is plain text and a long name is cut but still terminated.
    std::memset(&banner, 0, sizeof banner);
    std::snprintf(banner.m_Text, sizeof banner.m_Text, "%s", text);
    banner.m_Kind = 0;
    banner.m_Duration = cHoverBannerFrames;
    // The sprite may be missing. The event is posted either way, after the timer has been set to
    // 0.
    if (g_BannerSprite != nullptr)
        g_BannerSprite->SetBannerTimer(0);
    BannerAble::s_BEvent = banner;
}

} // namespace

// ---- the frame step ----

bool Sprite_BBar_X1::RunButtonFrame()
{
    // The result stays true unless a new press is tested. A press on a button gives false, one on
    // the background or the grab rectangle gives true, and one elsewhere within the bar gives
    // false.
    bool result = true;
    const CShlGlobals* shl = g_ShlGlobals;
    if (shl == nullptr)
        return result;
    if (Inside(shl->m_mouseHistory[0], GetDrawRect())) {
        s_mouse_was_over = true;
        // Entry 0 is this frame and entry 1 the one before, so only the change from up to down
        // counts as a press. While the button is held neither branch runs and the pressed picture
        // stays. On release the hover branch turns it into the highlighted one. The hover test's
        // return value is not used.
        const bool down = shl->m_leftButtonHistory[0];
        const bool wasDown = shl->m_leftButtonHistory[1];
        if (!down)
            do_highlighting_detection(false);
        else if (!wasDown)
            result = do_depression_detection(false);
    } else if (s_mouse_was_over) {
        // Runs once as the mouse leaves the bar, since the flag is cleared right after. Without it
        // the last button would stay lit.
        set_all_buttons_to_normal_state();
        s_mouse_was_over = false;
    }
    return result;
}

// Gives false over a button, otherwise whether the mouse is on the background. Where rectangles
// overlap, the lowest index wins.
bool Sprite_BBar_X1::do_highlighting_detection(const bool&)
{
    const XPoint mouse = ButtonMousePoint();
    for (int b = 0; b < cButtonCount; ++b) {
        if (!Inside(mouse, m_button_rects[b]))
            continue;
        // One pass lights the button found and returns the others to normal, so no two are lit at
        // once.
        for (int other = 0; other < cButtonCount; ++other)
            switch_state(other, other == b ? eBBarButtonState_Highlighted : eBBarButtonState_Normal, false);
        char name[cHoverNameSize];
        // The index selects the text: button 2 reads entry 7878 + 2 = 7880.
        GetFuzloString(cHoverNameBase + b, name, sizeof name);
        PostButtonHoverBanner(name);
        return false;
    }
    set_all_buttons_to_normal_state();
    return clicked_on_button_bar_background();
}

bool Sprite_BBar_X1::do_depression_detection(const bool&)
{
    const XPoint mouse = ButtonMousePoint();
    for (int b = 0; b < cButtonCount; ++b) {
        if (!Inside(mouse, m_button_rects[b]))
            continue;
        // The two sequences are pushed in this order, and a missing cursor does not stop the
        // press.
        if (XCursor* cursor = XCursor::theirCursor) {
            cursor->PushStoredAction(cPressSequenceA, 1);
            cursor->PushStoredAction(cPressSequenceB, 1);
        }
        // The pressed state is set and marked dirty before the action starts, as the action may
        // open a page or a warning.
        for (int other = 0; other < cButtonCount; ++other)
            switch_state(other, other == b ? eBBarButtonState_Depressed : eBBarButtonState_Normal, false);
        const bool pressed = true;
        // Five buttons are named and the default takes the remaining index, the microphone. A new
        // button needs its own case here, or it would act as the microphone.
        switch (b) {
        case eBBarButton_Adopt: on_adopt_button_pressed(pressed); break;
        case eBBarButton_Web: on_web_button_pressed(pressed); break;
        case eBBarButton_Pic: on_pic_button_pressed(pressed); break;
        case eBBarButton_Nav: on_house_navigation_button_pressed(pressed); break;
        case eBBarButton_Help: on_help_button_pressed(pressed); break;
        default: on_mic_button_pressed(pressed); break;
        }
        // The press counts as handled whatever the action did, even if it failed.
        return false;
    }
    set_all_buttons_to_normal_state();
    return clicked_on_button_bar_background() || clicked_on_grab_rect();
}

// Does nothing when the state is unchanged. Hovering calls this for each button in each frame, so
// without the test the whole row would be redrawn all the time.
void Sprite_BBar_X1::switch_state(const int& button, const int& state, const bool&)
{
    if (m_buttons[button].m_state == state)
        return;
    m_buttons[button].m_state = state;
    SetDirty(m_button_rects[button], true);
}

void Sprite_BBar_X1::set_all_buttons_to_normal_state()
{
    for (int b = 0; b < cButtonCount; ++b)
        switch_state(b, eBBarButtonState_Normal, false);
}

bool Sprite_BBar_X1::clicked_on_button_bar_background() const
{
    return Inside(ButtonMousePoint(), m_background_rect);
}

bool Sprite_BBar_X1::clicked_on_grab_rect() const
{
    return Inside(ButtonMousePoint(), GetGrabRect());
}

// ---- the actions ----

void Sprite_BBar_X1::on_adopt_button_pressed(const bool&)
{
    PlayButtonSound(*this);
    go_to_web_url(cAdoptPage);
}

void Sprite_BBar_X1::on_web_button_pressed(const bool&)
{
    PlayButtonSound(*this);
    go_to_web_url(cWebPage);
}

// Hands the request to the application instead of taking the photo within the click. This is the
// one action without the button sound.
void Sprite_BBar_X1::on_pic_button_pressed(const bool&)
{
    g_FuzloApp.DoNextFrame(ShellRequest(eShlRequest_Photo));
}

void Sprite_BBar_X1::on_house_navigation_button_pressed(const bool&)
{
    PlayButtonSound(*this);
    show_house_navigation_dialog();
}

void Sprite_BBar_X1::on_help_button_pressed(const bool&)
{
    PlayButtonSound(*this);
    DoHelpThing(cHelpForceFile, 0);
}

// A press without a session only makes the sound. With one, it connects first if needed, then
// stores the opposite of the current microphone state: on writes false, off writes true. A failed
// connection leaves the setting as it was.
void Sprite_BBar_X1::on_mic_button_pressed(const bool&)
{
    PlayButtonSound(*this);
    VoiceRec* session = VoiceRec::s_Self;
    if (session == nullptr)
        return;
    if (!session->m_IsConnected) {
        const int32_t connected = session->ConnectToEngine(true);
        // The dictionary is built before the connection result is looked at, so it is built even
        // when connecting failed.
        const int32_t dictionary = g_Dictionary.ConstructDictionary();
        if (connected != 0) {
            // The warning gets a pointer to the player's "show this" flag, or null when the dialog
            // globals do not exist.
            bool* show = g_DlgGlobals != nullptr ? &g_DlgGlobals->m_warnAboutNoVoiceRec : nullptr;
            WarnErr::WarningMessageWithShutoff(eErrNoSpeechKit, cSpeechCaption, cSpeechLeadIn, show, 0, nullptr,
                                               nullptr, 0);
            return;
        }
        if (dictionary != CustomDictionary::cEngineRefused)
            session->DefinePetNameVocabulary();
    }
    // The game module's voice poll switches the microphone to follow.
    if (session->m_IsConnected)
        g_DataFile.SetInstZQBool(cBarMicStateKey, !session->m_IsMicOn);
}

// The page name comes from the string table and is joined to the program folder with no separator
// added, so the folder has to end in one.
void Sprite_BBar_X1::go_to_web_url(int stringId)
{
    char page[cPathSize];
    GetFuzloString(stringId, page, sizeof page);
    char path[cPathSize];
    const char* folder = g_ShlGlobals != nullptr ? g_ShlGlobals->m_programFolder : "";
    const int n = std::snprintf(path, sizeof path, "%s%s", folder, page);
    // This stays the result when the path does not fit, so that case is reported like a missing
    // page and nothing is opened.
    intptr_t result = plat::se::FileNotFound;
    // The count leaves out the terminator: 259 characters fit in the 260 bytes, while 260 would be
    // cut.
    if (n >= 0 && n < static_cast<int>(sizeof path)) {
        const plat::WindowHandle owner = g_ShlGlobals != nullptr ? g_ShlGlobals->m_hMainWindow : nullptr;
        result = plat::ShellOpen(owner, path, nullptr, nullptr, plat::show::ShowNormal);
    } else {
        CDxSound::dsprintf("Sprite_BBar_X1: the path of page %s does not fit", page);
    }
    // Above 32 means the opener started, as with ShellExecute. Values up to 32 are error codes.
    if (result > 32)
        NoteOpenerStarted(cPageErrorCaption, cPageErrorLeadIn);
    else
        ReportOpenerFailure(result, page, cPageErrorCaption, cPageErrorLeadIn);
}

// ---- the house map ----

void Sprite_BBar_X1::show_house_navigation_dialog()
{
    Sprite_House_Nav* nav = g_house_nav.Get();
    if (nav == nullptr)
        return;
    // The map is brought into the current area first, then measured and placed.
    g_Oberon.MoveZuraToHere(*nav, -1);
    const int w = nav->get_total_draw_width();
    const int h = nav->get_total_draw_height();
    const XRect& r = GetDrawRect();
    XPoint p;
    // Half the map's size is added, which treats the point as its centre. At the top left, with
    // the bar's right at 200, its top at 0 and a map of 100 by 80, the point is (200 + 50 + 25, 0
    // + 40 + 25) = (275, 65), leaving a gap of 25 beside the bar. For the lower corners the map
    // sits 5 above the bar, 50 in from its side.
    switch (m_draw_position) {
    case eBBarQuadrant_TL: p = XPoint(r.right + w / 2 + 25, r.top + h / 2 + 25); break;
    case eBBarQuadrant_LL: p = XPoint(r.left + w / 2 + 50, r.top - h / 2 - 5); break;
    case eBBarQuadrant_TR: p = XPoint(r.left - w / 2 - 25, r.top + h / 2 + 25); break;
    case eBBarQuadrant_LR: p = XPoint(r.right - w / 2 - 50, r.top - h / 2 - 5); break;
    default:
        // The corner is checked when it is read, so this cannot arise.
        CDxSound::dsprintf("Error in positioning of house navigation bar");
        // The map is already in the current area by now and keeps its earlier draw point.
        return;
    }
    nav->special_set_draw_point(p);
}

// Hiding moves the map to the "Limbo" area and does not delete it, so it can be shown again. If
// either is missing, nothing happens.
void Sprite_BBar_X1::hide_house_navigation_dialog()
{
    Sprite_House_Nav* nav = g_house_nav.Get();
    Area* limbo = g_Oberon.GetArea("Limbo");
    if (nav != nullptr && limbo != nullptr)
        g_Oberon.MoveZuraToHost(*nav, *limbo, -1);
}

// Brings the map to the current area without placing it again, unlike
// show_house_navigation_dialog.
void Sprite_BBar_X1::MoveHouseNav()
{
    if (Sprite_House_Nav* nav = g_house_nav.Get())
        g_Oberon.MoveZuraToHere(*nav, -1);
}
