#pragma once
// The world manager. Stand-in of the world: the areas, the current and the
// requested area with the transition between them, the offer of window
// messages to the current area, the list of every object of the world
// (owned here), moving objects between hosts, the frame's passes over the
// current room and the deletion of marked objects after the frame.

#include <cstdint>
#include <deque>

#include "Foundation/XTSmartPtr.h"
#include "Foundation/zqvector.h"
#include "Objects/ObjectTypes.h"
#include "Platform/Handles.h"

class Area;
class Host;
class ZuraSprite;

class Oberon {
public:
    Oberon();
    // Leaves the current area, deletes every object of the world, then
    // every area.
    ~Oberon();
    Oberon(const Oberon&) = delete;
    Oberon& operator=(const Oberon&) = delete;

    // Makes the cursor sprite (g_CursorSprite) and sets it up with a new
    // session identifier of 1000 or more; the game module keeps it in the
    // current area.
    void InitOberon();
    // Takes ownership of the area.
    void AddArea(Area* area);
    // The area whose name equals the text exactly; null when none.
    Area* GetArea(const char* name) const;

    Area* GetCurrentArea() const { return m_CurrentArea.Get(); }
    Area* GetRequestedArea() const { return m_RequestedArea.Get(); }
    // The area left by the last move; null before the first move.
    Area* GetLastArea() const { return m_LastArea.Get(); }
    // Asks for a move to the area (null: no move); the next frame moves.
    void SetRequestedArea(Area* area);

    // Carries out a requested move: leaves the current area and enters the
    // requested one. True when a move happened; with nothing to do, whether
    // the main window is minimised (no frame runs then either).
    bool RunTransitions();
    // Offers a window message to the areas; non-zero when one handled it,
    // the answer then in result. While there is a current area every area
    // is asked, in the order they were added (an area that is not current
    // may still own a window, as the screen saver's while it ends).
    int HandleWindozMessage(plat::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                            intptr_t& result);
    // Clips every sprite of the current area back inside the area.
    void FixSpritesOffscreen();

    // ---- the objects of the world ----

    // Adds the object to the world's list (once) and marks it added.
    ZuraSprite& AddZura(ZuraSprite& zura);
    // Takes the object out of its host and out of the world's list.
    void RemZura(ZuraSprite& zura);
    // Out of its host (if any) and into `host` at `position` (-1: the
    // host's default), then the current room's z ordinals are renumbered in
    // recursive host order. A null host leaves the object in none.
    ZuraSprite& MoveZuraToHost(ZuraSprite& zura, Host* host, int position);
    // Into the current room.
    ZuraSprite& MoveZuraToHere(ZuraSprite& zura, int position);
    // Numbers the current room's objects front to back by recursive host
    // order (m_ZOrdinal).
    void RenumberZOrdinals();
    // One frame of the current room: its click, always-run and update
    // passes, then its depth sort. Ends the frame's claim on the mouse, and
    // a cursor grab still open while neither button is down.
    void Run();
    // Deletes the objects marked for deletion; run after the frame.
    void DeleteMarkedSprites();

    // Every object of the world. The world owns them: those still listed
    // when the world ends are deleted with it.
    zqvector<ZuraSprite*>& GetAllSprites() { return m_AllSprites; }
    const zqvector<ZuraSprite*>& GetAllSprites() const { return m_AllSprites; }

private:
    zqvector<Area*> m_Areas; // owned
    XTSmartPtr<Area*> m_CurrentArea;
    XTSmartPtr<Area*> m_RequestedArea;
    XTSmartPtr<Area*> m_LastArea;
    zqvector<ZuraSprite*> m_AllSprites;
};

// The world manager; null while there is no world.
extern Oberon* g_Oberon;

// Tells every character of the world except `excluded` about an event with
// the two objects. The characters hear of it at once (an object's
// destruction, event 11, reaches them while it is still in its host).
// Each call is also recorded (the newest cPushedEventLogSize of them).
void PushEventToAllChrz(EventName event, ZuraSprite* object, ZuraSprite* other, ZuraSprite* excluded);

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
