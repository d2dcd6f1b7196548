/*
 * Plays the song of a record laid on a toy player and moves a needle sprite to match. A record
 * comes in through MoveZuraInside, which starts the song at once; start_playing picks between a
 * wave file and the music engine, and GetPlaying later asks whichever was chosen. The needle is a
 * sprite of its own, made after the host is set up, and shows the playing group during a song and
 * otherwise follows the player's own groups. Record and needle are kept at fixed offsets from the
 * player by one method, called from the update, from FixRects and from Draw.
 */
#include "Items/Sprite_Record_Player_X1.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Foundation/CShlGlobals.h"
#include "Graphics/Filmstrip.h"
#include "Items/ItemStrips.h"
#include "Items/Sprite_Record_X1.h"
#include "Objects/SessionID.h"
#include "Objects/ToyModuleEntries.h"
#include "Platform/System/Random.h"
#include "Sound/CDxSound.h"
#include "Sound/DirectMusicEngine.h"
#include "Sound/SimpleSoundPlayer.h"
#include "World/Oberon.h"

namespace {

constexpr char cPlayerGrabbed[] = "GrabbedA";
constexpr char cPlayerDropped[] = "DroppedA";
constexpr char cPlayerResting[] = "RestingA";
constexpr char cPlayerUsed[] = "UsedA";
constexpr char cNeedlePlaying[] = "Playing";
// Where the record and the needle sit, from the player's centre.
constexpr XPoint cRecordOffset(-25, -17);
// This is the needle's top right corner, while the record's offset is for its draw point.
constexpr XPoint cNeedleCorner(54, -35);

DirectMusicEngine* PlayerMusicEngine()
{
    // Without the shell globals there is no engine: loading and stopping then do nothing, and the
    // music counts as not playing.
    return g_ShlGlobals != nullptr ? g_ShlGlobals->get_direct_music_engine() : nullptr;
}

void PlayerPushIfPresent(Filmstrip* strip, const char* group)
{
    if (StripHasLoadedGroup(strip, group))
        strip->PushGroup(group, false);
}

bool PlayerStripDone(const Filmstrip* strip)
{
    // A missing or unloaded strip counts as finished, so nothing waits on it. PlayerPushIfPresent
    // then makes sure that no group is pushed to it.
    return strip == nullptr || !strip->GetFilmstripLoaded() || strip->GetDone();
}

} // namespace

// ---- the needle ----

Sprite_Record_Player_X1_Needle::~Sprite_Record_Player_X1_Needle() = default;

void Sprite_Record_Player_X1_Needle::InitNeedle(int16_t sessionID, Sprite_Record_Player_X1* player)
{
    m_Player = player;
    LoadInfo info = GetLoadInfo();
    info.itsClassID = sessionID;
    InitZuraSprite(info, 4);
    // The player makes its needle anew; the needle is never saved.
    m_Saveable = false;
    SetAdjValue(eAdjColor, 4);
    SetAdjValue(eAdjFlavor, 8);
    SetAdjValue(eAdjSize, 15);
    SetAdjValue(eAdjMass, 5);
    SetAdjValue(eAdjFriction, 80);
    SetAdjValue(eAdjThickness, 20);
    char path[ToySprite::cPathSize];
    std::snprintf(path, sizeof path, "%s%s\\%s.flm", ToySprite::cArtFolder, Sprite_Record_Player_X1::cPlayerTag,
        Sprite_Record_Player_X1::cNeedleStrip);
    auto* strip = new Filmstrip(player != nullptr ? player->GetLibraryList() : nullptr);
    try {
        strip->LoadFilmstrip(path);
        strip->SetCurIndex(0);
    } catch (ErrorType code) {
        // A failed load is logged and no more. The needle keeps the unloaded strip, which is why
        // later code tests for a loaded group before it pushes one.
        CDxSound::dsprintf("Sprite_Record_Player_X1_Needle: film strip %s not loaded (error %d)", path,
            static_cast<int>(code));
    }
    SetFilmstrip(strip);
    if (strip->GetFilmstripLoaded()) {
        const bool resting = StripHasLoadedGroup(strip, cPlayerResting);
        if (resting)
            strip->JumpCut(cPlayerResting);
        // The size comes from the resting group's first frame, or from frame 0 when the strip has
        // no such group. place_record_and_needle relies on this size to find the left and bottom
        // edges.
        SetDrawRect(strip->GetBounds(resting ? strip->GetCommentIndex(cPlayerResting) : 0));
    }
    // The needle joins the world and the current room first; the player takes it inside itself
    // after InitNeedle returns.
    g_Oberon.AddZura(*this);
    g_Oberon.MoveZuraToHere(*this, -1);
}

void Sprite_Record_Player_X1_Needle::RunClicks()
{
    // The arm is never clicked or grabbed: it only lets go of a claim.
    if (s_UserStop != nullptr)
        SetUserStop(nullptr);
}

void Sprite_Record_Player_X1_Needle::RunUpdate()
{
    ZuraSprite::RunUpdate();
    UpdateFilmstripAndRect();
}

// ---- the player ----

Sprite_Record_Player_X1::Sprite_Record_Player_X1(const int&, const int&)
{
    m_Bumpable = false;
    m_Bumpuseable = true;
    m_Dodgeable = true;
    m_Baskable = false;
    m_Caseable = true;
    m_Presable = true;
    m_Saveable = false;
    m_WordConceptIndex = eWordConceptIndex_record;
}

Sprite_Record_Player_X1::~Sprite_Record_Player_X1()
{
    // Its own song does not outlive it.
    if (GetPlaying())
        stop_playing();
    // The world deletes the needle; here it is only let go.
    if (Sprite_Record_Player_X1_Needle* needle = m_Needle.Get()) {
        // The needle can outlive the player until the world gets to it, so its pointer back must
        // not be left behind.
        needle->m_Player = nullptr;
        needle->SetShouldIBeDeleted(true);
    }
    m_Needle = nullptr;
    m_Record = nullptr;
}

void Sprite_Record_Player_X1::InitToyExtraCode(bool fresh, Host*)
{
    // A player that is not fresh keeps the adjectives it has.
    if (!fresh)
        return;
    SetAdjValue(eAdjVoda, cItemType);
    SetAdjValue(eAdjColor, 5);
    SetAdjValue(eAdjFlavor, 8);
    SetAdjValue(eAdjSize, 100);
    SetAdjValue(eAdjMass, 50);
    SetAdjValue(eAdjFriction, 50);
    SetAdjValue(eAdjChew, 10);
    SetAdjValue(eAdjSoft, 10);
    SetAdjValue(eAdjFuzzy, 10);
    SetAdjValue(eAdjBounce, 10);
}

void Sprite_Record_Player_X1::InitToyHostStuff()
{
    InitHost(eOpen_Full, false, 0);
}

void Sprite_Record_Player_X1::post_init_toy_host_stuff()
{
    auto* needle = new Sprite_Record_Player_X1_Needle;
    // The needle is stored before it is set up, so the member already refers to it while it enters
    // the world.
    m_Needle = needle;
    needle->InitNeedle(GetNewSessionID(1000), this);
    // Goes straight to the base host, because the needle is no record and needs none of the
    // handling in the override below.
    Host::MoveZuraInside(*needle, nullptr);
}

Sprite_Record_X1* Sprite_Record_Player_X1::GetRecordOnPlayer()
{
    return m_Record.Get();
}

bool Sprite_Record_Player_X1::GetPlaying() const
{
    // Music is judged by the shared engine alone, whichever song it has loaded.
    if (m_SongKind == cMusicSong)
        return music_is_playing();
    // The simple sound player is shared as well, so the serial tells whether its file is still
    // this player's. If 7 was stored and another file has since been given 8, this song counts as
    // over, even though a sound is playing.
    return m_WaveStarted && SimpleSoundFileSerial() == m_WaveSerial && IsSimpleSoundPlaying();
}

void Sprite_Record_Player_X1::music_load_and_play(const char* folder, const char* name)
{
    if (DirectMusicEngine* music = PlayerMusicEngine()) {
        music->load_music_file(folder, name);
        music->play();
    }
}

void Sprite_Record_Player_X1::music_stop()
{
    if (DirectMusicEngine* music = PlayerMusicEngine())
        music->stop();
}

bool Sprite_Record_Player_X1::music_is_playing() const
{
    DirectMusicEngine* music = PlayerMusicEngine();
    return music != nullptr && music->is_playing();
}

void Sprite_Record_Player_X1::needle_push(const char* group) const
{
    if (Sprite_Record_Player_X1_Needle* needle = m_Needle.Get())
        PlayerPushIfPresent(needle->GetFilmstrip(), group);
}

EDrop Sprite_Record_Player_X1::GetDropTest(const ZuraSprite& dropped) const
{
    // The cheap conditions come first: the draw point over the player, no record on it yet, and
    // the player lying in a room. The type of the toy is looked at last.
    if (!xrect::Inside(dropped.GetDrawPoint(), m_RecordRect) || m_Record.Get() != nullptr
        || GetInHostArea() == nullptr || !dropped.GetIsVoda())
        return 0;
    const auto* toy = dynamic_cast<const ToySprite*>(&dropped);
    return toy != nullptr && toy->is_song_record() ? 2 : 0;
}

bool Sprite_Record_Player_X1::MoveZuraInside(ZuraSprite& zura, ZuraSprite* other)
{
    auto* record = dynamic_cast<Sprite_Record_X1*>(&zura);
    // Both the type adjective and the class have to match; anything else is handed to the base
    // host with no song started.
    if (zura.GetAdjValue(eAdjType) == 6 && record != nullptr) {
        // The old song is stopped while its record is still the current one, before the new record
        // takes its place.
        if (m_Record.Get() != nullptr)
            stop_playing();
        if (m_Record.Get() != record)
            m_Record = record;
        record->m_OnPlayer = true;
        // The song starts before the base host has taken the record in. start_playing may already
        // have let the record go again when its song is missing, so m_Record can be null after
        // this call.
        start_playing();
    }
    return Host::MoveZuraInside(zura, other);
}

void Sprite_Record_Player_X1::start_playing()
{
    Sprite_Record_X1* record = m_Record.Get();
    if (record == nullptr)
        return;
    const char* song = record->GetRecordInfo().m_SongFile;
    // Both the test and the play go by the program folder; a song that is
    // missing, or whose path cannot be built, is no song.
    if (!Sprite_Record_X1::does_song_file_exist(song)) {
        // The record is marked for deletion rather than deleted, since the caller is still using
        // it. Clearing the member keeps RunAlways and the right click from trying it again, and
        // stop_playing puts the needle to rest.
        record->SetShouldIBeDeleted(true);
        m_Record = nullptr;
        stop_playing();
        return;
    }
    PlayFoleySound(cFoleyUse, -1);
    const char* dot = std::strrchr(song, '.');
    // The part after the last dot decides, with case respected: "a.b.wav" is a wave song, while
    // "tune.WAV" or a name without a dot goes to the music engine.
    if (dot != nullptr && std::strcmp(dot + 1, "wav") == 0) {
        m_SongKind = cWaveSong;
        const std::string path = Sprite_Record_X1::SongPath(song);
        PlaySimpleSoundFile(path.c_str(), cWaveSongFlags);
        // The serial is read right after the start, so that GetPlaying can tell this file from one
        // started later.
        m_WaveSerial = SimpleSoundFileSerial();
        m_WaveStarted = true;
    } else {
        m_SongKind = cMusicSong;
        // The cut relies on the path ending in a separator and the song's name. For
        // "Songs\tune.mid" that is 14 characters less 8 less 1, which leaves the 5 of "Songs".
        const std::string folder = Sprite_Record_X1::SongPath(song);
        // The folder is the song's path without its name.
        music_load_and_play(folder.substr(0, folder.size() - std::strlen(song) - 1).c_str(), song);
    }
    if (Sprite_Record_Player_X1_Needle* needle = m_Needle.Get(); needle != nullptr && needle->GetFilmstrip() != nullptr) {
        needle->GetFilmstrip()->Reset(false);
        PlayerPushIfPresent(needle->GetFilmstrip(), cNeedlePlaying);
    }
    // Sent after the song and the needle have been started; the early returns above send nothing.
    PushEventToAllChrz(static_cast<EventName>(cStartEvent), this, g_EmptySprite, nullptr);
}

void Sprite_Record_Player_X1::stop_playing()
{
    if (Sprite_Record_Player_X1_Needle* needle = m_Needle.Get()) {
        if (needle->GetFilmstrip() != nullptr) {
            needle->GetFilmstrip()->Reset(false);
            PlayerPushIfPresent(needle->GetFilmstrip(), cPlayerResting);
        }
        needle->SetDirty(true);
    }
    if (m_SongKind == cWaveSong) {
        // The simple sound player is not this toy's own, so it is purged just when this player has
        // started a file since its last stop.
        if (m_WaveStarted)
            PurgeSimpleSound();
        m_WaveStarted = false;
    } else {
        music_stop();
    }
}

void Sprite_Record_Player_X1::RunAlways()
{
    ZuraSprite::RunAlways();
    Sprite_Record_Player_X1_Needle* needle = m_Needle.Get();
    // The playing group is shorter than a song may be, so it is pushed again each time it runs
    // out. Once the song ends, nothing more is pushed from here.
    if (needle != nullptr && m_Record.Get() != nullptr && GetPlaying() && PlayerStripDone(needle->GetFilmstrip()))
        needle_push(cNeedlePlaying);
}

void Sprite_Record_Player_X1::RunUpdate()
{
    ZuraSprite::RunUpdate();
    // The beat is taken from the shared frame counter and not from the start of the song, so the
    // first event can follow the start by any part of the interval.
    if (g_ShlGlobals != nullptr && g_ShlGlobals->m_frameTick % cPlayingEventFrames == 0 && GetPlaying())
        PushEventToAllChrz(static_cast<EventName>(cPlayingEvent), this, g_EmptySprite, nullptr);
    UpdateFilmstripAndRect();
    // Runs after the player's own rectangle has been updated, because both places are worked out
    // from its draw point.
    place_record_and_needle();
}

void Sprite_Record_Player_X1::RunClicks()
{
    if (g_ShlGlobals != nullptr && GetGrabbing() == nullptr && s_UserGrab == nullptr && s_UserStop == nullptr
        && GetInHostArea() != nullptr) {
        const CShlGlobals& shl = *g_ShlGlobals;
        // Down now and up the frame before means a fresh press, so holding the button does not
        // start the song over and over. With a record on and no song playing, this plays the
        // record again.
        if (shl.m_rightButtonHistory[0] && !shl.m_rightButtonHistory[1]
            && xrect::Inside(shl.m_mouseHistory[0], GetDrawRect()) && m_Record.Get() != nullptr && !GetPlaying())
            start_playing();
    }
    ZuraSprite::RunClicks();
}

void Sprite_Record_Player_X1::FixRects(bool force)
{
    if (!GetMoved() && !force)
        return;
    SetMoved(false);
    // The whole picture of the player takes a record, not just the turntable. GetDropTest reads
    // this rectangle, so it must follow every move.
    m_RecordRect = GetDrawRect();
    place_record_and_needle();
}

// The player draws its record and needle outside its own rectangle: they
// follow it here, before the frame is drawn, so a moved player's frame
// redraws them at their new places whether or not the player itself is
// redrawn.
void Sprite_Record_Player_X1::place_record_and_needle()
{
    const XPoint centre = GetDrawPoint();
    if (Sprite_Record_X1* record = m_Record.Get()) {
        const XPoint at(centre.x + cRecordOffset.x, centre.y + cRecordOffset.y);
        const XPoint now = record->GetDrawPoint();
        if (now.x != at.x || now.y != at.y) {
            // The old place is marked to be wiped and the new one to be drawn. Nothing is marked
            // when the record has not moved, which spares a redraw on each update.
            record->SetDirty(record->GetDrawRect(), true);
            record->SetDrawPoint(at);
            record->SetDirty(record->GetDrawRect(), true);
        }
    }
    if (Sprite_Record_Player_X1_Needle* needle = m_Needle.Get()) {
        const XRect now = needle->GetDrawRect();
        const int right = centre.x + cNeedleCorner.x;
        const int top = centre.y + cNeedleCorner.y;
        // Hung by its top right corner, so that corner stays put when the needle's size changes.
        // For a centre of (200, 150) and a needle 30 by 40, the corner is (254, 115) and the
        // rectangle runs from 224 to 254 and from 115 to 155.
        const XRect at(right - (now.right - now.left), top, right, top + (now.bottom - now.top));
        if (at != now) {
            needle->SetDirty(now, true);
            needle->SetDrawRect(at);
            needle->SetDirty(at, true);
        }
    }
}

void Sprite_Record_Player_X1::Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass)
{
    ZuraSprite::Draw(clip, spriteRect, port, pass);
    // Placed once more in case the player has moved since its update; the record is then drawn
    // over the player and the needle over the record.
    place_record_and_needle();
    if (Sprite_Record_X1* record = m_Record.Get()) {
        record->DrawStacked(port, eStackDraw_Normal);
        record->SetDirty(record->GetDrawRect(), true);
    }
    if (Sprite_Record_Player_X1_Needle* needle = m_Needle.Get()) {
        needle->DrawStacked(port, eStackDraw_Normal);
        needle->SetDirty(needle->GetDrawRect(), true);
    }
}

void Sprite_Record_Player_X1::SetUsed(ZuraSprite* user)
{
    Filmstrip* strip = GetFilmstrip();
    // Art with a used group plays it and the call ends there. Without one, a player in a room goes
    // to the user's grabbing, and one elsewhere plays its dropped group instead.
    if (StripHasLoadedGroup(strip, cPlayerUsed)) {
        if (strip->GetDone()) {
            strip->PushGroup(cPlayerUsed, false);
            PlayerPushIfPresent(strip, cPlayerResting);
            // During a song the needle keeps its playing group; the same test guards the other
            // pushes that follow the player's groups.
            if (!GetPlaying())
                needle_push(cPlayerResting);
        }
        PlayFoleySound(1, -1);
        return;
    }
    if (GetInHostArea() != nullptr) {
        SetGrabbing(nullptr, user);
    } else if (StripHasLoadedGroup(strip, cPlayerDropped) && strip->GetDone()) {
        strip->PushGroup(cPlayerDropped, false);
        PlayerPushIfPresent(strip, cPlayerResting);
        if (!GetPlaying()) {
            // The needle gets the same two groups as the player, in the same order, so the two
            // move together.
            needle_push(cPlayerDropped);
            needle_push(cPlayerResting);
        }
    }
    if (GetSpeed() >= 30.0)
        PlayFoleySound(1, -1);
}

void Sprite_Record_Player_X1::RunClicksGrabbed(const char* group)
{
    // Calls the plain sprite's handling and pushes the groups here, so that the needle can be
    // given its matching group beside the player's.
    ZuraSprite::RunClicksGrabbed(group);
    // The strip is used below without a null test, so a true answer here has to mean that there is
    // one.
    if (DefaultGroupsApply()) {
        GetFilmstrip()->Reset(true);
        PushDefaultGroup(group, cPlayerGrabbed);
        if (!GetPlaying())
            needle_push(cPlayerGrabbed);
        UpdateFilmstripAndRect();
    }
    // Banner 0 is shown just when the toy has at least one.
    if (GetBEvent().GetSize() > 0)
        SetBannerToDisplayNow(0);
}

void Sprite_Record_Player_X1::RunClicksDropped(const char* dropped, const char* resting)
{
    ZuraSprite::RunClicksDropped(dropped, resting);
    if (!DefaultGroupsApply()) {
        // Without default groups there is nothing to play, but the dropped player still has to end
        // up within the playpen.
        ClipToPlaypen();
        return;
    }
    GetFilmstrip()->Reset(false);
    PushDefaultGroup(dropped, cPlayerDropped);
    PushDefaultGroup(resting, cPlayerResting);
    if (!GetPlaying()) {
        needle_push(cPlayerDropped);
        needle_push(cPlayerResting);
    }
}

void Sprite_Record_Player_X1::RemInHostExtraCode(Host& host, const char* grabbed, const char* resting)
{
    ZuraSprite::RemInHostExtraCode(host, grabbed, resting);
    if (!DefaultGroupsApply() || GetAdjValue(eAdjPart) != -1)
        return;
    ZuraSprite* holder = GetGrabbing();
    const bool byCursor = holder != nullptr && holder == g_CursorSprite;
    GetFilmstrip()->Reset(false);
    // Being held means by the cursor or by a holder that shifts the player. In all other cases it
    // has come out to stand by itself and gets the resting group.
    if (holder != nullptr && (byCursor || GetShifting() != nullptr)) {
        PushDefaultGroup(grabbed, cPlayerGrabbed);
        if (!GetPlaying())
            needle_push(cPlayerGrabbed);
        // Run at once for the cursor instead of being left to a later update.
        if (byCursor)
            RunUpdateGrabbed();
    } else {
        PushDefaultGroup(resting, cPlayerResting);
        if (!GetPlaying())
            needle_push(cPlayerResting);
    }
}

void Sprite_Record_Player_X1::PlayFoleySound(EFoleySound kind, EFlavor flavor)
{
    // The use sound is one of the first two sounds, index 0 or 1, picked at random, and the flavor
    // is ignored. Other kinds go to the ordinary lookup.
    if (kind == cFoleyUse)
        PlaySoundIndex((plat::NextRandom() >> 2) % 2, false, 100, 0, 0);
    else
        ZuraSprite::PlayFoleySound(kind, flavor);
}

CUBBIT_ITEM_ENTRIES(Sprite_Record_Player_X1)
