// The pet demo's room module, made as the tests' fixture rooms are: a room
// module whose room is the starter playroom's picture and floor with two
// mouse holes in its skirting. The room makes its two lairs when its module
// sets it up; each lair's picture ("LairA" open, "LairB" covered) is a film
// strip of the module, drawn where the hole is in the room. The module is
// built for the pet demo's program folder only: the program's room folder
// never holds it.

#include "DemoModuleExports.h"
#include "Objects/SessionID.h"
#include "World/DownloadArea.h"
#include "World/Oberon.h"
#include "World/Sprite_Lair.h"

namespace {

// The two holes' strips, resources of this module.
constexpr const char* cLairRoomStrips[] = {"\\Art\\Sprites\\Lair\\LairWest.flm", "\\Art\\Sprites\\Lair\\LairEast.flm"};

class LairRoom : public DownloadArea {
public:
    void DoInitDownload(const LoadInfo& info, XLibraryList* list) override
    {
        DownloadArea::DoInitDownload(info, list);
        for (const char* strip : cLairRoomStrips) {
            auto* lair = new Sprite_Lair;
            // The room owns the lair once it is made; a strip that does not
            // load leaves no half-made lair behind.
            try {
                lair->InitLair(GetNewSessionID(1000), GetLibraryListForBanner(), strip, XRect());
            } catch (...) {
                delete lair;
                throw;
            }
            AddLair(lair);
            g_Oberon.MoveZuraToHost(*lair, *this, -1);
        }
    }
};

} // namespace

DEMO_MODULE_CATALOGUE_EXPORTS

DEMO_MODULE_EXPORT XDownload* GetSprite(const LoadInfo* info, XLibraryList* list)
{
    if (info->itsLoadType != eLoadType_Area) {
        delete list;
        return nullptr;
    }
    auto* room = new LairRoom;
    try {
        room->InitDownload(*info, list);
    } catch (...) {
        delete room;
        throw;
    }
    return room;
}
