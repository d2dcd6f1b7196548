/*
 * Runs an adoption centre whose buttons work as a small state machine: RunClicks turns mouse
 * changes into held, fired and idle states, and ActOnFiredButtons carries out what fired. The
 * first cNumTags buttons are name tags, each with room for one candidate pet. PickFuzlo stores the
 * tag in m_CurrentTag and requests a breed menu, LoadFuzlo turns the chosen command into a pet on
 * that tag, and RunAdoptCertificate makes accepted candidates permanent and empties the tags.
 * m_CurrentTag must therefore be set, by PickFuzlo or PickLoadFuzlo, before LoadFuzlo runs.
 * FixRects keeps the button, icon and door rectangles in step with the strip as it moves.
 */
#include "World/Sprite_Adpt.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Characters/PetSprite.h"
#include "Dialogs/PetDialogs.h"
#include "Foundation/CDlgGlobals.h"
#include "Foundation/CSSvGlobals.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/LoadInfo.h"
#include "Foundation/PathUtil.h"
#include "Foundation/WarnErr.h"
#include "Foundation/XApex.h"
#include "Foundation/XDownload.h"
#include "Foundation/XLibraryList.h"
#include "Foundation/XMemory.h"
#include "Graphics/DibUtil.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XCursor.h"
#include "Graphics/XDrawPort.h"
#include "Objects/FuzloIcons.h"
#include "Objects/Match.h"
#include "Objects/SessionID.h"
#include "Platform/Draw/Gdi.h"
#include "Platform/Files/Module.h"
#include "Platform/System/Clock.h"
#include "Platform/Widgets/Menu.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Records/FuzloInfo.h"
#include "Shell/DirSpyTask.h"
#include "Shell/FuzloApp.h"
#include "Sound/CDxSound.h"
#include "Speech/VoiceRec.h"
#include "World/Area.h"
#include "World/Oberon.h"
#include "World/RoomArt.h"
#include "World/Sprite_Door.h"

XTSmartPtr<Sprite_Adpt*> g_Adpt;

namespace {

// Sprite type of a prop.
constexpr EAddY cCentreAddY = -40000;
constexpr int cBodyFrame = 2;
// Looked up as frame comments in the strip. The order matters: the position is the button number,
// and the numbers below cNumTags are the name tags.
constexpr const char* cButtNames[Sprite_Adpt::cNumButtons] = {"ButtA", "ButtB", "ButtC", "ButtD"};
constexpr const char* cIconNames[Sprite_Adpt::cNumTags] = {"IconA", "IconB"};
// InitAdpt reads these by position, so the order must stay cat F, cat M, dog F, dog M.
constexpr const char* cIconPaths[4] = {
    "\\Art\\Sprites\\Adpt\\AdptIcon_CatF.flm",
    "\\Art\\Sprites\\Adpt\\AdptIcon_CatM.flm",
    "\\Art\\Sprites\\Adpt\\AdptIcon_DogF.flm",
    "\\Art\\Sprites\\Adpt\\AdptIcon_DogM.flm",
};
// The adjectives the centre sets.
constexpr struct {
    int adj;
    int value;
} cAdjectives[] = {{6, 9}, {7, 12}, {8, 100}, {9, 100}, {10, 100}};

// Texts of the warnings.
constexpr int cTagInUseCaption = 5510;
constexpr int cNothingToAdoptCaption = 5511;
constexpr int cCentreSorryProlog = 5513;
constexpr int cBreedCaption = 5530;
constexpr int cBreedProlog = 5531;

// The centre's candidate action and its layer and priority.
constexpr UAction cCandidateAction = 600;
constexpr int cCandidateLayer = 1;
constexpr int cCandidatePriority = 2;

// The string of a breed module that names its art folder.
constexpr int cBreedArtString = 1002;
// Includes the terminator. MakeBreedBMP refuses a name of 255 characters, since it may have been
// cut.
constexpr int cBreedArtStringSize = 256;
// Palette indices the breed pictures swap: 253 is transparent in the game,
// 243 the menu's background.
constexpr int cBreedPictureFrom = 253;
constexpr int cBreedPictureTo = 243;

using xrect::Inside;

// A dog breed's record carries load type 1 (the pet loader's type for
// dogs); any other is a cat breed.
bool IsDogBreed(const LoadInfo& info)
{
    return info.itsLoadType == eLoadType_PetForced;
}

// An art name from a module string that stays inside its folder.
bool IsPlainArtName(const char* name)
{
    return StaysInItsFolder(name);
}

Filmstrip* LoadIconStrip(const XLibraryList* list, const char* path)
{
    return roomart::LoadStrip(list, path);
}

} // namespace

Sprite_Adpt::Sprite_Adpt()
{
    roomart::MakeUntouchable(*this);
}

Sprite_Adpt::~Sprite_Adpt()
{
    // The breed bitmaps and the four icon strips belong to this object; strips that were never
    // loaded are null, and deleting those does nothing.
    KillFuzloBMPs();
    delete m_IconCatF;
    delete m_IconCatM;
    delete m_IconDogF;
    delete m_IconDogM;
}

PetSprite* Sprite_Adpt::GetCandidate(int tag) const
{
    // Null stands both for an empty tag and for a tag out of range.
    return tag >= 0 && tag < cNumTags ? m_Candidate[tag].Get() : nullptr;
}

plat::BitmapHandle Sprite_Adpt::GetBreedBMP(int32_t i) const
{
    // Null when the pictures are not loaded, the index is out of range or that breed's picture
    // could not be made.
    return m_BreedBMPs != nullptr && i >= 0 && i < m_NumBreedBMPs ? m_BreedBMPs[i] : nullptr;
}

// ---- set-up ----

void Sprite_Adpt::InitAdpt(int16_t id)
{
    // 1. 2.
    InitZuraSprite(LoadInfo(id, "Adpt"), cPropType);
    SetAddY(cCentreAddY);
    SetZNow(true);
    // 3.
    for (const auto& a : cAdjectives)
        SetAdjValue(static_cast<EAdj>(a.adj), a.value);
    // 4.
    delete GetFilmstrip();
    // The strip that was set before has just been deleted, so the pointer must be replaced here.
    // The new one may be null, and then no body frame or draw rectangle is set.
    SetFilmstrip(roomart::LoadStrip(GetLibraryList(), cFilmPath));
    if (Filmstrip* strip = GetFilmstrip()) {
        strip->JumpCut(cBodyFrame);
        SetDrawRect(strip->GetBounds(cBodyFrame));
    }
    // 5.
    m_IconCatF = LoadIconStrip(GetLibraryList(), cIconPaths[0]);
    m_IconCatM = LoadIconStrip(GetLibraryList(), cIconPaths[1]);
    m_IconDogF = LoadIconStrip(GetLibraryList(), cIconPaths[2]);
    m_IconDogM = LoadIconStrip(GetLibraryList(), cIconPaths[3]);
    // 6.
    XSoundInit(cSoundListPath);
    // 7.
    g_Oberon.AddZura(*this);
    InitHost(eOpen_Clicks, true, 1);
    // 8.
    m_Door = new Sprite_Door;
    // The door is initialised before it is moved into this host. FixRects comes last because it
    // places the door along with the buttons and needs both strips.
    m_Door->InitDoor(GetNewSessionID(id), "Adpt");
    g_Oberon.MoveZuraToHost(*m_Door, *this, 0);
    // 9.
    FixRects(false);
}

void Sprite_Adpt::AreaGoToCode()
{
    if (m_Door != nullptr)
        m_Door->SetDone();
    // Forced, so the rectangles are worked out again even if the frame has not moved.
    FixRects(true);
}

short Sprite_Adpt::GetButtIndex(int i) const
{
    const Filmstrip* strip = GetFilmstrip();
    if (strip == nullptr || i < 0 || i >= cNumButtons)
        return -1;
    const short first = strip->GetCommentIndex(cButtNames[i]);
    // The depth selects the pressed look: if the name marks frame 4 and the depth is 1, frame 5 is
    // used. A missing name stays negative and gets no depth added, since -1 + 1 would pass for
    // frame 0.
    return first < 0 ? first : static_cast<short>(first + m_ButtonDepth[i]);
}

short Sprite_Adpt::GetIconIndex(int i) const
{
    const Filmstrip* strip = GetFilmstrip();
    if (strip == nullptr || i < 0 || i >= cNumTags)
        return -1;
    // Unlike the buttons, the icon frames do not follow the depth.
    return strip->GetCommentIndex(cIconNames[i]);
}

void Sprite_Adpt::FixRects(bool force)
{
    // 1. 2.
    XPoint offset;
    // Without a move to apply, the old rectangles stand. The strip is dereferenced right below, so
    // this call must succeed only when a strip is loaded.
    if (!roomart::TakeMovedFrameOffset(*this, force, offset))
        return;
    const Filmstrip& strip = *GetFilmstrip();
    // 3. A button or icon the strip lacks has no rectangle.
    for (int i = 0; i < cNumButtons; ++i)
        m_ButtonRect[i] = roomart::MovedFrameBounds(strip, GetButtIndex(i), offset);
    for (int i = 0; i < cNumTags; ++i)
        m_IconRect[i] = roomart::MovedFrameBounds(strip, GetIconIndex(i), offset);
    // 4.
    if (m_Door != nullptr && m_Door->GetFilmstrip() != nullptr) {
        // The door is shifted by the same offset as the buttons, using the bounds of its current
        // frame, and its draw rectangle is set only if it differs.
        const Filmstrip& doorStrip = *m_Door->GetFilmstrip();
        const XRect door = roomart::MovedFrameBounds(doorStrip, doorStrip.GetCurIndex(), offset);
        if (!(door == m_Door->GetDrawRect()))
            m_Door->SetDrawRect(door);
        m_Door->FixRects(false);
    }
}

// ---- clicks ----

void Sprite_Adpt::PressButtons(const XPoint& mouse)
{
    for (int i = 0; i < cNumButtons; ++i) {
        if (Inside(mouse, m_ButtonRect[i])) {
            if (XCursor::theirCursor != nullptr)
                XCursor::theirCursor->ChangeCursorImage(cPressCursor);
            // State and depth are counted up rather than assigned, so an idle button becomes held
            // only as long as cHeld directly follows cIdle.
            ++m_ButtonState[i];
            ++m_ButtonDepth[i];
            SetDirty(m_ButtonRect[i], true);
        } else if (m_ButtonState[i] == cHeld) {
            // This button was still held although a new press began elsewhere. It goes idle
            // without firing, and its depth is taken back unless TrackHeldButtons already did that
            // when the mouse left.
            m_ButtonState[i] = cIdle;
            if (!m_ButtonOut[i]) {
                --m_ButtonDepth[i];
                SetDirty(m_ButtonRect[i], true);
            } else {
                m_ButtonOut[i] = false;
            }
        }
    }
}

void Sprite_Adpt::ReleaseButtons(const XPoint& mouse)
{
    for (int i = 0; i < cNumButtons; ++i) {
        if (m_ButtonState[i] != cHeld)
            continue;
        // Only a release inside the button fires it; dragging off before letting go cancels the
        // click.
        m_ButtonState[i] = Inside(mouse, m_ButtonRect[i]) ? cFired : cIdle;
        // m_ButtonOut means the depth was already lowered when the mouse left, so lowering it
        // again would take it below zero.
        if (!m_ButtonOut[i]) {
            --m_ButtonDepth[i];
            SetDirty(m_ButtonRect[i], true);
        } else {
            m_ButtonOut[i] = false;
        }
    }
}

void Sprite_Adpt::TrackHeldButtons(const XPoint& mouse)
{
    for (int i = 0; i < cNumButtons; ++i) {
        if (m_ButtonState[i] != cHeld)
            continue;
        // Keeps the look in step with the mouse while the button is held. A press raises the depth
        // to 1, leaving lowers it to 0 and sets m_ButtonOut, and returning raises it to 1 again.
        // The flag makes each crossing count once, however many frames the mouse stays on one
        // side.
        const bool in = Inside(mouse, m_ButtonRect[i]);
        if (in && m_ButtonOut[i]) {
            m_ButtonOut[i] = false;
            ++m_ButtonDepth[i];
            SetDirty(m_ButtonRect[i], true);
        } else if (!in && !m_ButtonOut[i]) {
            m_ButtonOut[i] = true;
            --m_ButtonDepth[i];
            SetDirty(m_ButtonRect[i], true);
        }
    }
}

void Sprite_Adpt::ReleaseHeldButtonsSilently()
{
    for (int i = 0; i < cNumButtons; ++i) {
        if (m_ButtonState[i] != cHeld)
            continue;
        // Goes straight to idle and skips cFired, so a button interrupted by a grab performs no
        // action.
        m_ButtonState[i] = cIdle;
        if (!m_ButtonOut[i])
            --m_ButtonDepth[i];
        else
            m_ButtonOut[i] = false;
        SetDirty(m_ButtonRect[i], true);
    }
}

void Sprite_Adpt::PlayClick()
{
    PlaySoundIndex(0, false, 100, 0, 0);
}

void Sprite_Adpt::ActOnFiredButtons()
{
    for (int i = 0; i < cNumButtons; ++i) {
        if (m_ButtonState[i] != cFired)
            continue;
        // Cleared before the action runs, so one click acts once even if the action opens a
        // warning or the next frame comes round.
        m_ButtonState[i] = cIdle;
        if (i < cNumTags) {
            // A tag holds one candidate: an empty tag opens the breed menu, a taken one only
            // warns.
            if (m_Candidate[i].Get() == nullptr)
                PickFuzlo(i);
            else if (g_DlgGlobals != nullptr)
                WarnErr::WarningMessageWithShutoff(eErrNameTagInUse, cTagInUseCaption, cCentreSorryProlog,
                                                   &g_DlgGlobals->m_warnUsedNametag, WarnErr::cDefaultStyle,
                                                   nullptr, nullptr, 0);
            PlayClick();
        } else if (i == cAdoptNowButton) {
            bool any = false;
            for (int tag = 0; tag < cNumTags && !any; ++tag) {
                PetSprite* pet = m_Candidate[tag].Get();
                // A candidate still behind the pet door does not count. RunAdoptCertificate skips
                // such pets too, so the certificate would have nobody to offer.
                any = pet != nullptr && !pet->GetIsBehindPetDoor();
            }
            if (any) {
                // Only a request is left here; the certificate is run by the application on its
                // next frame and not inside this loop.
                g_FuzloApp.DoNextFrame(ShellRequest(eShlRequest_AdoptCertificate));
            } else {
                PlayClick();
                WarnErr::WarningMessage(eErrNothingToAdopt, cNothingToAdoptCaption, cCentreSorryProlog);
            }
        } else {
            // The remaining button opens the choice of areas at its own top right corner.
            g_Oberon.PickArea(XTPoint<int>(m_ButtonRect[i].right, m_ButtonRect[i].top));
            PlayClick();
        }
    }
}

void Sprite_Adpt::RunClicks()
{
    ZuraSprite::RunClicks();
    if (g_ShlGlobals == nullptr)
        return;
    // When something is grabbed, or another sprite is the user stop, held buttons are let go
    // without firing. The early return also leaves m_adoptNow set, so that request waits for a
    // later frame.
    if (GetUserGrab() != nullptr || (GetUserStop() != nullptr && GetUserStop() != this)) {
        ReleaseHeldButtonsSilently();
        return;
    }
    const CShlGlobals& shl = *g_ShlGlobals;
    // Entry 0 of the histories is the current frame and entry 1 the one before; comparing them
    // finds the moment of press or release.
    const XPoint mouse = shl.m_mouseHistory[0];
    const bool down = shl.m_leftButtonHistory[0];
    const bool wasDown = shl.m_leftButtonHistory[1];
    // 1. 2. 3.
    if (down && !wasDown)
        PressButtons(mouse);
    else if (!down && wasDown)
        ReleaseButtons(mouse);
    // Runs after the press and release steps, so it sees only buttons that are still held.
    TrackHeldButtons(mouse);
    // 4.
    if (g_DlgGlobals != nullptr && g_DlgGlobals->m_adoptNow) {
        // A request raised elsewhere is cleared and turned into a fired button, so it takes the
        // same path as a click. The depth is left alone because no press raised it.
        g_DlgGlobals->m_adoptNow = false;
        m_ButtonState[cAdoptNowButton] = cFired;
    }
    // 5.
    ActOnFiredButtons();
}

void Sprite_Adpt::RunUpdate()
{
    ZuraSprite::RunUpdate();
    // The door is updated before FixRects, which reads the door's current frame when it recomputes
    // the rectangles.
    if (m_Door != nullptr)
        m_Door->RunUpdate();
    FixRects(false);
}

// ---- drawing ----

void Sprite_Adpt::DrawLabel(XDrawPort& port, const char* text, const XRect& area) const
{
    XRect r = port.GetTextRect(text, cLabelStyle, cLabelSize);
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    // Centres the text but never starts it left of the area. In an area from 100 to 180, text 50
    // wide starts at 115; text 120 wide would start at 80, is moved to 100, and its right edge is
    // cut from 220 to 180.
    int left = area.left + ((area.right - area.left) - width) / 2;
    left = std::max(left, static_cast<int>(area.left));
    const int top = area.top + ((area.bottom - area.top) - height) / 2;
    // Cut to the width of the area.
    r = XRect(left, top, std::min(left + width, static_cast<int>(area.right)), top + height);
    // The draw call is given the size of the whole buffer, so the text is copied into an array
    // that really has that size; a longer name is cut.
    char buffer[cLoadInfoNameSize];
    std::snprintf(buffer, sizeof buffer, "%s", text);
    port.XDrawText(buffer, sizeof buffer, &r, cLabelColor, -1, cLabelStyle, cLabelSize, 0);
}

void Sprite_Adpt::Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass)
{
    ZuraSprite::Draw(clip, spriteRect, port, pass);
    Filmstrip* strip = GetFilmstrip();
    if (port == nullptr)
        return;
    if (strip != nullptr) {
        for (int i = 0; i < cNumButtons; ++i) {
            const short frame = GetButtIndex(i);
            // A button the strip lacks is skipped.
            if (frame < 0)
                continue;
            strip->DrawFilmstripImage(frame, port, &m_ButtonRect[i], &m_ButtonRect[i],
                                      cFilmstripTransparentIndex, false);
        }
        for (int tag = 0; tag < cNumTags; ++tag) {
            const XRect& button = m_ButtonRect[tag];
            const int depth = m_ButtonDepth[tag];
            PetSprite* pet = m_Candidate[tag].Get();
            if (pet == nullptr) {
                XRect area = button;
                // An empty tag's label moves right and down by the depth, so it sinks with the
                // pressed button.
                area.Offset(XPoint(depth, depth));
                DrawLabel(*port, cPickAPet, area);
                continue;
            }
            Filmstrip& icon = pet->GetAdptIcon();
            // The icon follows the button's depth as far as it has frames: with a single frame it
            // stays at 0, and with none the result is -1 and nothing is drawn.
            const int frame = std::min(depth, icon.GetNumFrames() - 1);
            if (frame >= 0)
                icon.DrawFilmstripImage(frame, port, &m_IconRect[tag], &m_IconRect[tag], cFilmstripTransparentIndex,
                                        false);
            // The name gets the space from the icon's right edge to the button's, lowered by the
            // depth.
            const XRect area(m_IconRect[tag].right, button.top + depth, button.right, button.bottom + depth);
            DrawLabel(*port, pet->GetVName(), area);
        }
    }
    // Drawn last, so the door lies over the buttons and labels.
    if (m_Door != nullptr)
        m_Door->DrawStacked(port, eStackDraw_Normal);
}

// ---- candidates ----

bool Sprite_Adpt::PickLoadFuzlo()
{
    for (int tag = 0; tag < cNumTags; ++tag) {
        if (m_Candidate[tag].Get() == nullptr) {
            // The first free tag becomes the target of the next LoadFuzlo. When all are taken,
            // m_CurrentTag is left as it was.
            m_CurrentTag = tag;
            return true;
        }
    }
    return false;
}

void Sprite_Adpt::PickFuzlo(int tag)
{
    if (g_ShlGlobals == nullptr)
        return;
    CShlGlobals& shl = *g_ShlGlobals;
    // 1.
    m_CurrentTag = tag;
    // 2.
    plat::MenuHandle menu = shl.NewPopupMenu();
    // 3.
    DirSpyTask::LockDownloadPersonalities();
    // 4. Only the commands of the range reach the centre.
    const DownloadInfo& catalogue = DownloadInfo::GetPersonalityInfo();
    // The menu takes as many breeds as there are commands, both ends of the range included; later
    // entries are left out.
    const int32_t count = std::min<int32_t>(catalogue.GetSize(), cLastBreedCommand - cFirstBreedCommand + 1);
    for (int32_t k = 0; k < count; ++k) {
        const LoadInfo& entry = catalogue[k];
        // The command is the catalogue index plus cFirstBreedCommand, and LoadFuzlo subtracts it
        // again. The catalogue's order must therefore not change between building the menu and
        // acting on the choice.
        const uint32_t command = static_cast<uint32_t>(cFirstBreedCommand + k);
        if (!plat::InsertMenuEntry(menu, static_cast<uint32_t>(k), plat::mf::ByPosition | plat::mf::String, command,
                                   entry.GetVisualBreedName()))
            continue;
        plat::MenuEntryInfo pictures;
        pictures.mask = plat::mim::CheckMarks;
        // The breed picture, which may be null, serves as the checked mark and the breed's icon as
        // the unchecked one.
        pictures.checkedBitmap = GetBreedBMP(k);
        pictures.uncheckedBitmap = FuzloIcons::self().GetIcon(entry);
        plat::SetMenuEntryInfo(menu, command, false, pictures);
    }
    // 5.
    const XRect& button = m_ButtonRect[m_CurrentTag != 0 ? 1 : 0];
    // The button's corner is in window coordinates, while the menu request is given a screen
    // position.
    plat::Point screen{button.right, button.top};
    plat::ClientToScreenPoint(shl.m_hMainWindow, screen);
    g_FuzloApp.DoNextFrame(ShellRequest(eShlRequest_PopupMenu, XPoint(screen.x, screen.y), menu, true));
}

bool Sprite_Adpt::LoadFuzlo(int command, bool show, bool warn)
{
    const DownloadInfo& catalogue = DownloadInfo::GetPersonalityInfo();
    const int32_t k = command - cFirstBreedCommand;
    // The lower bound on the command also keeps k from being negative. Every return from this
    // method sets m_CurrentTag back to -1, so a second command without a new pick ends here.
    if (command < cFirstBreedCommand || command > cLastBreedCommand || k >= catalogue.GetSize() ||
        m_CurrentTag < 0 || m_CurrentTag >= cNumTags) {
        // A stale or stray command: the choice is over, nothing is made.
        CDxSound::dsprintf("Sprite_Adpt: popup command %d with tag %d makes no candidate", command, m_CurrentTag);
        DirSpyTask::UnlockDownloadPersonalities();
        m_CurrentTag = -1;
        return false;
    }
    // 1. 2.
    SetDirty(true);
    if (g_ShlGlobals != nullptr)
        g_ShlGlobals->m_comeOutStartTick = g_ShlGlobals->m_frameTick;
    // 3. 4. 5.
    DirSpyTask::LockDownloadPersonalities();
    // The entry is copied under the lock and only the copy is used afterwards. It gets its own
    // class ID and GUID, so two pets of one breed do not share the catalogue's identity.
    LoadInfo copy = catalogue[k];
    copy.itsClassID = GetNewSessionID(3000);
    copy.itsGUID.MakeGUID();
    DirSpyTask::UnlockDownloadPersonalities();
    // 6.
    XDownload* object = XDownload::DLLNew(eLoadType_Pet, copy.itsDLLName, copy.itsItemIndex);
    // An object that is not a pet is deleted, and the null result is then treated like a breed
    // that could not be loaded.
    PetSprite* pet = dynamic_cast<PetSprite*>(object);
    if (pet == nullptr)
        delete object;
    m_Candidate[m_CurrentTag] = pet;
    // 7.
    if (pet == nullptr) {
        // The warning needs both flags; otherwise the failure is reported only by the return
        // value.
        if (show && warn) {
            const char* folder = g_ShlGlobals != nullptr ? g_ShlGlobals->m_programFolder : "";
            char path[2 * cMaxPath + cLoadInfoNameSize + 8];
            std::snprintf(path, sizeof path, "%s%s or %sX%s", folder, copy.itsDLLName, copy.itsBreedName, "");
            const ErrorType code = (copy.itsFlags & 1u) != 0 ? eErrBreedMissingOriginal : eErrBreedMissingAdded;
            WarnErr::WarningMessageString2(code, path, copy.itsName, cBreedCaption, cBreedProlog);
        }
        m_CurrentTag = -1;
        return false;
    }
    // 8. A breed whose initialisation fails leaves no half-made pet.
    try {
        pet->InitBreedSprite(copy, !show);
    } catch (...) {
        // The tag is emptied before the pet is deleted, so no candidate points at a dead object
        // while the exception travels on.
        m_Candidate[m_CurrentTag] = nullptr;
        m_CurrentTag = -1;
        delete pet;
        throw;
    }
    // A candidate is not to be saved until it is adopted; RunAdoptCertificate takes this flag off
    // again.
    pet->AddLoadFlag(eLoadFlag_DontSave);
    if (show)
        pet->PushLayeredUAction(cCandidateAction, cCandidateLayer, cCandidatePriority);
    m_CurrentTag = -1;
    return true;
}

void Sprite_Adpt::KillFuzlo()
{
    for (XTSmartPtr<PetSprite*>& candidate : m_Candidate) {
        if (PetSprite* pet = candidate.Get()) {
            // The pet is only marked for deletion, not deleted here. Dropping the pointer frees
            // the tag at once.
            pet->SetShouldIBeDeleted(true);
            candidate = nullptr;
        }
    }
}

void Sprite_Adpt::GetIconList(zqvector<XTSmartPtr<ZuraSprite*>>& list) const
{
    list.RemoveAll();
    // The list has two slots even when there is no current area or fewer pets. They are filled
    // from the pets hosted in that area, not from the candidates, and a pet marked for deletion
    // leaves its slot null.
    list.SetSize(2);
    if (!g_Oberon.HasHere())
        return;
    zqvector<ZuraSprite*> pets;
    g_Oberon.GetHere().GetHostList(pets, FuzloMatch(), cHostRecurse);
    for (int32_t i = 0; i < pets.GetSize() && i < 2; ++i) {
        ZuraSprite* pet = pets[i];
        list[i] = pet != nullptr && !pet->GetShouldIBeDeleted() ? pet : nullptr;
    }
}

// ---- breed pictures ----

plat::BitmapHandle Sprite_Adpt::MakeBreedBMP(int32_t k)
{
    const LoadInfo& entry = DownloadInfo::GetPersonalityInfo()[k];
    plat::ModuleHandle module = CShlGlobals::LoadAndCheckLibrary(entry.itsDLLName, true, -1, -1);
    if (module == nullptr)
        return nullptr;
    // The list owns the module from here on.
    XLibraryListSmall list(module, nullptr);
    const char* folder = IsDogBreed(entry) ? "\\FzlFiles\\Dog\\" : "\\FzlFiles\\Cat\\";
    char art[cBreedArtStringSize] = {};
    char sub[cBreedArtStringSize + 1] = {};
    // A module without this string is accepted: sub stays empty and the picture is looked for
    // directly in the cat or dog folder. With art Tan and breed name Rex, a dog's path is
    // \FzlFiles\Dog\Tan\Rex.bmp.
    if (plat::LoadModuleString(module, cBreedArtString, art, sizeof art) > 0) {
        // A name that fills the buffer may have been cut.
        if (std::strlen(art) >= sizeof art - 1 || !IsPlainArtName(art)) {
            CDxSound::dsprintf("Sprite_Adpt: breed %s names no usable art folder", entry.itsName);
            return nullptr;
        }
        std::snprintf(sub, sizeof sub, "%s\\", art);
    }
    char path[cMaxPath];
    const int n = std::snprintf(path, sizeof path, "%s%s%s.bmp", folder, sub, entry.itsName);
    // snprintf returns the length it wanted to write, so a value of at least the buffer size means
    // the path was cut. The breed name must also stay inside its folder, like the art name.
    if (n < 0 || static_cast<size_t>(n) >= sizeof path || !IsPlainArtName(entry.itsName))
        return nullptr;
    std::unique_ptr<XMemory> dib;
    try {
        dib = XOpenDIB(path, &list, false);
    } catch (ErrorType code) {
        CDxSound::dsprintf("Sprite_Adpt: breed picture %s not read (error %d)", path, static_cast<int>(code));
        // The error is cleared and swallowed, so one unreadable picture costs only its own bitmap
        // and LoadFuzloBMPs goes on with the next breed.
        XApex::ClearError();
        return nullptr;
    }
    if (dib == nullptr)
        return nullptr;
    // The colour is swapped in the DIB before the bitmap is made from it. The caller owns the
    // bitmap, and KillFuzloBMPs destroys it.
    XRemapDibColor(*dib, cBreedPictureFrom, cBreedPictureTo);
    return XBitmapFromDib(*dib, XDrawPort::GetPalette());
}

void Sprite_Adpt::LoadFuzloBMPs()
{
    // 1.
    KillFuzloBMPs();
    const int32_t count = DownloadInfo::GetPersonalityInfo().GetSize();
    // The trailing brackets set each handle to null. Position k matches catalogue entry k, which
    // is how PickFuzlo finds a breed's picture.
    m_BreedBMPs = new plat::BitmapHandle[static_cast<size_t>(count > 0 ? count : 0) + 1]();
    m_NumBreedBMPs = count;
    // 2. 3.
    for (int32_t k = 0; k < count; ++k)
        m_BreedBMPs[k] = MakeBreedBMP(k);
}

void Sprite_Adpt::KillFuzloBMPs()
{
    // Pointer and count are reset at the end, so a second call, as from LoadFuzloBMPs or the
    // destructor, finds nothing to free.
    if (m_BreedBMPs == nullptr)
        return;
    for (int32_t k = 0; k < m_NumBreedBMPs; ++k) {
        if (m_BreedBMPs[k] != nullptr)
            plat::DestroyBitmap(m_BreedBMPs[k]);
    }
    delete[] m_BreedBMPs;
    m_BreedBMPs = nullptr;
    m_NumBreedBMPs = 0;
}

// ---- the adoption ----

void Sprite_Adpt::RunAdoptCertificate()
{
    // 1.
    bool careAlertShown = false;
    bool adoptedAny = false;
    // A tag counts as refused until its dialog is accepted. If only the first pet is adopted, this
    // becomes false, true and the second pet is deleted below.
    bool remove[cNumTags] = {true, true};
    // 2.
    for (int tag = 0; tag < cNumTags; ++tag) {
        PetSprite* pet = m_Candidate[tag].Get();
        FuzloInfo* record = pet != nullptr ? pet->GetFuzloInfo() : nullptr;
        if (pet == nullptr || record == nullptr || pet->GetIsBehindPetDoor())
            continue;
        LoadInfo copy = pet->GetLoadInfo();
        // The dialog works on a copy of the load info, so the pet's own name changes only after
        // acceptance.
        if (!DoNameAndAdoptPetDialog(&copy, record, careAlertShown))
            continue;
        adoptedAny = true;
        remove[tag] = false;
        pet->SetSName(copy.itsName);
        pet->CreateHeadShot(cHeadShotColor);
        record->m_IsDependent = false;
        record->m_UniqueNumber = static_cast<uint32_t>(plat::HighResolutionCounter());
        record->AdoptOwnerName(g_ShlGlobals != nullptr ? g_ShlGlobals->m_lastUserName : nullptr);
        record->SetBiorhythmValue(FuzloInfo::c_AgeBiorhythm, FuzloInfo::GetJuvenileAge());
        // The name is set and the flag removed before the load info is appended, so the adopted
        // table gets the final name and an entry that may be saved.
        pet->RemLoadFlag(eLoadFlag_DontSave);
        // 3. The adopted tables own the record from here on; the pet shares
        // it through a second pointer.
        FuzloInfo::s_AdoptedPetLoadInfo.Append(pet->GetLoadInfo());
        FuzloInfo::s_AdoptedPetFuzloInfo.Append(XTSmartPtr<FuzloInfo*>(record));
        // 4.
        DirSpyTask::LockAdoptedBabys();
        // The pet's entry was just appended, so it is the last one; that stored entry is what gets
        // saved.
        const int32_t last = FuzloInfo::s_AdoptedPetLoadInfo.GetSize() - 1;
        FuzloInfo::SaveAnAdoptedPet(FuzloInfo::s_AdoptedPetLoadInfo[last], *record, true);
        DirSpyTask::UnlockAdoptedBabys(true);
    }
    // 3.
    if (!adoptedAny)
        return;
    for (int tag = 0; tag < cNumTags; ++tag) {
        // Only pets that were not adopted are marked for deletion, but all tags are emptied.
        // Adopted pets live on without a tag.
        if (remove[tag] && m_Candidate[tag].Get() != nullptr)
            m_Candidate[tag]->SetShouldIBeDeleted(true);
        m_Candidate[tag] = nullptr;
    }
    if (Area* playroom = g_Oberon.GetArea("Playroom"))
        g_Oberon.SetHere(*playroom);
    // The pet count and the voice vocabulary are refreshed last, when the adopted tables already
    // hold the new pets.
    if (g_SSvGlobals != nullptr)
        g_SSvGlobals->SetNumAdoptedFuzlo();
    if (VoiceRec::s_Self != nullptr)
        VoiceRec::s_Self->DefinePetNameVocabulary();
}
