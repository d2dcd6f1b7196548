/*
 * Gives buttons and decorations their pictures and keeps those pictures placed. Names are first
 * fitted into fixed fields and then looked up as frame comments, so a name that failed to fit ends
 * as "no frame" instead of a wrong one. Film strips are loaded with errors caught here and turned
 * into null, which callers must test. For placement, the offset between a sprite's draw rectangle
 * and its current frame is worked out once after a move and then added to the bounds of other
 * frames.
 */
#include "World/RoomArt.h"

#include <cstdio>
#include <cstring>

#include "Foundation/CShlGlobals.h"
#include "Foundation/LoadInfo.h"
#include "Foundation/XApex.h"
#include "Foundation/XDownload.h"
#include "Foundation/XLibraryList.h"
#include "Graphics/Filmstrip.h"
#include "Objects/ZuraSprite.h"
#include "Sound/CDxSound.h"

namespace roomart {

XPoint NegatedClipOffset()
{
    // Before the shell globals exist the offset counts as (0, 0). A clip offset of (30, -5) gives
    // (-30, 5).
    const XPoint clip = g_ShlGlobals != nullptr ? g_ShlGlobals->m_clipOffset : XPoint(0, 0);
    return XPoint(-clip.x, -clip.y);
}

void MakeUntouchable(ZuraSprite& sprite)
{
    sprite.SetClipable(false);
    sprite.SetGrabable(false);
    sprite.SetPhotable(false);
    sprite.SetPhysical(false);
    sprite.SetSaveable(false);
    sprite.m_AutoOffset = false;
}

bool CopyName(char* dst, size_t size, const char* src, const char* what)
{
    if (size == 0)
        return false;
    if (src == nullptr)
        src = "";
    const size_t length = std::strlen(src);
    // One character is kept back for the terminator: with a size of 8, a text of 7 is copied
    // whole, and one of 8 keeps 7 and is reported as cut.
    const size_t kept = length < size ? length : size - 1;
    std::memcpy(dst, src, kept);
    dst[kept] = '\0';
    if (kept < length) {
        CDxSound::dsprintf("%s \"%.40s...\" is %zu characters, longer than its field of %zu: cut", what, src, length,
                           size - 1);
        return false;
    }
    return true;
}

bool JoinName(char* dst, size_t size, const char* first, const char* second)
{
    if (size == 0)
        return false;
    if (first == nullptr)
        first = "";
    if (second == nullptr)
        second = "";
    const int n = std::snprintf(dst, size, "%s%s", first, second);
    // snprintf returns the length the whole text needs, without the terminator, so a result equal
    // to the size is already too long.
    if (n < 0 || static_cast<size_t>(n) >= size) {
        CDxSound::dsprintf("frame name \"%.40s...%s\" does not fit %zu characters: no frame", first, second,
                           size - 1);
        // The cut text is wiped, since it could match the comment of another frame; FindFrame
        // answers -1 for the empty name.
        dst[0] = '\0';
        return false;
    }
    return true;
}

int FindFrame(const Filmstrip* strip, const char* name)
{
    if (strip == nullptr || name == nullptr || name[0] == '\0')
        return -1;
    return strip->GetCommentIndex(name);
}

void TakeLibraryCopy(ZuraSprite& sprite, const XLibraryList* list)
{
    // The download base only takes the list over; the object's own record
    // stays as it is.
    sprite.XDownload::DoInitDownload(sprite.GetLoadInfo(), list != nullptr ? list->Clone() : nullptr);
}

Filmstrip* LoadStrip(const XLibraryList* list, const char* path)
{
    if (path == nullptr || path[0] == '\0')
        return nullptr;
    auto* strip = new Filmstrip(list);
    try {
        strip->LoadFilmstrip(path);
        // The pixels are read on first use: read them now, so a damaged
        // pixel file is found here and not in the middle of a frame.
        if (strip->GetNumFrames() > 0 && strip->GetBits(0) != nullptr)
            strip->CloseBits();
    } catch (ErrorType code) {
        XApex::ClearError();
        CDxSound::dsprintf("room art %s not loaded (error %d)", path, static_cast<int>(code));
        // The strip belongs to this function until it is returned, so the failure path must delete
        // it.
        delete strip;
        return nullptr;
    }
    return strip;
}

bool ShowStrip(ZuraSprite& sprite, const char* path, const char* group, const XPoint& point)
{
    // Loading comes first, so a failure leaves the sprite with the film and position it had.
    Filmstrip* film = LoadStrip(sprite.GetLibraryList(), path);
    if (film == nullptr)
        return false;
    sprite.SetFilmstrip(film);
    if (film->GetCommentIndex(group) >= 0)
        film->JumpCut(group);
    // Read after the jump cut, because the bounds must be those of the frame now current.
    sprite.SetDrawRect(film->GetBounds(static_cast<int>(film->GetCurIndex())));
    sprite.SetDrawPoint(point);
    return true;
}

Filmstrip* LoadItemPicture(const LoadInfo& item)
{
    try {
        return XDownload::NewFilm(item.itsDLLName, item.itsItemIndex);
    } catch (ErrorType code) {
        XApex::ClearError();
        CDxSound::dsprintf("no picture from \"%s\" item %d (error %d)", item.itsDLLName, item.itsItemIndex,
            static_cast<int>(code));
        return nullptr;
    }
}

bool CurrentFrameOffset(const ZuraSprite& sprite, XPoint& offset)
{
    const Filmstrip* strip = sprite.GetFilmstrip();
    if (strip == nullptr)
        return false;
    const XRect current = strip->GetBounds(static_cast<int>(strip->GetCurIndex()));
    // With the draw rectangle at (120, 80) and the frame at (20, 30) the offset is (100, 50).
    offset = XPoint(sprite.GetDrawRect().left - current.left, sprite.GetDrawRect().top - current.top);
    return true;
}

bool TakeMovedFrameOffset(ZuraSprite& sprite, bool force, XPoint& offset)
{
    if (!sprite.GetMoved() && !force)
        return false;
    sprite.SetMoved(false);
    return CurrentFrameOffset(sprite, offset);
}

XRect MovedFrameBounds(const Filmstrip& strip, int frame, const XPoint& offset)
{
    // This takes the -1 of FindFrame, so callers can pass its result straight on.
    if (frame < 0)
        return XRect();
    XRect r = strip.GetBounds(frame);
    r.Offset(offset);
    return r;
}

} // namespace roomart
