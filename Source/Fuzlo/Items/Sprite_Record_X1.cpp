/*
 * Gives a toy record its song and sleeve colour, keeps that pair across sessions and picks the
 * matching art and banner. The song and colour live together in one RecordInfo: a maker fills both
 * before InitToyResources runs, and a record whose colour is still -1 there takes both from the
 * settings store, which the destructor wrote. Every route to a song file goes through the same
 * name check and existence test, and a record that fails it is marked for deletion. While the
 * record lives, m_OnPlayer decides between the bare disc's film strip groups and the sleeve's, and
 * pointing at the record or carrying it refreshes the title banner.
 */
#include "Items/Sprite_Record_X1.h"

#include <cstdio>
#include <cstring>

#include "Foundation/CDataFile.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/XSystem.h"
#include "Graphics/Filmstrip.h"
#include "Items/ItemStrips.h"
#include "Items/Sprite_Record_Player_X1.h"
#include "Objects/BannerSprite.h"
#include "Objects/Host.h"
#include "Objects/ToyModuleEntries.h"
#include "Platform/Files/FileStatus.h"
#include "Sound/CDxSound.h"

// The position in this table is what a saved binding stores, and the text is part of the strip
// file names. Reordering entries would change the colour of records already saved.
const char* const g_RecordColorCodes[cNumRecordColors] = {"DB", "LB", "MB", "Gy", "DG", "LG", "MG", "DO", "LO", "MO",
    "P", "DP", "LP", "MP", "DR", "MR", "W", "DY", "LY", "MY"};

namespace {

// The built-in tunes, compared exactly, case included.
struct RecordTune {
    const char* song;
    EMusicStyle style;
};
constexpr RecordTune cBuiltInTunes[] = {
    {"Itsy Bitsy.mid", eMusicStyle_Lively},
    {"London Bridge.mid", eMusicStyle_Lively},
    {"Mary Had.mid", eMusicStyle_Lively},
    {"Minuet G.mid", eMusicStyle_Lively},
    {"Old MacDonald.mid", eMusicStyle_Lively},
    {"Pop Goes.mid", eMusicStyle_Lively},
    {"Row Row.mid", eMusicStyle_Lively},
    {"Brahms.mid", eMusicStyle_Lullaby},
    {"Hush.mid", eMusicStyle_Lullaby},
    {"Rockabye.mid", eMusicStyle_Lullaby},
    {"Twinkle.mid", eMusicStyle_Lullaby},
    {"Good Fellow.mid", eMusicStyle_Lively},
};

// Must stay in lower case: IsDiscoSong folds only the song name, not this prefix.
constexpr char cRecordDiscoPrefix[] = "disco";
constexpr char cDiscGrabbed[] = "Resting";
constexpr char cSleeveGrabbed[] = "GrabbedS";
constexpr char cSleeveDropped[] = "DroppedS";
constexpr char cSleeveResting[] = "RestingS";
constexpr char cPlayGroup[] = "Play";
// 132 bytes, the 128 of the name and 4 of the colour. ReadBinding refuses a stored value of any
// other size, so changing RecordInfo makes existing bindings unreadable.
constexpr uint32_t cRecordBindingSize = sizeof(RecordInfo);

char RecordFoldCase(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// A strip on the list loaded from the path at frame 0; null when it does
// not load.
Filmstrip* LoadRecordColourStrip(const XLibraryList* list, const char* path)
{
    // The caller owns the returned strip. On a load error it is deleted here, so a caller seeing
    // null has nothing to free.
    auto* strip = new Filmstrip(list);
    try {
        strip->LoadFilmstrip(path);
    } catch (ErrorType code) {
        CDxSound::dsprintf("Sprite_Record_X1: film strip %s not loaded (error %d)", path, static_cast<int>(code));
        delete strip;
        return nullptr;
    }
    strip->SetCurIndex(0);
    return strip;
}

} // namespace

Sprite_Record_X1::Sprite_Record_X1()
{
    m_Bumpable = false;
    m_Bumpuseable = true;
    m_Dodgeable = false;
    m_Baskable = true;
    m_Caseable = true;
    m_Presable = true;
    m_WordConceptIndex = eWordConceptIndex_record;
    m_ItemWord = m_RecordInfo.m_SongFile;
}

Sprite_Record_X1::~Sprite_Record_X1()
{
    // The stored layout: the 128 name bytes, then the colour as a
    // little-endian int32.
    uint8_t value[cRecordBindingSize];
    std::memcpy(value, m_RecordInfo.m_SongFile, RecordInfo::cSongFileSize);
    // The unsigned copy makes the shifts well defined for -1 too. An unbound record therefore
    // stores FF FF FF FF, which ReadBinding turns back into -1 and refuses, as no colour code has
    // that index.
    const auto colour = static_cast<uint32_t>(m_RecordInfo.m_ColorIndex);
    for (int i = 0; i < 4; ++i)
        value[RecordInfo::cSongFileSize + i] = static_cast<uint8_t>(colour >> (8 * i));
    g_DataFile.SetInstData(BindingValueName(GetSessionID()).c_str(), value, cRecordBindingSize, cRegBinary);
}

std::string Sprite_Record_X1::BindingValueName(int16_t sessionID)
{
    // Writer and reader both build the key here, so a change of wording loses the bindings already
    // stored. The longest result, with a session of -32768, is 25 characters and fits.
    char name[64];
    std::snprintf(name, sizeof name, "%s %d's Song File", "RECORD", static_cast<int>(sessionID));
    return name;
}

bool Sprite_Record_X1::ReadBinding(int16_t sessionID, RecordInfo& info)
{
    const std::string name = BindingValueName(sessionID);
    uint32_t size = 0;
    // The size is checked before the value is fetched, because the buffer below holds exactly one
    // binding.
    if (!g_DataFile.GetInstDataSize(name.c_str(), size, true) || size != cRecordBindingSize)
        return false;
    uint8_t value[cRecordBindingSize];
    if (!Host::ReadExactValue(name, value, cRecordBindingSize))
        return false;
    RecordInfo read;
    std::memcpy(read.m_SongFile, value, RecordInfo::cSongFileSize);
    uint32_t colour = 0;
    for (int i = 0; i < 4; ++i)
        colour |= uint32_t(value[RecordInfo::cSongFileSize + i]) << (8 * i);
    read.m_ColorIndex = static_cast<int32_t>(colour);
    // The terminator is looked for first, as the later tests treat the field as a string. A
    // well-formed binding is also refused when its song has since left the song folder.
    if (std::memchr(read.m_SongFile, '\0', RecordInfo::cSongFileSize) == nullptr || !IsSongFileName(read.m_SongFile)
        || GetColorCode(read.m_ColorIndex) == nullptr || !does_song_file_exist(read.m_SongFile))
        return false;
    info = read;
    return true;
}

const char* Sprite_Record_X1::GetColorCode(int color)
{
    return color >= 0 && color < cNumRecordColors ? g_RecordColorCodes[color] : nullptr;
}

bool Sprite_Record_X1::IsSongFileName(const char* name)
{
    if (name == nullptr || name[0] == '\0')
        return false;
    // The bounded length keeps the scan within 128 characters; 127 is the longest name accepted,
    // leaving room for the terminator.
    const size_t length = strnlen(name, RecordInfo::cSongFileSize);
    if (length >= static_cast<size_t>(RecordInfo::cSongFileSize))
        return false;
    // Two dots in a row are refused anywhere in the name, so "Trill..mid" is no song name either.
    return std::strpbrk(name, "\\/:") == nullptr && std::strstr(name, "..") == nullptr;
}

std::string Sprite_Record_X1::SongPath(const char* name)
{
    if (!IsSongFileName(name))
        return {};
    // The program folder as every full path of the program has it
    // (CShlGlobals::MakeFullPath), without a length limit.
    const char* folder = g_ShlGlobals != nullptr && g_ShlGlobals->m_programFolder[0] != '\0'
        ? g_ShlGlobals->m_programFolder
        : ".";
    // cSongFolder brings its own separators at both ends, so none is added here.
    return std::string(folder) + cSongFolder + name;
}

bool Sprite_Record_X1::does_song_file_exist(const char* name)
{
    // An unusable name gives an empty path and ends the test before the file system is asked. A
    // folder of the right name does not count as a song.
    const std::string path = SongPath(name);
    plat::FileStatus status;
    return !path.empty() && XSystem::Stat(path.c_str(), status) && status.isRegular;
}

void Sprite_Record_X1::set_song_file(const char* name)
{
    // A name that does not fit the field is no song: the field is left
    // empty rather than holding a cut name of another file.
    if (name == nullptr || strnlen(name, RecordInfo::cSongFileSize) >= static_cast<size_t>(RecordInfo::cSongFileSize))
        m_RecordInfo.m_SongFile[0] = '\0';
    else
        std::memcpy(m_RecordInfo.m_SongFile, name, std::strlen(name) + 1);
    // Null, too long and empty names all arrive here as an empty field, which never exists as a
    // song. A later good name does not take the mark back.
    if (!does_song_file_exist(m_RecordInfo.m_SongFile))
        SetShouldIBeDeleted(true);
}

void Sprite_Record_X1::InitToyResources()
{
    char tag[cNameSize];
    GetResourceTag(tag, sizeof tag);
    // A colour of -1 means that nobody has bound the record yet. Setting only the song beforehand
    // is not enough: the stored binding, or the empty one below, would replace it.
    if (m_RecordInfo.m_ColorIndex == -1)
        ReadBinding(GetSessionID(), m_RecordInfo);
    // A successful read always yields 0 to 19, so -1 here means the read failed. Colour 0 still
    // gives the record art, while the empty song gets it marked for deletion just below.
    if (m_RecordInfo.m_ColorIndex == -1) {
        m_RecordInfo.m_ColorIndex = 0;
        m_RecordInfo.m_SongFile[0] = '\0';
    }
    if (!does_song_file_exist(m_RecordInfo.m_SongFile))
        SetShouldIBeDeleted(true);

    char strip[cPathSize];
    char away[cPathSize];
    char sounds[cPathSize];
    char banners[cPathSize];
    if (!MakeResourcePaths(tag, strip, away, sounds, banners)) {
        CDxSound::dsprintf("Sprite_Record_X1::InitToyResources() - no usable resource name \"%s\"; no art", tag);
        return;
    }
    // The strips are named by the colour code instead of the tag.
    const char* code = GetColorCode(m_RecordInfo.m_ColorIndex);
    if (code == nullptr)
        code = g_RecordColorCodes[0];
    // Colour 2, for example, gives "MB.flm" and "MB_Away.flm" in the tag's folder. These overwrite
    // the strip paths that MakeResourcePaths made; its sound and banner paths are used as they
    // are.
    const int n = std::snprintf(strip, sizeof strip, "%s%s\\%s.flm", cArtFolder, tag, code);
    const int m = std::snprintf(away, sizeof away, "%s%s\\%s_Away.flm", cArtFolder, tag, code);
    // snprintf returns the length it wanted, so a value at or above the buffer size means a cut
    // path, which is not tried.
    if (n > 0 && n < static_cast<int>(sizeof strip)) {
        // The new strip is loaded before the old one is deleted, so a failed load leaves the
        // record with the strip it had.
        if (Filmstrip* main = LoadRecordColourStrip(GetLibraryList(), strip)) {
            delete GetFilmstrip();
            SetFilmstrip(main);
        }
    }
    if (m > 0 && m < static_cast<int>(sizeof away)) {
        if (Filmstrip* awayStrip = LoadRecordColourStrip(GetLibraryList(), away)) {
            delete m_AwayFilmstrip;
            m_AwayFilmstrip = awayStrip;
        }
    }
    XSoundInit(sounds);
    GetBannerDataFromFile(banners, GetBEvent());
}

void Sprite_Record_X1::InitToyExtraCode(bool fresh, Host*)
{
    if (!fresh)
        return;
    // The item kind is kept as an adjustment value; RemInHostExtraCode recognises a record player
    // by the same value on the host.
    SetAdjValue(eAdjVoda, cItemKind);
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

void Sprite_Record_X1::MakeBannerText(const char* song, char* text, int size)
{
    std::snprintf(text, static_cast<size_t>(size), "Song: \"%s\"", song != nullptr ? song : "");
    const size_t length = std::strlen(text);
    // Counts back from the closing quote: Song: "Hush.mid" has 16 characters, index 11 is the dot,
    // and it becomes the new closing quote, giving Song: "Hush". An extension of another length
    // stays, since the dot is then elsewhere.
    if (length > 5 && text[length - 5] == '.') {
        text[length - 5] = '"';
        text[length - 4] = '\0';
    }
}

void Sprite_Record_X1::update_banner_info()
{
    Banner row{};
    MakeBannerText(m_RecordInfo.m_SongFile, row.m_Text, Banner::cTextSize);
    row.m_Kind = 0;
    row.m_ShowCondition = 0;
    row.m_Mode = 0;
    row.m_Duration = cBannerFrames;
    // The banner sprite may be absent; the record's own pending banner is set either way.
    if (g_BannerSprite != nullptr)
        g_BannerSprite->SetBannerTimer(0);
    SetBannerToDisplayNow(row);
}

void Sprite_Record_X1::RunClicks()
{
    // Covers only pointing, with the button up and nothing held. A record being carried gets its
    // banner from RunUpdate instead.
    if (g_ShlGlobals != nullptr && GetGrabbing() == nullptr && s_UserGrab == nullptr && s_UserStop == nullptr
        && GetInHostArea() != nullptr && xrect::Inside(g_ShlGlobals->m_mouseHistory[0], GetDrawRect())
        && !g_ShlGlobals->m_leftButtonHistory[0])
        update_banner_info();
    ZuraSprite::RunClicks();
}

void Sprite_Record_X1::RunUpdate()
{
    ZuraSprite::RunUpdate();
    if (GetGrabbed() && !m_OnPlayer && g_ShlGlobals != nullptr
        && xrect::Inside(g_ShlGlobals->m_mouseHistory[0], GetDrawRect()))
        update_banner_info();
    Filmstrip* strip = GetFilmstrip();
    // Pushing "Play" again whenever the strip has run out is what keeps the disc turning. This
    // depends on m_OnPlayer alone, not on whether the song still sounds.
    if (m_OnPlayer && StripHasLoadedGroup(strip, cPlayGroup) && strip->GetDone())
        strip->PushGroup(cPlayGroup, false);
    UpdateFilmstripAndRect();
}

void Sprite_Record_X1::RunClicksGrabbed(const char* group)
{
    // A group named by the caller wins; the record's own choice only fills in for null.
    ToySprite::RunClicksGrabbed(group != nullptr ? group : (m_OnPlayer ? cDiscGrabbed : cSleeveGrabbed));
}

void Sprite_Record_X1::RunClicksDropped(const char* dropped, const char* resting)
{
    ZuraSprite::RunClicksDropped(dropped, resting);
    if (!DefaultGroupsApply()) {
        ClipToPlaypen();
        return;
    }
    // The reset has to come before the pushes, or it would act on the groups just queued. On a
    // player nothing is pushed here, and RunUpdate starts "Play" once the strip is done.
    GetFilmstrip()->Reset(false);
    // On a player the disc turns through "Play" instead.
    if (m_OnPlayer)
        return;
    PushDefaultGroup(dropped, cSleeveDropped);
    PushDefaultGroup(resting, cSleeveResting);
}

void Sprite_Record_X1::RemInHostExtraCode(Host& host, const char* grabbed, const char* resting)
{
    // Only a real record player is emptied and stopped; another host of
    // the player's kind is just left.
    if (auto* player = dynamic_cast<Sprite_Record_Player_X1*>(&host);
        player != nullptr && player->GetAdjValue(eAdjVoda) == Sprite_Record_Player_X1::cItemType) {
        // Cleared before the fallback is chosen below, so a record lifted off a player goes back
        // to its sleeve group. The player's link is also dropped before stop_playing, so the
        // player is already empty when the song stops.
        m_OnPlayer = false;
        player->m_Record = nullptr;
        player->stop_playing();
    }
    // One group serves as default for both the grabbed and the resting state.
    const char* fallback = m_OnPlayer ? cDiscGrabbed : cSleeveGrabbed;
    ToySprite::RemInHostExtraCode(host, grabbed != nullptr ? grabbed : fallback,
        resting != nullptr ? resting : fallback);
}

void Sprite_Record_X1::FixRects(bool force)
{
    // Only uses up the moved flag; no rectangle is recalculated here.
    if (GetMoved() || force)
        SetMoved(false);
}

EMusicStyle Sprite_Record_X1::MusicStyleOfSong(const char* name)
{
    if (name == nullptr)
        return eMusicStyle_None;
    for (const RecordTune& tune : cBuiltInTunes)
        if (std::strcmp(name, tune.song) == 0)
            return tune.style;
    return eMusicStyle_None;
}

bool Sprite_Record_X1::IsDiscoSong(const char* name)
{
    if (name == nullptr)
        return false;
    // A name shorter than the prefix fails at its terminator, before anything beyond it is read:
    // "Disc" stops at index 4, while "DISCO.mid" passes.
    for (size_t i = 0; cRecordDiscoPrefix[i] != '\0'; ++i)
        if (name[i] == '\0' || RecordFoldCase(name[i]) != cRecordDiscoPrefix[i])
            return false;
    return true;
}

EMusicStyle Sprite_Record_X1::GetMusicStyle() const
{
    return MusicStyleOfSong(m_RecordInfo.m_SongFile);
}

CUBBIT_ITEM_ENTRIES(Sprite_Record_X1)
