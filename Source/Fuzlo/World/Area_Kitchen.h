#pragma once
// Stand-in of the kitchen room class: a room module's room with the kitchen's
// extra operation, which the kitchen food closet calls before it redraws
// itself, and cockroaches allowed. The kitchen package's room builds on it.

#include "World/DownloadArea.h"

class Area_Kitchen : public DownloadArea {
public:
    Area_Kitchen() = default;
    ~Area_Kitchen() override;

    bool GetHasCockroaches() const override { return true; }

    // ---- added after DownloadArea's slots ----

    // Redraws the kitchen's doors and their containers; here it only counts
    // its calls.
    virtual void AwfulSetDirtyHack() { ++m_DirtyHackCalls; }

    int GetDirtyHackCalls() const { return m_DirtyHackCalls; }

private:
    int m_DirtyHackCalls = 0;
};
