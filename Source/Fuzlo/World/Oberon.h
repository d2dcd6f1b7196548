#pragma once
// The world manager. Stand-in of the world: the areas, the current and the
// requested area with the transition between them, the offer of window
// messages to the current area, and the list of all sprites of the world.

#include <cstdint>

#include "Foundation/XTSmartPtr.h"
#include "Foundation/zqvector.h"
#include "Platform/Handles.h"

class Area;
class ZuraSprite;

class Oberon {
public:
    Oberon();
    // Leaves the current area and deletes every area.
    ~Oberon();
    Oberon(const Oberon&) = delete;
    Oberon& operator=(const Oberon&) = delete;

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

    // Every sprite of the world (not owned here).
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
