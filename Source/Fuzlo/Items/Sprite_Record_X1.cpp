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
