#include "Items/Sprite_Record_X1.h"

#include <cstdio>
#include <cstring>

#include "Foundation/CShlGlobals.h"
#include "Foundation/PathUtil.h"
#include "Foundation/XSystem.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XDrawPort.h"
#include "Platform/Files/FileStatus.h"

const char* const g_RecordColorCodes[cNumRecordColors] = {"DB", "LB", "MB", "Gy", "DG", "LG", "MG", "DO", "LO", "MO",
    "P", "DP", "LP", "MP", "DR", "MR", "W", "DY", "LY", "MY"};

Sprite_Record_X1::Sprite_Record_X1()
{
    m_ItemWord = m_RecordInfo.m_SongFile;
}

Sprite_Record_X1::~Sprite_Record_X1() = default;

const char* Sprite_Record_X1::GetColorCode(int color)
{
    return color >= 0 && color < cNumRecordColors ? g_RecordColorCodes[color] : nullptr;
}

bool Sprite_Record_X1::IsSongFileName(const char* name)
{
    if (name == nullptr || name[0] == '\0')
        return false;
    const size_t length = strnlen(name, RecordInfo::cSongFileSize);
    if (length >= static_cast<size_t>(RecordInfo::cSongFileSize))
        return false;
    return std::strpbrk(name, "\\/") == nullptr && std::strstr(name, "..") == nullptr;
}

bool Sprite_Record_X1::does_song_file_exist(const char* name)
{
    if (!IsSongFileName(name))
        return false;
    char relative[cMaxPath];
    const int n = std::snprintf(relative, sizeof relative, "%s%s", cSongFolder, name);
    if (n < 0 || n >= static_cast<int>(sizeof relative))
        return false;
    char full[cMaxPath];
    CShlGlobals::MakeFullPath(relative, full);
    plat::FileStatus status;
    return XSystem::Stat(full, status) && status.isRegular;
}

void Sprite_Record_X1::set_song_file(const char* name)
{
    SafeStringCopy(m_RecordInfo.m_SongFile, name != nullptr ? name : "", sizeof m_RecordInfo.m_SongFile);
    if (!does_song_file_exist(m_RecordInfo.m_SongFile))
        SetShouldIBeDeleted(true);
}

void Sprite_Record_X1::InitToyResources()
{
    ToySprite::InitToyResources();
    if (GetColorCode(m_RecordInfo.m_ColorIndex) == nullptr)
        m_RecordInfo.m_ColorIndex = 0;
    if (!does_song_file_exist(m_RecordInfo.m_SongFile))
        SetShouldIBeDeleted(true);
}

void Sprite_Record_X1::Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass)
{
    Filmstrip* sleeves = get_away_filmstrip();
    const char* code = GetColorCode(m_RecordInfo.m_ColorIndex);
    const int frame = sleeves != nullptr && code != nullptr && sleeves->GetFilmstripLoaded()
        ? sleeves->GetCommentIndex(code)
        : -1;
    if (frame < 0 || port == nullptr) {
        ToySprite::Draw(clip, spriteRect, port, pass);
        return;
    }
    const XRect& at = spriteRect != nullptr ? *spriteRect : GetDrawRect();
    XRect sleeve = sleeves->GetBounds(frame);
    sleeve.Offset(XPoint((at.left + at.right) / 2 - (sleeve.left + sleeve.right) / 2,
        (at.top + at.bottom) / 2 - (sleeve.top + sleeve.bottom) / 2));
    sleeves->DrawFilmstripImage(frame, port, &sleeve, clip, cFilmstripTransparentIndex, false);
}

namespace {

// The built-in tunes by style, without their ".mid".
constexpr const char* cLivelySongs[] = {"Itsy Bitsy", "London Bridge", "Mary Had", "Minuet G", "Old MacDonald",
    "Pop Goes", "Row Row", "Good Fellow"};
constexpr const char* cLullabySongs[] = {"Brahms", "Hush", "Rockabye", "Twinkle"};
constexpr const char cSongExtension[] = ".mid";
constexpr const char cDiscoPrefix[] = "disco";

char FoldCase(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The name's first `length` characters equal `stem` (ignoring case) and
// the stem ends there.
bool StemIs(const char* name, size_t length, const char* stem)
{
    size_t i = 0;
    for (; i < length && stem[i] != '\0'; ++i)
        if (FoldCase(name[i]) != FoldCase(stem[i]))
            return false;
    return i == length && stem[i] == '\0';
}

// The name begins with `prefix` (ignoring case); stops at the name's end.
bool BeginsWith(const char* name, const char* prefix)
{
    for (size_t i = 0; prefix[i] != '\0'; ++i)
        if (name[i] == '\0' || FoldCase(name[i]) != FoldCase(prefix[i]))
            return false;
    return true;
}

} // namespace

EMusicStyle Sprite_Record_X1::MusicStyleOfSong(const char* name)
{
    if (name == nullptr)
        return eMusicStyle_Other;
    size_t length = std::strlen(name);
    const size_t extension = sizeof cSongExtension - 1;
    if (length > extension && StemIs(name + length - extension, extension, cSongExtension))
        length -= extension;
    for (const char* stem : cLivelySongs)
        if (StemIs(name, length, stem))
            return eMusicStyle_Lively;
    for (const char* stem : cLullabySongs)
        if (StemIs(name, length, stem))
            return eMusicStyle_Lullaby;
    return eMusicStyle_Other;
}

bool Sprite_Record_X1::IsDiscoSong(const char* name)
{
    return name != nullptr && BeginsWith(name, cDiscoPrefix);
}

EMusicStyle Sprite_Record_X1::GetMusicStyle() const
{
    return MusicStyleOfSong(m_RecordInfo.m_SongFile);
}
