/*
 * Sets up a pickable item with its art, sounds and banners, then drives its film strip, its steam
 * and its stored picture. InitToy runs the set-up hooks in order, and LoadNamedArt turns one
 * resource name into four file paths. The grab, drop and host handlers call ZuraSprite first and
 * push strip groups only when DefaultGroupsApply agrees. Temperature changes start or stop the
 * steam, whose sprite is reached through m_SteamSprite, while check_for_steam_looping repeats or
 * removes it later. Away pictures take two steps: a move call picks the frame and rectangle, then
 * DrawAwayFrameTo paints them.
 */
#include "Objects/ToySprite.h"

#include <cstdio>
#include <cstring>

#include "Foundation/XApex.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XDrawPort.h"
#include "Objects/SteamSprite.h"
#include "Sound/CDxSound.h"
#include "World/Area.h"
#include "World/Oberon.h"

namespace {

constexpr char cGrabbedGroup[] = "GrabbedA";
constexpr char cDroppedGroup[] = "DroppedA";
constexpr char cRestingGroup[] = "RestingA";
constexpr char cAwayGroup[] = "AwayA";

// A resource name becomes a folder and a file name: it may not lead out of
// the art folder nor into a sub-folder.
bool IsSafeResourceName(const char* name)
{
    if (name == nullptr || name[0] == '\0')
        return false;
    if (std::strpbrk(name, "\\/:") != nullptr)
        return false;
    // Two dots are refused anywhere in the name, so "a..b" fails too.
    return std::strstr(name, "..") == nullptr;
}

// One path "<folder><name><middle><name><end>"; false when it does not fit.
bool FormatPath(char* out, const char* format, const char* name)
{
    // The format must take exactly three strings: the folder, then the name twice.
    const int n = std::snprintf(out, ToySprite::cPathSize, format, ToySprite::cArtFolder, name, name);
    // snprintf returns the length the whole path needs without its terminator, so a result of 256
    // is already cut short; the longest path that fits has 255 characters.
    if (n < 0 || static_cast<unsigned>(n) >= ToySprite::cPathSize) {
        out[0] = '\0';
        return false;
    }
    return true;
}

// A new strip on the list loaded from the path at frame 0; null (with a
// debug line) when the file is missing or damaged.
Filmstrip* LoadStrip(const XLibraryList* list, const char* path)
{
    // The caller owns the returned strip. On a load error it is deleted here, as nobody else holds
    // it yet.
    auto* strip = new Filmstrip(list);
    try {
        strip->LoadFilmstrip(path);
    } catch (ErrorType code) {
        CDxSound::dsprintf("ToySprite: film strip %s not loaded (error %d)", path, static_cast<int>(code));
        delete strip;
        return nullptr;
    }
    strip->SetCurIndex(0);
    return strip;
}

// A null strip counts as having no groups, so callers can pass GetFilmstrip() unchecked.
bool HasGroup(const Filmstrip* strip, const char* group)
{
    return strip != nullptr && strip->GetCommentIndex(group) >= 0;
}

} // namespace

ToySprite::~ToySprite()
{
    // The away strip is owned and deleted directly. The steam is a sprite of its own handled
    // through g_Oberon, so it is only marked for deletion.
    delete m_AwayFilmstrip;
    m_AwayFilmstrip = nullptr;
    if (SteamSprite* steam = m_SteamSprite.Get()) {
        steam->SetShouldIBeDeleted(true);
        m_SteamSprite = nullptr;
    }
}

void ToySprite::set_steam_sprite(SteamSprite* steam)
{
    // Only the link changes: steam held before is not marked for deletion, unlike in
    // on_start_steaming.
    m_SteamSprite = steam;
}

// ---- initialisation ----

void ToySprite::InitToy(bool fresh, Host* host)
{
    // This hook runs before GetLoadInfo is read, so an override can still affect what the base
    // set-up receives.
    pre_init_zura_sprite();
    InitZuraSprite(GetLoadInfo(), 6);
    SetAddY(0);
    SetZNow(true);
    pre_init_toy_resources();
    InitToyResources();
    InitToyExtraCode(fresh, host);
    // The item joins g_Oberon only after its art and its own state are set; the host hooks that
    // follow can count on both.
    g_Oberon.AddZura(*this);
    pre_init_toy_host_stuff();
    InitToyHostStuff();
    post_init_toy_host_stuff();
    FixRects(false);
}

ToySprite* ToySprite::InitNewToy(ToySprite* toy, bool fresh, Host* host)
{
    // Ownership passes in here. After a failure the toy is gone, so callers must go on with the
    // returned pointer and not the one they passed.
    if (toy == nullptr)
        return nullptr;
    try {
        toy->InitToy(fresh, host);
    } catch (ErrorType code) {
        // The message reads the toy's name, so it has to come before the delete.
        CDxSound::dsprintf("ToySprite::InitNewToy() - \"%.64s\" not set up (error %d); left out", toy->GetDName(),
            static_cast<int>(code));
        XApex::ClearError();
        delete toy;
        return nullptr;
    }
    return toy;
}

bool ToySprite::MakeResourcePaths(const char* name, char* strip, char* away, char* sounds, char* banners)
{
    char* const outs[] = {strip, away, sounds, banners};
    for (char* out : outs)
        out[0] = '\0';
    if (!IsSafeResourceName(name))
        return false;
    // For "Ball" the first two paths end in "Ball\Ball.flm" and "Ball\Ball_Away.flm". The chain
    // stops at the first path that does not fit, by which time earlier buffers are filled; the
    // loop below empties them all again.
    const bool fits = FormatPath(strip, "%s%s\\%s.flm", name) && FormatPath(away, "%s%s\\%s_Away.flm", name)
        && FormatPath(sounds, "%s%s\\Sounds_%s.txt", name) && FormatPath(banners, "%s%s\\BEvent_%s.txt", name);
    if (!fits) {
        for (char* out : outs)
            out[0] = '\0';
    }
    return fits;
}

void ToySprite::InitToyResources()
{
    LoadNamedArt("ToySprite", true);
}

void ToySprite::LoadNamedArt(const char* className, bool withMainStrip, bool withAway)
{
    char name[cNameSize];
    GetResourceTag(name, sizeof name);
    char strip[cPathSize];
    char away[cPathSize];
    char sounds[cPathSize];
    char banners[cPathSize];
    if (!MakeResourcePaths(name, strip, away, sounds, banners)) {
        CDxSound::dsprintf("%s::InitToyResources() - no usable resource name \"%s\"; no art", className, name);
        return;
    }

    // A strip set before (by a constructor) gives way to the named art.
    if (withMainStrip) {
        // The new strip is loaded before the old one is deleted, so a missing file leaves the item
        // with the strip it had.
        if (Filmstrip* main = LoadStrip(GetLibraryList(), strip)) {
            delete GetFilmstrip();
            SetFilmstrip(main);
        }
    }
    if (Filmstrip* awayStrip = withAway ? LoadStrip(GetLibraryList(), away) : nullptr) {
        delete m_AwayFilmstrip;
        m_AwayFilmstrip = awayStrip;
    }
    // Sounds and banners are read whether or not the strips loaded.
    XSoundInit(sounds);
    GetBannerDataFromFile(banners, GetBEvent());
}

// ---- default groups ----

bool ToySprite::DefaultGroupsApply() const
{
    return GetFilmstrip() != nullptr && m_PlayFrameGroups && GetAdjValue(eAdj3D) == -1;
}

void ToySprite::PushDefaultGroup(const char* group, const char* fallback)
{
    // Callers check DefaultGroupsApply first, which guarantees the strip. The fallback serves only
    // a null group: a given name that the strip lacks pushes nothing.
    Filmstrip* strip = GetFilmstrip();
    const short index = strip->GetCommentIndex(group != nullptr ? group : fallback);
    if (index >= 0)
        strip->PushGroup(index, false);
}

void ToySprite::RunClicksGrabbed(const char* group)
{
    ZuraSprite::RunClicksGrabbed(group);
    if (DefaultGroupsApply()) {
        GetFilmstrip()->Reset(true);
        PushDefaultGroup(group, cGrabbedGroup);
        UpdateFilmstripAndRect();
    }
    // The banner does not depend on the default groups; the size check keeps index 0 valid.
    if (GetBEvent().GetSize() > 0)
        SetBannerToDisplayNow(0);
}

void ToySprite::RunClicksDropped(const char* dropped, const char* resting)
{
    ZuraSprite::RunClicksDropped(dropped, resting);
    if (DefaultGroupsApply()) {
        GetFilmstrip()->Reset(false);
        PushDefaultGroup(dropped, cDroppedGroup);
        PushDefaultGroup(resting, cRestingGroup);
    } else {
        ClipToPlaypen();
    }
}

void ToySprite::AddInHostExtraCode(Host& host)
{
    ZuraSprite::AddInHostExtraCode(host);
    if (DefaultGroupsApply() && GetAdjValue(eAdjPart) == -1 && host.GetHostOpen() != eOpen_Full)
        UpdateFilmstripAndRect();
}

void ToySprite::RemInHostExtraCode(Host& host, const char* grabbed, const char* resting)
{
    ZuraSprite::RemInHostExtraCode(host, grabbed, resting);
    if (!DefaultGroupsApply() || GetAdjValue(eAdjPart) != -1)
        return;
    ZuraSprite* holder = GetGrabbing();
    const bool byCursor = holder != nullptr && holder == g_CursorSprite;
    // Held by the cursor, or held by another sprite while GetShifting is set, the item shows its
    // grabbed group. In the remaining cases, such as no holder, it goes to the resting group.
    if (holder != nullptr && (byCursor || GetShifting() != nullptr)) {
        GetFilmstrip()->Reset(false);
        PushDefaultGroup(grabbed, cGrabbedGroup);
        if (byCursor)
            RunUpdateGrabbed();
    } else {
        GetFilmstrip()->Reset(false);
        PushDefaultGroup(resting, cRestingGroup);
    }
}

// ---- per frame ----

void ToySprite::RunUpdate()
{
    ZuraSprite::RunUpdate();
    if (GetAdjValue(eAdj3D) == -1)
        UpdateFilmstripAndRect();
}

void ToySprite::RunAlways()
{
    ZuraSprite::RunAlways();
    SteamSprite* steam = m_SteamSprite.Get();
    if (steam == nullptr)
        return;
    Area* mine = GetInHostArea();
    // The steam is moved only when the areas differ, not on each call. An item in no area leaves
    // its steam where it is.
    if (mine != nullptr && steam->GetInHostArea() != mine)
        g_Oberon.MoveZuraToHost(*steam, *mine, -1);
}

// ---- temperature and steam ----

void ToySprite::alter_temperature()
{
    if (m_TemperatureDelta == 0)
        return;
    const int old = m_Temperature;
    // Summed wide: a delta from outside may be any value.
    long long t = m_Temperature;
    // Heating applies on each call, cooling only when the chance succeeds. At 98 a delta of 5
    // gives 103, held to 100; at 3 a delta of -5 gives -2, held to 0.
    if (m_TemperatureDelta >= 0 || percentChance(cCoolingChance))
        t += m_TemperatureDelta;
    if (t > cMaxTemperature)
        t = cMaxTemperature;
    if (t < 0)
        t = 0;
    m_Temperature = static_cast<int32_t>(t);
    // An item already at a limit does not change, so no crossing is reported.
    if (m_Temperature != old)
        on_temperature_changed(old);
}

void ToySprite::on_temperature_changed(const int& old)
{
    // Only a crossing counts: 49 to 50 starts steam, 50 to 80 does nothing, 50 to 49 stops it. The
    // old value comes by reference, so pass a copy; m_Temperature itself would never show a
    // crossing.
    if (m_Temperature >= cSteamTemperature && old < cSteamTemperature)
        on_start_steaming();
    else if (m_Temperature < cSteamTemperature && old >= cSteamTemperature)
        on_stop_steaming();
}

void ToySprite::on_start_steaming()
{
    CDxSound::dsprintf("Starting to Steam");
    // Steam still attached, perhaps playing its "Stop" group, is marked before the link is
    // overwritten, since afterwards it could not be reached from here.
    if (SteamSprite* old = m_SteamSprite.Get())
        old->SetShouldIBeDeleted(true);
    auto* steam = new SteamSprite(*this);
    m_SteamSprite = steam;
    steam->initialize_steam(GetNewSessionID(1000));
    g_Oberon.MoveZuraToHere(*steam, -1);
    if (Filmstrip* strip = steam->GetFilmstrip(); HasGroup(strip, "Start"))
        strip->PushGroup(strip->GetCommentIndex("Start"), false);
}

void ToySprite::on_stop_steaming()
{
    CDxSound::dsprintf("Stopping Steam");
    SteamSprite* steam = m_SteamSprite.Get();
    if (steam == nullptr)
        return;
    // The steam stays attached so this group can play; check_for_steam_looping removes it once the
    // strip is done.
    if (Filmstrip* strip = steam->GetFilmstrip(); HasGroup(strip, "Stop"))
        strip->PushGroup(strip->GetCommentIndex("Stop"), false);
}

void ToySprite::check_for_steam_looping()
{
    SteamSprite* steam = m_SteamSprite.Get();
    if (steam == nullptr) {
        // Covers an item that is hot without a crossing having started steam.
        if (m_Temperature >= cSteamTemperature)
            on_start_steaming();
        return;
    }
    // Steam without a strip has nothing to play out.
    Filmstrip* strip = steam->GetFilmstrip();
    const bool done = strip == nullptr || strip->GetDone();
    if (!done)
        return;
    if (m_Temperature < cSteamTemperature)
        RemoveSteam();
    else if (HasGroup(strip, "Loop"))
        strip->PushGroup(strip->GetCommentIndex("Loop"), false);
}

void ToySprite::RemoveSteam()
{
    // Callers must have checked that steam is attached; it is used here without a test.
    SteamSprite* steam = m_SteamSprite.Get();
    if (Area* limbo = g_Oberon.GetArea("Limbo"))
        g_Oberon.MoveZuraToHost(*steam, *limbo, -1);
    steam->SetShouldIBeDeleted(true);
    m_SteamSprite = nullptr;
}

void ToySprite::kill_steam_immediately()
{
    // Add-ons call this on any toy: one without steam has nothing to remove.
    if (m_SteamSprite.Get() == nullptr)
        return;
    RemoveSteam();
    // Set directly, so no stop group is played. Left at 50 or more, the next
    // check_for_steam_looping would start new steam. The delta is kept, so a heating item warms up
    // again from 0.
    m_Temperature = 0;
}

void ToySprite::on_add_to_toy_chest()
{
    // An item without steam keeps its temperature when stored: 30 stays 30.
    if (m_SteamSprite.Get() != nullptr)
        kill_steam_immediately();
}

void ToySprite::on_add_to_cabinet()
{
    if (m_SteamSprite.Get() != nullptr)
        kill_steam_immediately();
}

// ---- away pictures ----

void ToySprite::MoveAwayFrameTo(int offset, XRect& spot, XPoint& shift)
{
    // Without "AwayA" there is no away picture.
    if (!HasGroup(m_AwayFilmstrip, cAwayGroup)) {
        if (m_AwayFilmstrip != nullptr)
            m_AwayFilmstrip->SetCurIndex(-1);
        return;
    }
    // Added in 64 bits so a large offset cannot overflow. With "AwayA" at 3, an offset of 2 picks
    // frame 5.
    const long long frame = static_cast<long long>(m_AwayFilmstrip->GetCommentIndex(cAwayGroup)) + offset;
    // Outside the 16-bit index the frame is outside the strip as well.
    const int16_t index = frame < 0 || frame > INT16_MAX ? int16_t{-1} : static_cast<int16_t>(frame);
    MoreAwayFrameTo(index, spot, shift);
}

void ToySprite::MoreAwayFrameTo(int16_t frame, XRect& spot, XPoint& shift)
{
    Filmstrip* away = m_AwayFilmstrip;
    if (away == nullptr)
        return;
    // A frame outside the strip leaves the rectangle alone and draws
    // nothing.
    if (frame < 0 || frame >= away->GetNumFrames()) {
        away->SetCurIndex(-1);
        return;
    }
    XRect r = away->GetBounds(frame);
    const int cx = (r.left + r.right) / 2;
    const int cy = (r.top + r.bottom) / 2;
    r.Offset(XPoint((spot.left + spot.right) / 2 - cx, (spot.top + spot.bottom) / 2 - cy));
    // The frame's bottom ends at the spot's bottom plus shift.y, replacing the vertical centring
    // above. With a spot 100 to 200 wide and 50 to 150 high, a 40 by 30 frame shifted by (10, -5)
    // spans 140 to 180 and ends at 145.
    r.Offset(XPoint(shift.x, spot.bottom + shift.y - r.bottom));
    if (r.right > spot.right)
        r.Offset(XPoint(spot.right - r.right, 0));
    // The left edge is tested last, so a frame wider than the spot lines up on the left and sticks
    // out on the right. Height is not limited.
    if (r.left < spot.left)
        r.Offset(XPoint(spot.left - r.left, 0));
    away->SetCurIndex(frame);
    SetDrawRect(r);
    FixRects(false);
}

void ToySprite::DrawAwayFrameTo(XDrawPort* port)
{
    Filmstrip* away = m_AwayFilmstrip;
    if (away == nullptr || port == nullptr)
        return;
    // An index of -1, left by a move call that found no frame, draws nothing. The rectangle below
    // is the one MoreAwayFrameTo set, so that call must come first.
    const int frame = away->GetCurIndex();
    if (frame < 0 || frame >= away->GetNumFrames())
        return;
    const XRect r = GetDrawRect();
    away->DrawFilmstripImage(frame, port, &r, &r, cFilmstripTransparentIndex, false);
}
