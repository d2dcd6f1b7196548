#pragma once
// The shell settings: the program folder, the module handles, the display
// facts and the shell's rectangles, the engines, the user's options and the
// start-up progress gauge. One instance, g_ShlGlobals, made by NewGlobals
// together with the screen-saver settings (g_SSvGlobals) and the dialog
// settings (g_DlgGlobals).

#include <cstdint>
#include <string>

#include "Foundation/PathUtil.h"
#include "Foundation/XTRect.h"
#include "Foundation/XTSmartPtr.h"
#include "Foundation/zqvector.h"
#include "Platform/Handles.h"

class CharacterSprite;
class CDEngine;
class DirectMusicEngine;
class BabyPhotos;
class CharacterSprite;
class MMouseDriver;
class CSSvGlobals;
class CDlgGlobals;
class Sprite_PCan;
class XSprite;

namespace plat {
struct Rect;
}

// Thrown (as this value) by the start-up gauge when the player touches the
// keyboard or mouse while the program starts as the screen saver; the
// application's start-up catches it and quits quietly.
enum ESSEarlyAbortError : int32_t {
    eSSEarlyAbort = 0
};

// The mode of the current area.
enum EShlMode : int32_t {
    eShlModeNone = 0,
    eShlModeWindow = 1,       // an ordinary window area
    eShlModeFullScreen = 2,
    eShlModeScreenSaver = 3,
    eShlModeOther = 4
};

// Room a version text needs (see MakeVersionString).
constexpr int cMaxVersionString = 64;
// The program's version word (kind, major, minor, revision, build nibbles
// as MakeVersionString reads them).
constexpr uint32_t cProgramVersion = 0x11000000;

// Number of frames kept in the mouse history (entry 0 is the current frame).
constexpr int cMouseHistory = 10;

class CShlGlobals {
public:
    explicit CShlGlobals(plat::ModuleHandle instance);
    ~CShlGlobals();

    CShlGlobals(const CShlGlobals&) = delete;
    CShlGlobals& operator=(const CShlGlobals&) = delete;

    // ---- loading and saving the settings (CShlGlobalsLoad.cpp) ----

    // The version text, the wallpaper name, and the program's folder and
    // file written to the store: what the screen saver needs too.
    void LoadGlobalsNeededForSSV();
    // Start-up: loads every stored setting, the resource and sound modules,
    // the add-on catalogues and the adopted babies, and creates the engines.
    void LoadGlobals();
    // Writes the settings back; the user's options only once started.
    void SaveGlobals();
    // Stores the session identifiers of up to three babies out in the world
    // (not dependent, not behind the pet door) as "Pets in Playpen".
    void SavePetsLeftOut();
    // Loads the resource module (error 6 with its path when missing) and
    // the sound modules that exist.
    void LoadResourcesAndInitMode();

    // Loads a module (path relative to the program folder) as code or as
    // data only, counting a step of the start-up gauge. Null when it cannot
    // be loaded; a code module without "GetDLLVersion" is released and error
    // 10 is raised with the path. The two numbers are not used.
    static plat::ModuleHandle LoadAndCheckLibrary(const char* path, bool asDataFile, long unused1, long unused2);

    // Unless exactly one of the three search-order switches is set, falls
    // back to "Search Default"; then sets the files-first flag from
    // "Search Files First".
    void UpdateSearchOrder();

    // The full path of a path relative to the program folder, written into
    // buffer (cMaxPath bytes) or, when buffer is null, into one static buffer
    // that the next such call overwrites. Full paths are returned unchanged:
    // drive paths ("C:..."), network paths ("\\...") and native absolute
    // paths ("/...", the form of the program folder itself); ".x" becomes folder + "x";
    // "\x" becomes folder + "\x"; anything else folder + "\" + path. The
    // folder is "." while no shell settings exist. A result too long for the
    // buffer is cut at cMaxPath - 1 characters.
    static char* MakeFullPath(const char* path, char* buffer = nullptr);

    // The version text of a version word (bits 28-31 release kind, 24-27
    // major, 16-23 minor, 8-15 revision, 0-7 build): "major.minor.revision"
    // and, for a release kind other than 0, a suffix with the build number
    // (and the program's build date and time for kinds 1 to 3). buffer must
    // hold cMaxVersionString bytes. Returns buffer.
    static char* MakeVersionString(char* buffer, uint32_t version);

    // The shell rectangle becomes the given one moved to the origin.
    // Returns the shell rectangle.
    const XRect& SetShlRect(const XRect& rect);
    const XRect& SetShlRect(const plat::Rect& rect);
    // Reads the platform's work area again; returns it.
    const XRect& SetWorkspaceRect();
    const XRect& GetShlRect() const { return m_shlRect; }
    const XRect& GetWorkspaceRect() const { return m_workspaceRect; }

    // The popup menu owned by the shell settings. Each of the first two
    // destroys the current one first. LoadPopupMenu leaves no menu when the
    // resource cannot be loaded.
    plat::MenuHandle NewPopupMenu();
    plat::MenuHandle LoadPopupMenu(int menuId);
    plat::MenuHandle GetPopupMenu() const { return m_hPopupMenu; }

    CDEngine* get_cd_engine() const { return m_pCDEngine; }
    DirectMusicEngine* get_direct_music_engine() const { return m_pDirectMusicEngine; }
    // Tests: makes the music engine as the end of LoadGlobals does.
    void ConstructMusicEngineForTesting();
    BabyPhotos* get_baby_photo_engine() const { return m_pBabyPhotoEngine; }
    // Tests: makes the photo engine as the end of LoadGlobals does.
    void ConstructBabyPhotoEngineForTesting();

    // The start-up progress gauge. Begin reads the expected number of steps
    // ("Num Inits", 506 when none is stored); Update counts one step and
    // moves the splash screen's bar (and, in screen-saver mode, throws
    // ESSEarlyAbortError on player input); End stores the count as the next
    // start's expectation.
    void BeginInitGasGuage();
    void UpdateInitGasGuage();
    void EndInitGasGuage();

    // Fields. Those written or read by other subsystems are public for them.
    bool m_unnamed0 = false;

    // Developer switches, loaded read-only at start.
    bool m_debugToMono = false;          // "Debug To Mono"
    bool m_fastRender = false;           // "Fast Render"
    bool m_veryFastRender = false;       // "Very Fast Render"
    bool m_keypressDebugStuff = false;   // "Keypress Debug Stuff"
    bool m_vrecTestData = false;         // "VRec Test Data"
    bool m_profileInfo = false;          // "Profile Info"
    bool m_debugScreenSaver = false;     // "Debug Screen Saver"
    bool m_testExceptions = false;       // "Test Exceptions"
    bool m_hyperMode = false;            // "Hyper Mode"
    bool m_showSliderBrain = false;      // "Show Slider Brain"
    bool m_showGoals = false;            // "Show Goals"
    bool m_showEmotions = false;         // "Show Emotions"
    bool m_showPaletteRamp = false;      // "Show Palette Ramp"
    bool m_longevity = false;            // "Longevity"
    bool m_noPetsInSSV = false;          // "No Pets in SSV"
    bool m_unstoredDebugSwitch = false;  // not stored; cleared at every load
    bool m_noXCursor = false;            // "No XCursor"

    int32_t m_cprintfChannels = 0;       // "Cprintf Channels"

    // True when files are searched before module resources.
    bool m_filesFirst = false;
    bool m_searchFilesFirst = false;     // "Search Files First"
    bool m_searchResourcesFirst = false; // "Search Resources First"
    bool m_searchDefault = true;         // "Search Default"
    bool m_unnamed1 = false;

    bool m_firstTimeRun = true;          // "First Time Run"
    // The settings read at this start had never been saved at an exit (new,
    // deleted or reset since): the rooms may then take back their saved
    // contents' files, which outlive the settings. Set by LoadGlobals only.
    bool m_settingsNewAtStart = false;
    int32_t m_numberConceptions = 0;     // "Number Conceptions"
    uint32_t m_timeFirstLaunched = 0;    // "Time First Launched": seconds since 1970

    bool m_appActive = false;
    bool m_minimized = false;
    bool m_restoredAfterMinimize = false; // restored since the last frame looked
    bool m_inScreenSaver = false;        // the screen-saver area is current
    bool m_started = false;              // the main window has been shown
    bool m_shuttingDown = false;
    bool m_commandLineK = false;         // the "/k" option

    uint32_t m_version = cProgramVersion;

    char m_programFolder[cMaxPath] = {};
    char m_programFile[cMaxPath] = {};
    char m_lastUserName[50] = {};        // "Last User Name Entered"
    // The pending adoption entries, filled by the adoption dialogs and used
    // (then cleared) when babies are taken in or made.
    char m_pendingBabyName[256] = {};
    char m_pendingSecondBabyName[256] = {};
    char m_pendingAdopterName[256] = {};
    bool m_adoptionConfirmed = false;
    bool m_secondBabyPending = false;    // twins: a second baby comes with the first
    bool m_adoptionInProgress = false;

    // The block toy's stacking state.
    int32_t m_blockStackState = 1;
    int32_t m_blockStackValue1 = 0;
    int32_t m_blockStackValue2 = 0;
    bool m_blockStackFlag = false;

    EShlMode m_shlMode = eShlModeWindow;
    // On (not 0): a character locates a toy inside the closed toy chest at
    // the chest; off: at the adoption centre.
    int32_t m_locateShelvedAtChest = 1;

    // The display (no information context: the platform reports the facts
    // directly).
    XRect m_displayRect;                 // 0, 0, width, height
    int32_t m_bitsPerPixel = 0;
    XRect m_workspaceRect;
    XRect m_shlRect;                     // always with its origin at 0, 0

    XPoint m_stageOrigin;                // the stage's place in the main window
    XPoint m_clipOffset;                 // set by rooms that adjust their clipping
    int32_t m_gameValue = 0;
    int32_t m_photoDialogValue = 0;

    MMouseDriver* m_mouseDriver = nullptr;
    // The character the player is dealing with (held, tickled, shown in the
    // photo dialog); null when none. A character that leaves the house
    // hands it to another; it empties itself when the character is deleted.
    XTSmartPtr<CharacterSprite*> m_currentCharacter;

    // Mouse history of the last frames, entry 0 the current frame.
    bool m_leftButtonHistory[cMouseHistory] = {};
    bool m_rightButtonHistory[cMouseHistory] = {};
    bool m_leftDoubleClickHistory[cMouseHistory] = {};
    bool m_rightDoubleClickHistory[cMouseHistory] = {};
    XPoint m_mouseHistory[cMouseHistory];
    // Moves every mouse history one frame back, freeing entry 0 for the
    // frame about to run (which keeps the previous frame's values until set).
    void ShiftMouseHistory()
    {
        for (int i = cMouseHistory - 1; i > 0; --i) {
            m_leftButtonHistory[i] = m_leftButtonHistory[i - 1];
            m_rightButtonHistory[i] = m_rightButtonHistory[i - 1];
            m_leftDoubleClickHistory[i] = m_leftDoubleClickHistory[i - 1];
            m_rightDoubleClickHistory[i] = m_rightDoubleClickHistory[i - 1];
            m_mouseHistory[i] = m_mouseHistory[i - 1];
        }
    }
    // Set to 10 by a click on an object; the cursor sprite lowers it by one
    // a frame down to 0.
    int32_t m_clickCountdown = 0;
    // Set when the cursor sprite is set up; the game module clears it late
    // in its next frame and jump-cuts the pointer to its neutral shape.
    bool m_cursorResetRequested = false;

    uint16_t m_petsInPlaypen[3] = {};    // "Pets in Playpen": session identifiers
    int32_t m_numberTimesRun = 0;        // "Number Times Run"
    uint32_t m_startTime = 0;            // seconds since 1970
    uint32_t m_timeLastLaunched = 0;     // "Time Last Launched"
    bool m_newDay = false;

    // Game frame bookkeeping: frames that ended in an area transition are
    // not counted. The rate arithmetic is unsigned, on a clock unit of
    // 17 ms (taken as a sixtieth of a second).
    int32_t m_frameTick = 0;             // full game frames run so far
    uint32_t m_framesSinceRateCheck = 0; // frames since the last rate measurement
    uint32_t m_nextRateCheckTime = 0;    // clock units (ms / 17) of the next measurement
    uint32_t m_frameRate = 0;            // measured rate, tenths of frames per second
    int32_t m_frameValue4 = 0;
    // The frame tick at which the come-out timer started (the adoption
    // centre restarts it when it makes a candidate).
    int32_t m_comeOutStartTick = 0;
    int32_t m_frameCountdown = 0;

    // Start-up gauge.
    int32_t m_gaugeActive = 0;
    int32_t m_gaugeExpected = 0;
    int32_t m_gaugeCount = 0;

    bool m_autoSavePhotos = false;       // "Auto Save Photos"
    bool m_includeBackgroundInPhotos = false; // "Include Background in Photos"
    bool m_cameraMovieMode = false;      // "Camera Movie Mode"
    int32_t m_maxNumberMovies = 210;     // "Max Number Movies"

    bool m_playSoundEffects = true;      // "Play Sound Effects"
    bool m_playAreaSounds = true;        // "Play Area Sounds"
    bool m_onlySoundInFront = false;     // "Only Sound in Front"
    bool m_coverMouseHole = false;       // "Cover Mouse Hole"
    bool m_wantBannerHelp = true;        // "Want Banner Help"
    bool m_wantDoorLocked = false;       // "Want Door Locked"
    bool m_startInFullscreen = false;    // "Start in Fullscreen"
    bool m_turnOffBubbles = false;       // "Turn off bubbles"

    char m_playpenWallpaper[cMaxPath] = {}; // "Playpen Wallpaper"

    // The building blocks' shared state: the join and stability checks run
    // only while the counter is above 0 (moves between structures lower it
    // for their duration); the speed and heading of a sprite knocking a
    // structure over, set only for that knock; and whether a structure
    // host is drawing its blocks.
    int32_t m_StructureCheckCount = 1;
    double m_KnockSpeed = 0.0;
    double m_KnockAngle = 0.0;
    bool m_DrawingStructure = false;

    // The popup menu a shell request will show after the frame: its point
    // (screen coordinates of the current main window's client area, before
    // the stage offset) and whether it is the owner-drawn scrolling menu.
    XPoint m_popupPoint;
    bool m_popupOwnerDrawn = false;
    // The sprite that asked for the popup menu being shown; it may go away
    // while the menu shows.
    XTSmartPtr<XSprite*> m_popupSprite;
    // The paint can whose colour menu was asked for, until a colour is
    // chosen; null once chosen, or when the can went away meanwhile.
    XTSmartPtr<Sprite_PCan*> m_pendingPaintCan;
    // The paint cans' colour menu (commands 100 to 121), owned.
    plat::MenuHandle m_hPaintCanMenu = nullptr;
    // A menu of the shell is open; a popup menu is showing. While a popup
    // shows, the window ignores mouse buttons and frames record none.
    bool m_menuOpen = false;
    bool m_popupMenuShowing = false;

    plat::ModuleHandle m_hInstance = nullptr;
    // Resource and sound modules, searched by the resource lookup.
    zqvector<plat::ModuleHandle> m_resourceModules;
    zqvector<plat::ModuleHandle> m_soundModules;

    int32_t m_windowClass = 0;
    plat::MenuHandle m_hMainMenu = nullptr;
    plat::CursorHandle m_hCursor = nullptr;

    // The window drawn into: the main window, or the screen saver's window
    // while the screen-saver area owns the screen.
    plat::WindowHandle mHwndCurrent = nullptr;
    plat::WindowHandle m_hMainWindow = nullptr;
    int32_t m_windowValue1 = 0;
    int32_t m_windowValue2 = 0;

    int32_t m_interfaceActive = 0;       // modal dialogs open
    uint8_t m_mouseState = 0;

    char m_versionString[256] = {};
    char m_text4[256] = {};

    // The last change of the system palette came from this program's thread.
    bool m_ownPaletteChange = false;

private:
    // The game objects the settings hold (the mouse driver, the photo
    // engine): made and ended by the game (Shell/CShlGlobalsObjects.cpp).
    void MakeGameObjects();
    void EndGameObjects();

    CDEngine* m_pCDEngine = nullptr;
    DirectMusicEngine* m_pDirectMusicEngine = nullptr;
    BabyPhotos* m_pBabyPhotoEngine = nullptr;

    plat::MenuHandle m_hPopupMenu = nullptr;

    // The folder current at start; empty when none was taken.
    std::string m_startFolder;

    // The cursor position when the gauge was first updated.
    bool m_gaugeCursorTaken = false;
    int32_t m_gaugeCursorX = 0;
    int32_t m_gaugeCursorY = 0;
};

// The three settings objects; null until NewGlobals.
extern CShlGlobals* g_ShlGlobals;
extern CSSvGlobals* g_SSvGlobals;
extern CDlgGlobals* g_DlgGlobals;

// Creates the three settings objects and sets the globals (any that exist
// are deleted first).
void NewGlobals(plat::ModuleHandle instance);

// Deletes the three settings objects (screen saver, shell, dialogs, in this
// order: the shell's engines may still read the dialog settings while they
// go) and nulls the globals. Safe when they do not exist.
void DeleteGlobals();

// Tests: called with each settings object just before DeleteGlobals deletes
// it; null turns it off.
void SetGlobalsDeletionObserverForTesting(void (*observer)(const void* object));
