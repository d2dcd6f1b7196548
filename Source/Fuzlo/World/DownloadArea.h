#pragma once
// The class of rooms made by room modules (and of the rooms built in code): an area (a play area) whose
// sounds, event banners and surface map come from its module. The floor
// queries answer from the room's surface map; a room without one answers
// as a plain area.

#include <cstdint>

#include "Foundation/LoadInfo.h"
#include "Objects/Banner.h"
#include "Sound/CDxSound.h"
#include "Sound/XSound.h"
#include "World/Area.h"

class SurfaceMap;
class XLibraryList;

class DownloadArea : public Area, public XSound, public BannerAble {
public:
    static constexpr int cBackgroundPathSize = 260;
    static constexpr int cSurfaceTableSize = 16;
    // The module's word (string 1002): at most 49 characters.
    static constexpr unsigned cArtWordSize = 50;
    // The settings value every room's window placement is saved under.
    static constexpr char cAreaLocKey[] = "DownloadArea's AreaRect";
    // The sound-list entries of the footsteps: the step, then the second
    // foot.
    static constexpr int cFirstFootstep = 240;
    static constexpr int cNumFootsteps = 15;
    static constexpr int cFirstSecondFootstep = 255;
    static constexpr int cNumSecondFootsteps = 4;
    // The butterflies' module and the client width from which an indoor
    // room with a window lets them in.
    static constexpr char cButterflyModule[] = "\\Resource\\Voda\\Flowers.toy";
    static constexpr int cButterflyKind = 5;
    static constexpr int32_t cButterflyMinWidth = 951;

    DownloadArea();
    ~DownloadArea() override;

    // ---- Area's slots ----

    // A room module's room is set up by DoInitDownload.
    void InitArea() override {}
    // Loads the room's sound list, event banners and surface map from its
    // module, reads the shared placement when no room has it yet, sets the
    // butterfly timer, then the common set-up.
    void RealInitArea() override;
    // The common update, then now and then a butterfly.
    void RunUpdate() override;
    // The surface class of the surface under the point, by the room's table.
    ESurfaceAdj GetSurfaceAdjAt(const XPoint& point) const override;
    // A footstep sound (entries 240 to 254) and, for a second foot, half
    // the time a second one (255 to 258).
    void PlayFootstep(const XPoint& point, bool isDog, EFoot kind, bool second, bool noPrints) override;
    // A hole on dirt, grass or sand (null on other ground), and a clump of
    // dirt named after the ground, each moved into this room.
    Sprite_Hole* MakeHoleHere(const XPoint& point) override;
    Sprite_Dirt* MakeDirtHere(const XPoint& point) override;
    // Shows the main window as the shared placement says (maximised,
    // minimised or normal), then in front.
    void ShowMyWindow() override;
    // Places the main window at the shared placement; hidden when `show`
    // is false. A minimised window is left alone.
    void MoveMyWindow(bool show) override;
    // The play offset for the window's size and the room's contents laid
    // out for it, then the common entry.
    void RealGoToArea() override;
    // Stops every sound of the room, lays its contents out at the art's own
    // coordinates again and the play offset back at (0, 0), then the common
    // leaving.
    void RealExitArea() override;
    // A room taller than the window shows its lower part, where the floor
    // lies, so that the floor stays in view above the banner strip at every
    // window size: the play offset is (0, room height - window height),
    // never below 0. Nothing happens for a minimised window (0 by 0).
    void AdjustClipping(int32_t width, int32_t height) override;
    // Records moves of the main window into the shared placement while this
    // room is current; never reports a message handled.
    int HandleWindozMessage(plat::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                            intptr_t& result) override;
    // The room's picture as the stage's tile port.
    void LoadBackground() override;
    // The room's menu icon from its module; null when it has none.
    plat::BitmapHandle LoadAreaIcon(const char* name) override;
    ESurface GetSurfaceAt(const XPoint& point) const override;
    int GetHorizonAt(const XPoint& point) const override;
    int GetLowestHorizonAt(int left, int right) const override;
    int GetSmoothHorizonAt(const XPoint& point) const override;
    int GetTheWallAt(const XPoint& point) const override;
    double GetBounceyAt(const XPoint& point, double speed) const override;
    // The shared room placement.
    void AdjustNormalOrigin() override;
    using Area::AdjustNormalOrigin;

    // ---- added slots ----

    // Plays entry `index` of the room's sound list with the effects given
    // and answers its handle (empty for an entry the list lacks). The second
    // plays nothing and answers an empty handle while room sounds are off.
    virtual DxSHandle PlaySoundIndex(int index, bool loop, int volume, int pan, int pitch);
    virtual DxSHandle PlaySoundIndexMaybe(int index, bool loop, int volume, int pan, int pitch);

    // ---- XDownload and BannerAble ----

    // Takes the list over, copies the room's record (its name is the area
    // name), builds the background path from the module's word, then
    // RealInitArea.
    void DoInitDownload(const LoadInfo& info, XLibraryList* list) override;
    // The room module's library list.
    const XLibraryList* GetLibraryListForBanner() const override;

    // The room is needed: flag value 4 of its record.
    bool GetIsNeeded() const override { return (m_LoadInfo.itsFlags & cLoadInfoFlag_AreaNeeded) != 0; }
    // The window placement every room shares.
    static const XRect& GetAreaRect() { return s_AreaLoc.rect; }
    const LoadInfo& GetLoadInfo() const { return m_LoadInfo; }
    // The room's surface map; null before RealInitArea, and for a room
    // without a module.
    const SurfaceMap* GetSurfaceMap() const { return m_SurfaceMap; }
    // The room owns the map from now on (rooms built in code, tests).
    void SetSurfaceMap(SurfaceMap* map);

    static AreaLocationData s_AreaLoc;

    // The tallest client area a room's window has, and so the tallest part
    // of a room's picture that shows.
    static constexpr int32_t cRoomPictureHeight = 768;
    // The room's height: its surface map's (which covers its picture), at
    // most cRoomPictureHeight; 0 without a map.
    int32_t GetRoomHeight() const;
    // The play offset of the room shown in a window of this size.
    XPoint PlayOffsetFor(int32_t width, int32_t height) const;
    // The play offset the room's contents are laid out for: (0, 0), the
    // art's own coordinates, while the room is not current, and so in its
    // saved contents.
    const XPoint& GetContentsOffset() const { return m_ContentsOffset; }

    // The module's word (string 1002) that names the room's files, read
    // once by DoInitDownload: at most 49 characters; "" without a module or
    // without the string, and for a word that would leave the room's folder
    // (a separator, ":" or ".."), whose room then finds no files.
    const char* GetArtWord() const { return m_ArtWord; }
    // The butterfly timer (a frame number).
    int32_t GetButterflyTimer() const { return m_ButterflyTimer; }
    void SetButterflyTimer(int32_t frame) { m_ButterflyTimer = frame; }
    const char* GetBackgroundPath() const { return m_BackgroundPath; }

protected:
    // Formats a file path of the room, "\Art\Sprites\Area\<word>\<prefix><word><suffix>";
    // false (nothing to load) without a usable word or when it does not fit.
    bool RoomFilePath(char* path, size_t size, const char* prefix, const char* suffix) const;
    // The butterfly check of RunUpdate.
    void MaybeReleaseButterfly();

    char m_BackgroundPath[cBackgroundPathSize] = {};
    SurfaceMap* m_SurfaceMap = nullptr; // owned
    int32_t m_SurfaceTable[cSurfaceTableSize] = {0, 1, 2, 0, 0, 0, 5, 0, 0, 0, 0, 1, 3, 0, 0, 0};
    int32_t m_ButterflyTimer = 0;

private:
    char m_ArtWord[cArtWordSize] = {};
    // The module's word was refused: the room loads no files.
    bool m_ArtWordRefused = false;
    XPoint m_ContentsOffset;

    // Moves what stays in the room by the change from the play offset its
    // contents are laid out for to `offset`, so that each keeps its place in
    // the room's art.
    void LayContentsOutFor(const XPoint& offset);
};
