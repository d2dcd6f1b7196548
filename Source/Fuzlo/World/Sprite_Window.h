#pragma once
// The window of a room: a two-state decoration that opens and shuts when
// clicked. Shut, it draws its own shut picture, the first frame of
// "<name>_State0"; open, the decoration's animation.

#include "World/Sprite_Bi_State_Zura.h"

class Sprite_Window : public Sprite_Bi_State_Zura {
public:
    // Name, state callback and its data, then the animated, clickable and
    // save-state flags; no linked decorations, groups or transitions.
    Sprite_Window(const char* name, StateCallback callback, void* data, bool animated, bool clickable,
                  bool saveState);
    ~Sprite_Window() override;

    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass) override;
};
