#pragma once
// The interactive-object class. Only what the stage needs of it exists so
// far: an animated script sprite that answers GetIsZura, and the stage's
// sprite lists hold it. Its catalogue record, film strip and behaviour
// arrive with the interactive objects.

#include "Script/ScriptSprite.h"

class Host;

class ZuraSprite : public ScriptSprite {
public:
    ZuraSprite() = default;
    ~ZuraSprite() override;

    bool GetIsZura() const override { return true; }

    // The sprite keeps its place on the screen when the area's origin moves
    // (a resize of the window).
    virtual bool get_auto_offset() const { return false; }
    // Around such a move.
    virtual void on_pre_auto_offset() {}
    virtual void on_post_auto_offset() {}
    // The window was resized or minimised.
    virtual void on_window_minimized() {}

    // The session identifier (the first field of the sprite's catalogue
    // record); -1 for a sprite without one.
    virtual int16_t GetSessionID() const { return -1; }

    // Flag word bit: the sprite must not save itself (set on every character
    // before the game module is deleted).
    static constexpr uint32_t cFlag_DontSave = 0x200;
    bool GetSaveOkay() const { return (m_Flags & cFlag_DontSave) == 0; }

    uint32_t m_Flags = 0;
    // The host that holds this object; null while it is in none.
    Host* m_InHost = nullptr;
};

// The one cursor sprite; null while there is none. The shell never moves it
// on a resize.
extern ZuraSprite* g_CursorSprite;
