#pragma once
// Who holds what in the current room, for a pass over many objects.

#include "Foundation/zqvector.h"
#include "Objects/ZuraSprite.h"
#include "World/Area.h"
#include "World/Oberon.h"

// Whether a ChrzMatch listing gives the entry: a character not marked for
// deletion.
inline bool IsListedCharacter(const ZuraSprite* entry)
{
    return entry != nullptr && !entry->GetShouldIBeDeleted() && entry->GetIsChrz();
}

// Calls take(entry) on each character directly in the current room, alive
// and in the room's order, as a ChrzMatch listing of the room gives them,
// until take returns true; that character is returned, or null when none
// did or no room is current. The room's contents are walked in place:
// holder and character look-ups run many times a frame, and a listing made
// for each cost more than the look-up itself.
template <class Take>
ZuraSprite* FindRoomCharacter(Take take)
{
    if (!g_Oberon.HasHere())
        return nullptr;
    const zqvector<ZuraSprite*>& contents = g_Oberon.GetHere().GetHostContents();
    for (int32_t i = 0; i < contents.GetSize(); ++i) {
        ZuraSprite* entry = contents[i];
        if (IsListedCharacter(entry) && take(entry))
            return entry;
    }
    return nullptr;
}

// Calls take(entry) on each object directly in `host`, alive, in the host's
// order: what a listing of the host without nesting gives, for a screen
// cheap enough that a listing would cost more than the screen.
template <class Take>
void ForEachEntryOf(const Host& host, Take take)
{
    const zqvector<ZuraSprite*>& contents = host.GetHostContents();
    for (int32_t i = 0; i < contents.GetSize(); ++i) {
        ZuraSprite* entry = contents[i];
        if (entry != nullptr && !entry->GetShouldIBeDeleted())
            take(entry);
    }
}

// ForEachEntryOf the current room (nothing when no room is current).
template <class Take>
void ForEachRoomEntry(Take take)
{
    if (g_Oberon.HasHere())
        ForEachEntryOf(g_Oberon.GetHere(), take);
}

// Whether CharacterSprite::GetAllToys lists the object (without its
// stricter tests): a toy, not a hole.
bool IsListedToy(const ZuraSprite& entry);

// Calls take(entry) on every character FindRoomCharacter would visit.
template <class Take>
void ForEachRoomCharacter(Take take)
{
    FindRoomCharacter([&take](ZuraSprite* character) {
        take(character);
        return false;
    });
}

// The answers of GetSpriteHoldingThis for any number of objects from one
// listing of the current room's characters, taken when it is made (a pass
// over many toys asks it instead of walking the room once per toy).
class SpriteHolders {
public:
    SpriteHolders();
    ZuraSprite* HolderOf(ZuraSprite* sprite) const;

private:
    zqvector<ZuraSprite*> m_Characters;
};
