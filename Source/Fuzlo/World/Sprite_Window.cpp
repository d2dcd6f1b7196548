/*
 * Draws a two-state decoration whose shut state is a single still frame: Draw passes the open
 * state on to ZuraSprite and otherwise finds and draws the frame itself.
 */
#include "World/Sprite_Window.h"

#include <cstdio>

#include "Graphics/Filmstrip.h"
#include "Graphics/XDrawPort.h"

namespace {

// The base's integer references: a window moves nothing when it opens.
const int32_t cWindowNoTransition = -1;

} // namespace

Sprite_Window::Sprite_Window(const char* name, StateCallback callback, void* data, bool animated, bool clickable,
                             bool saveState)
    : Sprite_Bi_State_Zura(name, callback, data, nullptr, nullptr, animated, clickable, nullptr, nullptr, nullptr,
                           nullptr, saveState, cWindowNoTransition, cWindowNoTransition, false, false, "", "")
{
}

Sprite_Window::~Sprite_Window() = default;

void Sprite_Window::Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass)
{
    if (GetState() == e_bi_state_zura_non_default) {
        // Calls ZuraSprite by name, passing over the direct base's own drawing.
        ZuraSprite::Draw(clip, spriteRect, port, pass);
        return;
    }
    Filmstrip* strip = GetFilmstrip();
    if (strip == nullptr || port == nullptr)
        return;
    char group[cNameSize + 16];
    // For a window named "attic" this gives "attic_State0"; a strip without that comment draws
    // nothing.
    std::snprintf(group, sizeof group, "%s_State%d", get_name(), 0);
    const int frame = strip->GetCommentIndex(group);
    if (frame < 0)
        return;
    // The caller's rectangle wins; the window's own serves only when none is given.
    const XRect at = spriteRect != nullptr ? *spriteRect : GetDrawRect();
    strip->DrawFilmstripImage(frame, port, &at, clip, cFilmstripTransparentIndex, false);
}
