#pragma once
// The class of rooms made by room modules. Stand-in of the world: the sound
// facade with the room's catalogue record; the room itself arrives with the
// world.

#include "Foundation/LoadInfo.h"
#include "Sound/XSound.h"

class DownloadArea : public XSound {
public:
    DownloadArea() = default;
    ~DownloadArea() override;

    // Takes the list over (the base) and copies the room's record.
    void DoInitDownload(const LoadInfo& info, XLibraryList* list) override;

    // The room is needed: flag value 4 of its record.
    bool GetIsNeeded() const { return (m_LoadInfo.itsFlags & cLoadInfoFlag_AreaNeeded) != 0; }

    LoadInfo m_LoadInfo;
};
