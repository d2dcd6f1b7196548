#include "World/Sprite_Tri_State_Button.h"

Sprite_Tri_State_Button::Sprite_Tri_State_Button(const char*, Callback callback, void* data,
                                                 Sprite_Bi_State_Zura* linked, bool autoRepeat, int32_t topInset,
                                                 int32_t bottomInset, int32_t leftInset, int32_t rightInset)
    : m_TopInset(topInset), m_BottomInset(bottomInset), m_LeftInset(leftInset), m_RightInset(rightInset),
      m_Callback(callback), m_Linked(linked), m_AutoRepeat(autoRepeat)
{
    m_CallbackData[0] = data;
}
Sprite_Tri_State_Button::~Sprite_Tri_State_Button() = default;
void Sprite_Tri_State_Button::Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) {}
void Sprite_Tri_State_Button::FixRects(bool) {}
void Sprite_Tri_State_Button::Initialize_Button(int16_t, const XLibraryList*, const char*) {}
void Sprite_Tri_State_Button::correct_button_draw_offset(const XPoint&) {}
void Sprite_Tri_State_Button::RunClicks() { ZuraSprite::RunClicks(); }
void Sprite_Tri_State_Button::RunUpdate() { ZuraSprite::RunUpdate(); }
void Sprite_Tri_State_Button::set_callback_data(int, void*) {}
void Sprite_Tri_State_Button::on_normal() {}
void Sprite_Tri_State_Button::on_highlit() {}
void Sprite_Tri_State_Button::on_depressed() {}
bool Sprite_Tri_State_Button::IsButtonActive() const { return true; }
void Sprite_Tri_State_Button::SetButtonState(int32_t) {}
bool Sprite_Tri_State_Button::FrameName(const char*, char*, size_t) const { return false; }
