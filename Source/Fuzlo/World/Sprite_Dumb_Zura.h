#pragma once
// Room art put into an area as sprites, drawn over the background and, by
// their added depth, behind the player's objects, without behaviour of their
// own: a passive decoration shows one named frame; an animated one starts on
// a given frame, advances its film strip every frame and keeps its rectangle
// on a second, placement frame. Art lives under "\Art\Sprites\Area\".

#include <cstdint>

#include "Foundation/XTRect.h"
#include "Objects/ZuraSprite.h"

class XLibraryList;

class Sprite_Dumb_Zura : public ZuraSprite {
public:
    static constexpr int16_t cClassID = 217;
    static constexpr int cNameSize = 128;

    // The name is also the comment of its frame; a longer one is cut.
    explicit Sprite_Dumb_Zura(const char* name);
    ~Sprite_Dumb_Zura() override;

    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass) override;
    int16_t GetClassID() const override { return cClassID; }
    void FixRects(bool force) override;
    // Loads "\Art\Sprites\Area\<film>" on a copy of `list`, shows the frame
    // named after the decoration and adds it to the world (in "Limbo").
    virtual void Init(int16_t sessionID, const XLibraryList* list, const char* filmName);
    // The named frame's bounds moved by `offset`.
    virtual void correct_draw_offset(const XPoint& offset);

    // Only the base handling: a decoration is never picked up.
    void RunClicks() override;
    void RunUpdate() override;

    const char* get_name() const { return m_Name; }

    char m_Name[cNameSize] = {};
};

class Sprite_Smart_Zura_Prop : public ZuraSprite {
public:
    static constexpr int16_t cClassID = 217;
    static constexpr int cNameSize = 128;
    static constexpr int cFrameNameSize = 64;

    Sprite_Smart_Zura_Prop(const char* name, const char* placementFrame);
    ~Sprite_Smart_Zura_Prop() override;

    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass) override;
    int16_t GetClassID() const override { return cClassID; }
    void FixRects(bool force) override;
    // As the passive decoration's, starting on `startFrame`.
    virtual void Init(int16_t sessionID, const XLibraryList* list, const char* filmName, const char* startFrame);
    // The placement frame's bounds moved by `offset`.
    virtual void correct_draw_offset(const XPoint& offset);

    void RunClicks() override;
    // Advances the film strip every frame: the start frame's group plays
    // round and round, from the frame after the start frame on.
    void RunUpdate() override;

    const char* get_name() const { return m_Name; }
    const char* get_placement_frame() const { return m_PlacementFrame; }

    char m_Name[cNameSize] = {};
    char m_PlacementFrame[cFrameNameSize] = {};
    // The frame Init started on; -1 when the film strip has no such frame
    // (the decoration then stands still).
    int m_StartFrame = -1;
};
