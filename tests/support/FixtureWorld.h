#pragma once
// Pieces of the world for tests and demos that build less than the whole
// world: the hand and the empty sprite made as start-up makes them, and the
// fixture room modules installed where start-up looks for the built-in
// rooms.

#include <filesystem>

#include "Objects/CursorSprite.h"
#include "Objects/SessionID.h"
#include "Objects/Sprite_Util.h"
#include "World/Oberon.h"

namespace testsupport {

// g_CursorSprite and g_EmptySprite, each with a new session identifier of
// 1000 or more, in the world; the caller moves the hand where it wants it.
inline void MakeHandAndEmptySprite()
{
    auto* cursor = new CursorSprite;
    g_CursorSprite = cursor;
    cursor->InitCursorSprite(GetNewSessionID(1000));
    auto* empty = new Sprite_Util;
    g_EmptySprite = empty;
    empty->InitUtil(GetNewSessionID(1000), "Empty");
}

#ifdef CUBBIT_FIXTURE_MODULE_DIR
// Copies the fixture room modules into "<program>\Resource\Area" under the
// file names of the five built-in rooms. The catalogues are the caller's to
// reload.
inline void InstallFixtureRooms(const std::filesystem::path& program)
{
    static const char* const rooms[][2] = {
        {"Playroom.env", "Playroom.env"}, {"Garbstow.env", "Garbstow.env"},          {"Attic.env", "Attic.env"},
        {"Nursery.env", "Nursery.env"},   {"FamilyRoom.env", "Family Room.env"},
    };
    const std::filesystem::path addons = std::filesystem::path(CUBBIT_FIXTURE_MODULE_DIR) / "addons";
    const std::filesystem::path dir = program / "Resource" / "Area";
    std::filesystem::create_directories(dir);
    for (const auto& room : rooms)
        std::filesystem::copy_file(addons / room[0], dir / room[1], std::filesystem::copy_options::overwrite_existing);
}
#endif

} // namespace testsupport
