#pragma once
// The class of rooms made by room modules (and of the rooms built in code): an area (a play area) whose
// sounds, event banners and surface map come from its module. The floor
// queries answer from the room's surface map; a room without one answers
// as a plain area.

#include <cstdint>

#include "Foundation/LoadInfo.h"
#include "Objects/Banner.h"
#include "Sound/XSound.h"
#include "World/Area.h"

class SurfaceMap;
class XLibraryList;

class DownloadArea : public Area, public XSound, public BannerAble {
public:
    static constexpr int cBackgroundPathSize = 260;
    static constexpr int cSurfaceTableSize = 16;

    DownloadArea();
    ~DownloadArea() override;

    // ---- Area's slots ----

    // A room module's room is set up by DoInitDownload.
    void InitArea() override {}
    // Loads the room's sound list, event banners and surface map from its
    // module, then the common set-up.
    void RealInitArea() override;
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

    // Plays entry `index` of the room's sound list; the second only while
    // ambient sounds are on.
    virtual void PlaySoundIndex(int index);
    virtual void PlaySoundIndexMaybe(int index);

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

    // The module's word (string 1002) that names the room's files, at most
    // size - 1 characters; "" without a module or without the string.
    char* GetArtWord(char* buffer, unsigned size) const;
    const char* GetBackgroundPath() const { return m_BackgroundPath; }

protected:
    char m_BackgroundPath[cBackgroundPathSize] = {};
    SurfaceMap* m_SurfaceMap = nullptr; // owned
    int32_t m_SurfaceTable[cSurfaceTableSize] = {0, 1, 2, 0, 0, 0, 5, 0, 0, 0, 0, 1, 3, 0, 0, 0};
    int32_t m_ButterflyTimer = 0;
};
