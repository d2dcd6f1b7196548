#pragma once
// The kitchen's doors and the middle window. Each door is a two-state
// decoration (0 shut, 1 open) whose picture belongs to the container behind
// it, so the door itself draws nothing. A click on its handle side opens it;
// an open one shuts only from its edges, so a click on its shelves reaches
// the container. On a stage at most 950 pixels wide the freezer, the fridge
// and the left cabinet would not fit open: they shut at once and take no
// clicks. The freezer and fridge doors carry the rectangle in which a letter
// magnet sticks to them while they are shut.
//
// Compiled into the program and into the kitchen's room module.

#include "Foundation/XTRect.h"
#include "World/Sprite_Bi_State_Zura.h"
#include "World/Sprite_Window.h"

class SpriteContainer;

namespace kitchendoors {

constexpr int32_t cNarrowWidth = 950;
constexpr int cClickCountdown = 10;

// Not grabbed, nothing held, no click taken yet, clickable, a new press.
bool ClickGuard(const Sprite_Bi_State_Zura& door);
// The stage is at most 950 pixels wide.
bool NarrowStage();
// Opens (true) or shuts the door by a click: state, the state change
// claimed, door and container redrawn, its sound, the click counter.
void Switch(Sprite_Bi_State_Zura& door, SpriteContainer* container, bool open);
// On a narrow stage an open door shuts with its sound (no click taken);
// true on a narrow stage.
bool ShutWhenNarrow(Sprite_Bi_State_Zura& door, SpriteContainer* container);

} // namespace kitchendoors

class Kitchen_Freezer : public Sprite_Bi_State_Zura {
public:
    Kitchen_Freezer();
    ~Kitchen_Freezer() override;

    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass) override;
    void RunClicks() override;

    const XRect& GetMagnetRect() const { return m_MagnetRect; }
    void UpdateMagnetRect();

    XRect m_MagnetRect;
};

class Kitchen_Fridge : public Sprite_Bi_State_Zura {
public:
    Kitchen_Fridge();
    ~Kitchen_Fridge() override;

    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass) override;
    void RunClicks() override;

    const XRect& GetMagnetRect() const { return m_MagnetRect; }
    void UpdateMagnetRect();

    XRect m_MagnetRect;
};

class Kitchen_Left_Cabinet : public Sprite_Bi_State_Zura {
public:
    Kitchen_Left_Cabinet();
    ~Kitchen_Left_Cabinet() override;

    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass) override;
    void RunClicks() override;
};

class Kitchen_Middle_Cabinet : public Sprite_Bi_State_Zura {
public:
    Kitchen_Middle_Cabinet();
    ~Kitchen_Middle_Cabinet() override;

    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass) override;
    void RunClicks() override;
};

// The right cabinet's door, in front of the food closet. Its dirty marks
// redraw the kitchen's other doors first.
class Area_Right_Cabinet : public Sprite_Bi_State_Zura {
public:
    Area_Right_Cabinet();
    ~Area_Right_Cabinet() override;

    const XRect& SetDirty(const XRect& rect, bool full) override;
    bool SetDirty(bool full) override;
    using Sprite_Bi_State_Zura::SetDirty;
    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass) override;
    void RunClicks() override;

private:
    // The kitchen's redraw when the door lies in a kitchen room; a room of
    // that name of another class gets no call.
    void KitchenRedraw() const;
};

// The middle window opens and shuts only from the left two thirds of its
// picture; its right third takes no click.
class Sprite_Kitchen_Middle_Right_Window : public Sprite_Window {
public:
    Sprite_Kitchen_Middle_Right_Window(const char* name, StateCallback callback, void* data, bool animated,
        bool clickable, bool saveState);
    ~Sprite_Kitchen_Middle_Right_Window() override;

    void RunClicks() override;
};
