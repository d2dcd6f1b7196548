#pragma once
// The places of the world. Every area is a host of interactive objects (its
// primary base, with XSmartObject as a virtual base through it): a room of
// the house, or one of the world's own areas ("Limbo", full screen, screen
// saver, playpen). An area answers where its floor is and what lies on it,
// keeps the main window within its limits while it is current, and does the
// work of entering and leaving it.
//
// THE ORDER OF THE VIRTUAL OPERATIONS BELOW IS AN INTERFACE: add-on room
// modules derive from Area (through DownloadArea) and override these slots
// by position. Host's thirteen come first; then Area's, from InitArea to
// HandleWindozMessage. Never reorder, insert or remove one; new operations
// go after HandleWindozMessage (DownloadArea and Area_Transitory append
// their own there).
//
// Building an area: construct it with its play-area flag (true for rooms
// in which the game is played), then InitArea (or, for a room module,
// DoInitDownload): the subclass's RealInitArea names the area and calls
// Area::RealInitArea, which registers it with the world manager.

#include <cstdint>

#include "Foundation/CShlGlobals.h"
#include "Foundation/LoadInfo.h"
#include "Foundation/XTRect.h"
#include "Foundation/XTSmartPtr.h"
#include "Foundation/zqvector.h"
#include "Graphics/XRegion.h"
#include "Objects/Host.h"
#include "Platform/Handles.h"
#include "Script/ScriptWorld.h"
#include "World/WindowFrameAndSill.h"

class Ledge;
class PetSprite;
class Sprite_Dirt;
class Sprite_Hole;
class Sprite_Lair;
class XLibraryList;
class ZuraSprite;

// The surface-type byte of a surface map cell (the map defines its values).
enum ESurface : uint8_t;

// The class of a surface, from a room's table of surface types: 0, 1 and 2
// are the classes rooms give footsteps, holes and dirt by; 3 is none.
enum ESurfaceAdj : int32_t {
    eSurfaceAdj0 = 0,
    eSurfaceAdj1 = 1,
    eSurfaceAdj2 = 2,
    eSurfaceAdjNone = 3,
};

// The index of one of an area's adjacency regions, 0 to 32; the game
// knows them by number only.
enum EAreaAdj : int32_t {
    eAreaAdjFirst = 0,
    eAreaAdjLast = 32,
};
constexpr int32_t cAreaAdjCount = 33;

// An area's saved window placement, stored as one binary value of 20
// bytes: the rectangle in screen coordinates (left, top, right, bottom, 32
// bits each, little-endian), the minimised and maximised flags (any byte
// but 0 counts as set), and two reserved bytes written as held and ignored
// on reading.
struct AreaLocationData {
    static constexpr uint32_t cStoredSize = 20;

    XRect rect;
    uint8_t minimized = 0;
    uint8_t maximized = 0;
    uint8_t reserved[2] = {0, 0};

    // A placement is valid when it has a width and a height.
    bool IsValid() const { return rect.left < rect.right && rect.top < rect.bottom; }
    // The stored bytes, field by field.
    void ToBytes(uint8_t (&bytes)[cStoredSize]) const;
    // The rectangle and flags from stored bytes; the reserved bytes kept.
    void FromBytes(const uint8_t (&bytes)[cStoredSize]);
};
static_assert(sizeof(AreaLocationData) == 20, "an area placement is stored as 20 bytes");

class Area : public Host {
public:
    static constexpr int cAreaNameSize = cLoadInfoNameSize;
    // The size the window-size slots start from: a part an area leaves
    // alone keeps this value.
    static constexpr int32_t cUnsetWindowSize = 2147483647;

    // An area of the given kind (a play area or not); nameless and not in
    // the world until InitArea. The default is a play area.
    explicit Area(const bool& isGamePlayingArea = true);
    ~Area() override;
    // Areas are never copied: their ledges are owned.
    Area(const Area&) = delete;
    Area& operator=(const Area&) = delete;

    // ---- virtual operations, after Host's, in interface order ----

    // Calls RealInitArea.
    virtual void InitArea();
    // Whether the point lies over the state frame of a two-state
    // decoration of the area.
    virtual bool point_is_over_transitional_background_sprite(const XPoint& point) const;
    virtual bool GetIsNeeded() const { return true; }
    virtual bool GetIsIndoor() const { return true; }
    virtual bool get_is_game_playing_area() const { return m_IsGamePlayingArea; }
    virtual void correct_prop_offsets() {}
    // Whether the area draws the playpen wallpaper as its background.
    virtual bool UsesBackground() const { return false; }
    virtual void LoadBackground();
    // Region `which`; an index outside 0..32 gives an empty region.
    virtual const XRegion& GetAdjRegion(EAreaAdj which) const;
    // Rooms fill their adjacency regions here.
    virtual void SetAdjRegion() {}
    // Appends the area's ledges in its order; the list is not cleared.
    virtual void GetLedgeList(zqvector<XTSmartPtr<Ledge*>>& out, bool, bool all) const;
    // The area's ledges in its order, as GetLedgeList lists them with `all`,
    // read in place (room physics looks through them for every object in
    // flight on every pass).
    const zqvector<Ledge*>& GetLedges() const { return m_Ledges; }
    // Appends the ledges that are tables or couches.
    virtual void GetTableCouchList(zqvector<XTSmartPtr<Ledge*>>& out) const;
    virtual const zqvector<Sprite_Lair*>& GetLairList() const { return m_Lairs; }
    // Debug frames of the adjacency regions and of the ledges.
    virtual void SeeAdjRegion();
    virtual void SeeAllLedges();

    // ---- surfaces ----
    // A plain area has no surface map. Its floor answers are the defaults
    // (0, class 3); the horizon, bounce and surface class can be set, for
    // tests and the demo rooms.

    virtual ESurface GetSurfaceAt(const XPoint& point) const;
    virtual ESurfaceAdj GetSurfaceAdjAt(const XPoint& point) const;
    // The y of the room's floor horizon at a point, in window coordinates.
    virtual int GetHorizonAt(const XPoint& point) const;
    // The lowest (largest y) floor horizon over the columns.
    virtual int GetLowestHorizonAt(int left, int right) const;
    virtual int GetSmoothHorizonAt(const XPoint& point) const;
    virtual int GetTheWallAt(const XPoint& point) const;
    // The bounciness of the surface under a point at a speed.
    virtual double GetBounceyAt(const XPoint& point, double speed) const;
    // A footfall at the point: the walker is a dog, the kind of footfall,
    // whether the walker's diaper status is 1, whether it leaves no prints.
    // The plain area plays nothing.
    virtual void PlayFootstep(const XPoint& point, bool isDog, EFoot kind, bool diaper, bool noPrints);
    virtual Sprite_Hole* MakeHoleHere(const XPoint&) { return nullptr; }
    virtual Sprite_Dirt* MakeDirtHere(const XPoint&) { return nullptr; }

    // Whether the go-to menu is enabled while this area is current.
    virtual bool GetFuzloMenuEnabled() const { return true; }
    // Shows the current main window and brings it to the front.
    virtual void ShowMyWindow();
    virtual int GetLoveMood() const { return m_LoveMood; }
    virtual bool GetHasCockroaches() const { return false; }
    virtual bool GetHasMice() const { return false; }
    virtual bool GetHasClimbableWalls() const { return false; }
    // The room's playable rectangle: the shell rectangle widened by 200 to
    // the left, right and bottom and by 300 upward (empty before the shell
    // settings exist), or the one set for tests.
    virtual void GetWorldBoundary(XRect& out) const;
    virtual bool PatchDownloadedScripts(PetSprite*, const char*, bool) { return false; }
    // One frame of physics for an object lying directly in the area: room
    // physics here, flat physics in the full-screen and screen-saver areas.
    virtual void DoPhysics(ZuraSprite* zura) const;

    // Host's update pass, then the banner strip kept in the current area
    // while the player wants tips, in "Limbo" while not, then the lairs
    // told when the mouse-hole cover option changed.
    void RunUpdate() override;
    // After a change of display: a window shown normally, whose placement
    // `location` says neither minimised nor maximised, is given its own
    // placement again, which fits it to the new screen.
    virtual void AdjustNormalOrigin(const AreaLocationData& location);
    // Each area applies its own saved placement.
    virtual void AdjustNormalOrigin() = 0;
    // The client area became width x height; may move the shell's area
    // origin.
    virtual void AdjustClipping(int32_t width, int32_t height);
    // Each area names itself and then calls Area::RealInitArea, which
    // registers the area with the world manager and makes it a fully open
    // host.
    virtual void RealInitArea() = 0;
    // Whether the toy chest, the button bar, the font bar and the carried
    // characters follow into this area.
    virtual bool GetMoveCase() const { return true; }
    virtual bool GetMoveBBar_X1() const { return true; }
    virtual bool get_move_font_bar() const { return true; }
    virtual bool GetMoveChrz() const { return true; }
    // Whether entering the area shows the main window (ShowMyWindow): once
    // start-up has shown it.
    virtual bool GetShowWind() const;
    virtual void MoveMyWindow(bool) {}
    // Puts the mice of the world into the area's lairs.
    virtual void MoveMice();
    // Reads the saved placement `key` into `location`; returns it. With
    // nothing stored (or a value of another size) the caller's rectangle is
    // centred on the work area and both flags cleared; a stored rectangle is
    // held to the minimum and maximum sizes from its left and top edges and
    // centred when a corner lies outside the work area (always ending
    // inside it when it fits).
    virtual AreaLocationData& LoadAreaLoc(const char* key, AreaLocationData& location);
    // Records a position change of the main window, while this area is
    // current, into `location`: the rectangle (within the maximum size)
    // only while the window was and stays normal, then the minimised and
    // maximised flags. Nothing changes while s_WMWinPosNoUpdate is set, but
    // the message still counts as handled.
    virtual bool RealCheckForWindowChanges(AreaLocationData& location, plat::WindowHandle window, uint32_t message,
                                           uintptr_t wParam, intptr_t lParam);
    // The shell mode while this area is current.
    virtual EShlMode GetShlMode() const { return eShlModeWindow; }
    // The window-size limits of the main window while the area is current
    // (in and out: each part is only ever lowered or set).
    virtual void GetMinWindowSize(int32_t& width, int32_t& height) const;
    virtual void GetMaxWindowSize(int32_t& width, int32_t& height) const;
    // Where a maximised window of width x height goes in the work area.
    virtual void AdjustMaximizedOrigin(int32_t& x, int32_t& y, int32_t width, int32_t height) const;
    // 560 by 440.
    virtual void GetMinWindowSizeAbsolute(int32_t& width, int32_t& height) const;
    // Entering and leaving (the world manager's transitions).
    virtual void GoToArea();
    virtual void ExitArea();
    virtual void RealGoToArea();
    virtual void RealExitArea();
    // Carrying characters from the area being left into the next one.
    virtual void HideChrz();
    virtual void MoveChrz();
    // Rooms make and delete their decorations here.
    virtual void InitTempZura() {}
    virtual void KillTempZura() {}
    // The area's icon for the go-to menu, a new bitmap the caller owns:
    // "\Art\Sprites\Area\Icon_<name>.bmp" with every character of the name
    // that is not a letter or digit made "_" (at most cIconNameSize - 1 of
    // them), its transparent index shown as cIconBackgroundIndex. Null when
    // there is no such file; a damaged one raises error 8.
    virtual plat::BitmapHandle LoadAreaIcon(const char* name);
    // The palette index an icon's transparent pixels become.
    static constexpr int cIconBackgroundIndex = 231;
    static constexpr unsigned cIconNameSize = 256;
    // The icon picture at the path (a file, or a resource of the library
    // list, which may be null) as a new bitmap in the game palette; null
    // when there is none, error 8 for a damaged one.
    static plat::BitmapHandle LoadIconFile(const char* path, const XLibraryList* list);
    // Offers a window message to the area; non-zero when it was handled,
    // with the answer in result.
    virtual int HandleWindozMessage(plat::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                                    intptr_t& result);

    // ---- non-virtual members ----

    const char* GetAreaName() const { return m_LoadInfo.itsName; }
    // Copies the name into the area's name field, cut to its 255
    // characters (with a trace line when cut); returns the stored name.
    const char* SetAreaName(const char* name);
    int GetForegroundZ() const { return m_ForegroundZ; }
    // The room's fixture sprite, the one piece of furniture a baby's depth
    // may be tied to (the nursery's crib, whatever a room module sets);
    // null when the room has none.
    ZuraSprite* GetFixtureSprite() const;
    void SetFixtureSprite(ZuraSprite* sprite);
    int GetBackgroundZ() const { return m_BackgroundZ; }
    // The sizes the window-size slots give, each part starting at
    // cUnsetWindowSize.
    XSize GetMinWindowXSize() const;
    XSize GetMaxWindowXSize() const;
    XSize GetMinWindowXSizeAbsolute() const;
    // While set, window-position changes do not update an area's saved
    // placement (the shell is placing its windows). Returns the value.
    // Copies into s_bird_list every installed toy record named "<...> Bird"
    // (longer than five characters, its first " Bird" at its end). Once, at
    // world start-up.
    static void generate_bird_list();
    static bool SetWMNoUpdate(bool noUpdate) { return s_WMWinPosNoUpdate = noUpdate; }
    // The filter in front of RealCheckForWindowChanges: only a position
    // change of the main window, and only while this area is current.
    bool CheckForWindowChanges(AreaLocationData& location, plat::WindowHandle window, uint32_t message,
                               uintptr_t wParam, intptr_t lParam);

    // The ground under a height y of the window at depth z, and the depth
    // of the ground at y2 seen from y, by the room's perspective between its
    // foreground and background depths.
    int YProjectionToGround(int y, int z) const;
    int ZProjectionToGround(int y, int y2) const;

    const zqvector<WindowFrameAndSill>& GetWindowFrames() const { return m_WindowFrames; }
    zqvector<WindowFrameAndSill>& GetWindowFrames() { return m_WindowFrames; }

    // ---- settable answers, for tests and the demo rooms ----

    void SetHorizon(int y) { m_Horizon = y; }
    void SetBouncey(double bouncey) { m_Bouncey = bouncey; }
    void SetSurfaceAdj(ESurfaceAdj adj) { m_SurfaceAdj = adj; }
    void SetWorldBoundary(const XRect& bounds);
    // The area owns the ledge from now on; ledges keep the order added.
    Ledge* AddLedge(Ledge* ledge);
    // The same for a table or couch (a list of its own).
    Ledge* AddTableCouch(Ledge* ledge);
    // The area owns the lair from now on.
    Sprite_Lair* AddLair(Sprite_Lair* lair);
    // Forgets a lair deleted elsewhere (a lair is also an object of the
    // world, which deletes its objects at the end before the areas).
    void ForgetLair(const Sprite_Lair* lair);

    // Makes `window` the window the game draws into (the shell settings'
    // current main window). When the screen port is open (inside a frame)
    // it is closed first and opened again on the new window.
    static void SetDrawingWindow(plat::WindowHandle window);
    // The window rules the rooms and the playpen share, each area with its
    // own placement: the main window placed at `location` (hidden when
    // `show` is false; a minimised window is left alone), and shown
    // maximised, minimised with `minimizedCommand`, or normal by its flags,
    // then in front.
    static void PlaceMainWindowAt(const AreaLocationData& location, bool show);
    static void ShowMainWindowBy(const AreaLocationData& location, int minimizedCommand);
    // Saves `location` under `key` as the 20-byte value, never as minimised,
    // when it is valid.
    static void SaveAreaLoc(const char* key, const AreaLocationData& location);
    // The work area the shell settings keep (the platform's when they have
    // none yet), and a window size capped at it alone (the transitory areas
    // and the playpen have no 1024 by 768 cap).
    static XRect WorkRect();
    static void CapAtWorkArea(int32_t& width, int32_t& height);

    static bool s_WMWinPosNoUpdate;
    // Characters carried from the area being left into the next one, and
    // icon sprites; both emptied by MoveChrz.
    static zqvector<XTSmartPtr<ZuraSprite*>> s_ChrzList;
    static zqvector<XTSmartPtr<ZuraSprite*>> s_IconList;
    // The installed birds' catalogue records, for room modules.
    static zqvector_unsafe<LoadInfo> s_bird_list;

protected:
    // Deletes the ledges and tables given by AddLedge and AddTableCouch; a
    // room that makes its own deletes them itself.
    void DeleteAddedLedges();

    zqvector<WindowFrameAndSill> m_WindowFrames;
    XPoint m_RoomOffset;
    LoadInfo m_LoadInfo;
    zqvector<Ledge*> m_Ledges;
    zqvector<Ledge*> m_TableCouches;
    zqvector<XRegion> m_AdjRegions;  // cAreaAdjCount of them
    int32_t m_LoveMood = 0;
    int32_t m_ForegroundZ = 100;
    int32_t m_BackgroundZ = 500;
    zqvector<Sprite_Lair*> m_Lairs;
    bool m_HolesCovered = false;
    bool m_IsGamePlayingArea = true;
    // Those of m_Ledges and m_TableCouches that AddLedge and AddTableCouch
    // gave the area (its own to delete).
    zqvector<Ledge*> m_AddedLedges;

private:
    // A position change of the main window while this area is current.
    bool IsOwnWindowPositionChange(plat::WindowHandle window, uint32_t message) const;
    // The two steps of RunUpdate after the contents' update.
    void MoveBannerByOption();
    void FixLairsCovered();
    // One sprite's share of leaving: steam, surplus bubbles, sound, the
    // characters that may not stay, figure toys' tuggers.
    static void LeaveSprite(ZuraSprite& zura, int32_t& bubbles);

    int m_Horizon = 0;
    double m_Bouncey = 0.0;
    ESurfaceAdj m_SurfaceAdj = eSurfaceAdjNone;
    bool m_HasWorldBoundary = false;
    XRect m_WorldBoundary;
    XTSmartPtr<ZuraSprite*> m_FixtureSprite;
};
