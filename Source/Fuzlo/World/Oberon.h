#pragma once
// The world manager. It owns the areas (the rooms of the house and the
// special areas), knows the current area, the area requested next and the
// area left last, and keeps the list of every interactive object in the
// world. It is the only way an object is put into the world, taken out of
// it or moved between hosts and areas: an object is created, initialised
// (which adds it to the world, in "Limbo") and then moved into its place.
//
// Once per game frame the game module asks RunTransitions whether an area
// change is pending (or the window is minimised) and, when not, runs the
// current area's frame with Run.

#include <cstddef>
#include <cstdint>
#include <deque>

#include "Foundation/XTSmartPtr.h"
#include "Foundation/XTRect.h"
#include "Foundation/zqvector.h"
#include "Objects/ObjectTypes.h"
#include "Objects/SessionID.h"
#include "Platform/Handles.h"

class Area;
class CharacterSprite;
class Host;
class Sprite_BBar_X1;
class ZuraSprite;

class Oberon {
public:
    // All three area pointers null, all three lists empty; g_Case,
    // g_BBar_X1 and g_RecordColorTable null.
    Oberon();
    // Stops and shuts down the music when the shell settings hold a music
    // engine, then frees the lists. The areas themselves are KillOberon's
    // to delete.
    virtual ~Oberon();
    // Takes the world down when the game module ends: the record colour
    // table saved and deleted when there is one; the current area left and
    // its name written to "Oberon's Area" (never "Screen Saver"); every area
    // deleted in list order, "Limbo" first, each entry cleared as it goes,
    // then the list emptied. The once-only sprites die with their hosts and
    // their globals are cleared. Afterwards the world manager is as freshly
    // constructed, so the world can be built again.
    virtual void KillOberon();
    Oberon(const Oberon&) = delete;
    Oberon& operator=(const Oberon&) = delete;

    // Builds the world on a freshly constructed world manager, in this
    // order: "Limbo"; the bird list; the toy-chest kind; the once-only
    // sprites (heart, hands, cursor, banner, g_EmptySprite), each with a new
    // session identifier of 1000 or more; the built-in rooms; the
    // screen-saver, full-screen and playpen areas; the other installed
    // rooms; the go-to menu; the start area from "Oberon's Area"; the button
    // bar; the record colour table; the music engine when there is one.
    // A missing built-in room raises error 6 with its module path.
    void InitOberon();

    // The built-in room modules, in the order start-up makes them.
    static constexpr int cBuiltInRoomCount = 5;
    static const char* const cBuiltInRooms[cBuiltInRoomCount];
    // The room start-up falls back to when "Oberon's Area" names no area.
    static constexpr const char* cStartAreaDefault = "Playroom";

    // The kind of toy chest to build, from the saved "Last Toy Chest Type"
    // (null when absent): that kind when its module is catalogued, else
    // "Frog" when installed, else the first catalogued chest. A saved name
    // that is empty, too long, or holds a path separator, ".." or a control
    // character never forms a module path and falls through. False (and
    // `kind` empty) when no chest is installed.
    static bool ChooseToyChestKind(const char* saved, char* kind, size_t size);

    // ---- the areas ----

    // The first area whose name equals the text exactly (case counts);
    // null when none.
    Area* GetArea(const char* name) const;
    // Registers the area once (by identity). The world owns it from now on.
    Area& AddArea(Area& area);
    // Takes the area's first entry out of the list; the world no longer
    // owns it.
    Area& RemArea(Area& area);
    // An area made from a room module (load type 4). A module that gives no
    // area raises error 6 with the module path.
    Area* NewArea(const char* path);
    // Makes an area for every catalogued room module that has none, in
    // catalogue order; a module that gives nothing is left to the loader's
    // report, one whose room fails while it is made is left out with a
    // warning naming it.
    void LoadArea();
    // NewArea of a built-in room other than the playroom: a module that is
    // there but gives no room is left out with a warning (null); a missing
    // one raises error 6 as NewArea does.
    Area* NewBuiltInRoom(const char* path);

    // True while KillOberon takes the world down: containers that refill
    // themselves when emptied make nothing then.
    bool GetTakingDown() const { return m_TakingDown; }

    // The current area; only while HasHere.
    Area& GetHere() const;
    bool HasHere() const { return m_Here.Get() != nullptr; }
    bool GetHere(const Area& area) const { return m_Here.Get() == &area; }
    bool GetHere(const char* name) const;
    // The requested area; null when none was requested.
    Area* GetMove() const { return m_Move.Get(); }
    // The area left by the last change; null before the first change.
    Area* GetLast() const { return m_Last.Get(); }
    // Asks for a change to the area; RunTransitions carries it out.
    Area* SetHere(Area& area);
    // The same by name; a name no area bears clears the request.
    Area* SetHere(const char* name);
    // Whether the named room is needed by the game.
    bool GetAreaIsNeeded(const char* name) const;
    // Lets the current area load its background when it uses one.
    void LoadBackground();
    // The go-to menu icon of the named area; "Limbo"'s for an unknown name.
    plat::BitmapHandle LoadAreaIcon(const char* name) const;
    // Opens the go-to menu as a popup at the point (client coordinates of
    // the main window).
    void PickArea(XTPoint<int> point);

    const zqvector_safe<XTSmartPtr<Area*>>& GetAreaList() const { return m_AreaList; }
    // Every object of the world, in the order they were added.
    const zqvector<ZuraSprite*>& GetFastList() const { return m_FastList; }
    // What the current frame drew: the current area's direct contents.
    const zqvector<ZuraSprite*>& GetSortList() const { return m_SortList; }
    // The objects of the world list that hear the world's events (the
    // characters and the mice, as they said when added), in its order: an
    // event goes to them without a pass over the whole world.
    const zqvector<ZuraSprite*>& GetEventListeners() const { return m_Listeners; }
    // The session identifiers of the world list's objects.
    SessionIDIndex& GetSessionIDs() { return m_SessionIDs; }

    // ---- the objects of the world ----

    // Marks the object added, moves it into "Limbo" and lists it once.
    ZuraSprite& AddZura(ZuraSprite& sprite);
    // Takes the object out of its host and every entry of it off the list.
    ZuraSprite& RemZura(ZuraSprite& sprite);
    // Out of its old host, into `host` at `slot` (-1 appends), then the z
    // ordinals are renumbered.
    ZuraSprite& MoveZuraToHost(ZuraSprite& sprite, Host& host, int slot);
    // Into the current area. A toy beyond the area's limit still arrives,
    // but marked for deletion and with warning 90.
    ZuraSprite& MoveZuraToHere(ZuraSprite& sprite, int slot);
    ZuraSprite& MoveZuraToArea(ZuraSprite& sprite, const char* name, int slot);
    // The current area is at its toy limit and would refuse this toy: the
    // limit warning shows and the answer is true.
    bool WarnToyLimit(const ZuraSprite& sprite);
    // The toy chest and the button bar follow the player into the current
    // area.
    void MoveCase();
    void MoveBBar_X1();
    // Whether an object of the world bears the item name.
    bool toy_instance_exists(const char* name);
    // Appends the world's babies in world-list order.
    void get_baby_list(zqvector<CharacterSprite*>& out);
    // Debug listing of a host's contents.
    Host& SeeHost(Host& host) const;

    // ---- the world frame ----

    // Carries out a pending area change; true when it did, or (with nothing
    // pending) when the main window is minimised. No frame runs then.
    bool RunTransitions();
    // One frame of the current area; needs a current area.
    void Run();
    // Numbers the current area's objects by their recursive host order.
    void SetZOrdinals();
    // Deletes every object marked for deletion (and the unmarked dependent
    // of a marked pet).
    void FixShouldIBeDeleted();
    // Drops a grab that outlived the mouse buttons.
    void FixUglyZuraUserGrab();
    // Clips every object the current area holds directly into its play
    // rectangle.
    void FixSpritesOffscreen();
    // After the window changed size: the babies and the toys of the current
    // room that the play area (above the banner strip) now cuts are moved
    // wholly into it, a baby sliding after a drop with its slide's landing;
    // the toy chest is placed as `PlaceCaseInView` places it. Babies held,
    // seated or on a furniture place, toys held or hanging and the room's
    // furniture stay put.
    void BringSpritesIntoView();
    // The toy chest, standing in the current room and not held, moved
    // wholly into the play area, to the nearest place off the room's
    // closets (their pictures and shelves) and its furniture places (the
    // feeding chair, the tub, the pillows, the piano); where the window has
    // no such place, beside a closet where it has room, else below it. Run
    // after a resize, on entering a room and when the chest takes its first
    // place.
    void PlaceCaseInView();
    // The world manager's share of the main window's messages; non-zero
    // when handled, the answer then in result.
    int HandleWindozMessage(plat::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                            intptr_t& result);

    // The range of popup-menu commands the world consumes.
    static constexpr uint32_t cFirstConsumedCommand = 3000;
    static constexpr uint32_t cLastConsumedCommand = 3999;
    // The toy count at which a further toy is refused.
    static constexpr int cToyLimit = 50;

private:
    // Deletes every area in list order, clearing each entry as it goes,
    // then empties the list.
    void DeleteAreas();
    // Step 3 of start-up: chooses the chest kind and lets the chest's idle
    // step build it. Without an installed chest the world runs without one.
    void InitToyChest();
    // Step 4 of start-up: the sprites that exist once in the whole game.
    void InitOnceOnlySprites();
    // Step 11 of start-up: the area named by "Oberon's Area", else
    // `playroom`, made current and requested, then entered.
    void InitStartArea(Area* playroom);
    // Clears the globals of the once-only sprites, the button bar and the
    // toy chest once the world is gone.
    static void ClearOnceOnlyGlobals();

    XTSmartPtr<Area*> m_Here;
    bool m_TakingDown = false;
    XTSmartPtr<Area*> m_Move;
    XTSmartPtr<Area*> m_Last;
    zqvector_safe<XTSmartPtr<Area*>> m_AreaList;
    zqvector<ZuraSprite*> m_FastList;
    zqvector<ZuraSprite*> m_SortList;
    zqvector<ZuraSprite*> m_Listeners;
    SessionIDIndex m_SessionIDs;
};

// The world manager.
extern Oberon g_Oberon;

// The button bar; null while there is none.
extern XTSmartPtr<Sprite_BBar_X1*> g_BBar_X1;
// (The record colour table, g_RecordColorTable, is in World/RecordColorTable.h.)

// Tells the world's characters (but `except` and those marked for deletion)
// about an event, in world-list order; for event 11 every mouse forgets
// `about` first. Only the world's event listeners are looked at. Each call is also recorded (the newest cPushedEventLogSize
// of them) for the diagnostics.
void PushEventToAllChrz(EventName event, ZuraSprite* about, ZuraSprite* other, ZuraSprite* except);

struct PushedEvent {
    EventName event;
    ZuraSprite* object;
    ZuraSprite* other;
    ZuraSprite* excluded;
};
constexpr size_t cPushedEventLogSize = 256;
std::deque<PushedEvent>& PushedEventLog();

// An object of no behaviour, for events that need one; null while there is
// no world.
extern ZuraSprite* g_EmptySprite;
