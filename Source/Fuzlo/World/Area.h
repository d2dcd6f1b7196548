#pragma once
// The places of the world. Every area is a host of interactive objects (its
// primary base). Stand-in of the world: an area has a name, a shell mode and
// a world boundary (the shell rectangle); the transitory areas take the
// main window over (full screen, screen saver). The rooms themselves, their
// backgrounds, ledges and window placement arrive with the world.

#include <cstdint>

#include "Foundation/CShlGlobals.h"
#include "Foundation/XTRect.h"
#include "Foundation/XTSmartPtr.h"
#include "Foundation/zqvector.h"
#include "Foundation/mystring.h"
#include "Platform/Handles.h"
#include "Objects/Host.h"
#include "Sound/XSound.h"

class Match;
class ZuraSprite;

// The kind of footfall a walker makes.
enum EFoot : int32_t {
    eFootStep = 0,
    eFootStomp = 1,
    eFootLand = 2,
};

// XSmartObject is a virtual base (through Host), as for sprites: the world
// manager and the transitory areas watch areas through smart pointers.
class Ledge;
class Sprite_Hole;
class ZuraSprite;

class Area : public Host, public XSound {
public:
    explicit Area(const char* name);
    ~Area() override;
    Area(const Area&) = delete;
    Area& operator=(const Area&) = delete;

    const char* GetName() const { return m_Name.c_str(); }
    // The name Oberon::GetArea finds the area by.
    const char* GetAreaName() const { return m_Name.c_str(); }
    // The room's playable rectangle: the shell rectangle (empty before the
    // shell settings exist), or the one set for tests.
    void GetWorldBoundary(XRect& out) const;

    // ---- the floor and physics ----
    // Stand-in of the world: a plain area has no surface map, so its floor
    // answers are constants; each can be set, for tests and the demo rooms.

    // One frame of physics for an object lying directly in the area: room
    // physics here, flat physics in the full-screen and screen-saver areas.
    virtual void DoPhysics(ZuraSprite* zura) const;
    // The y of the room's floor horizon at a point; 0 unless set. Rooms
    // and tests override it.
    virtual int GetHorizonAt(const XPoint& point) const;
    // The lowest (largest y) floor horizon over the columns; 0 unless set.
    virtual int GetLowestHorizonAt(int left, int right) const;
    // The bounciness of the surface under a point at a speed; 0 unless set.
    virtual double GetBounceyAt(const XPoint& point, double speed) const;
    // The kind of surface under a point (0 to 3); 0 unless set.
    int GetSurfaceAdjAt(const XPoint& point) const;
    // Appends the area's ledges in its order; the list is not cleared.
    virtual void GetLedgeList(zqvector<XTSmartPtr<Ledge*>>& out, bool, bool all) const;

    void SetHorizon(int y) { m_Horizon = y; }
    void SetBouncey(double bouncey) { m_Bouncey = bouncey; }
    void SetSurfaceAdj(int adj) { m_SurfaceAdj = adj; }
    void SetWorldBoundary(const XRect& bounds);
    // The area owns the ledge from now on; ledges keep the order added.
    Ledge* AddLedge(Ledge* ledge);
    // The shell mode while this area is current.
    virtual EShlMode GetShlMode() const { return eShlModeWindow; }

    // Entering and leaving (the world manager's transitions).
    virtual void RealGoToArea();
    virtual void RealExitArea();
    // Shows the current main window as this area wants it.
    virtual void ShowMyWindow();
    // Whether entering the area shows the main window (ShowMyWindow): once
    // start-up has shown it.
    virtual bool GetShowWind() const;
    // The client area became width x height; may move the shell's area
    // origin.
    virtual void AdjustClipping(int32_t width, int32_t height);
    // Puts the area's origin back after a change of display.
    virtual void AdjustNormalOrigin();
    // Offers a window message to the area; non-zero when it was handled,
    // with the answer in result.
    virtual int HandleWindozMessage(plat::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                                    intptr_t& result);

    // Whether the area shows the playpen wallpaper as its background (none
    // does until the rooms arrive), and loading it again from the setting
    // "Playpen Wallpaper" (nothing to load yet).
    virtual bool UsesBackground() const { return false; }
    virtual void LoadBackground() {}

    // A footfall at the point: the walker is a dog, the kind of footfall,
    // whether the walker's diaper status is 1, whether it leaves no prints.
    // The plain area plays nothing.
    virtual void PlayFootstep(const XPoint& point, bool isDog, EFoot kind, bool diaper, bool noPrints);

    // A room with diggable ground makes a hole object at the point and puts
    // it inside; the plain area has no such ground and makes none.
    virtual Sprite_Hole* MakeHoleHere(const XPoint&) const { return nullptr; }

    // Makes `window` the window the game draws into (the shell settings'
    // current main window). When the screen port is open (inside a frame)
    // it is closed first and opened again on the new window.
    static void SetDrawingWindow(plat::WindowHandle window);

    // While set, window-position changes do not update an area's saved
    // placement (the shell is placing its windows).
    static bool s_WMWinPosNoUpdate;

protected:
    mystring m_Name;
    int m_Horizon = 0;
    double m_Bouncey = 0.0;
    int m_SurfaceAdj = 0;
    bool m_HasWorldBoundary = false;
    XRect m_WorldBoundary;
    zqvector<Ledge*> m_Ledges; // owned
};
