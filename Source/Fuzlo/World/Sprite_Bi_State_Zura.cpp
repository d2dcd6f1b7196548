#include "World/Sprite_Bi_State_Zura.h"

const char* const Sprite_Bi_State_Zura::s_c_sprite_bi_state_zura_state_key = "Area %s's Bi State Zura %s's State";

Sprite_Bi_State_Zura::Sprite_Bi_State_Zura(const char*, StateCallback callback, void* data,
                                           Sprite_Bi_State_Zura* firstLeader, Sprite_Bi_State_Zura* secondLeader,
                                           bool animated, bool clickable, const char*, const char*, const char*,
                                           const char*, bool saveState, const int32_t& transitionX,
                                           const int32_t& transitionY, bool advanceFilm, bool catchesDrops,
                                           const char*, const char*)
    : m_Callback(callback), m_CallbackData(data), m_FirstLeader(firstLeader), m_SecondLeader(secondLeader),
      m_Animated(animated), m_Clickable(clickable), m_SaveState(saveState), m_AdvanceFilm(advanceFilm),
      m_CatchesDrops(catchesDrops), m_TransitionX(transitionX), m_TransitionY(transitionY)
{
}
Sprite_Bi_State_Zura::~Sprite_Bi_State_Zura() = default;
void Sprite_Bi_State_Zura::Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) {}
EDrop Sprite_Bi_State_Zura::GetDropTest(const ZuraSprite&) const { return 0; }
void Sprite_Bi_State_Zura::FixRects(bool) {}
void Sprite_Bi_State_Zura::PlayFoleySound(EFoleySound, EFlavor) {}
void Sprite_Bi_State_Zura::Init(int16_t, const XLibraryList*, const char*, const char*) {}
void Sprite_Bi_State_Zura::correct_draw_offset(const XPoint&) {}
bool Sprite_Bi_State_Zura::causes_non_default_external_sprite_transition() const { return false; }
void Sprite_Bi_State_Zura::RunClicks() { ZuraSprite::RunClicks(); }
void Sprite_Bi_State_Zura::RunUpdate() { ZuraSprite::RunUpdate(); }
void Sprite_Bi_State_Zura::switch_state(e_bi_state_zura_states, e_bi_state_zura_states, StateCallback, void*, bool,
                                        const char*, const char*, const char*, const char*, const char*,
                                        const char*)
{
}
void Sprite_Bi_State_Zura::on_state_changed(bool) {}
void Sprite_Bi_State_Zura::State1Name(char* out, size_t size) const { if (size) out[0] = 0; }
void Sprite_Bi_State_Zura::PushGroups(const char (&)[cNumGroups][cGroupSize]) {}
void Sprite_Bi_State_Zura::MoveStains() {}
