#include "World/Sprite_Dumb_Zura.h"

Sprite_Dumb_Zura::Sprite_Dumb_Zura(const char*) {}
Sprite_Dumb_Zura::~Sprite_Dumb_Zura() = default;
void Sprite_Dumb_Zura::Draw(const XRect* c, const XRect* r, XDrawPort* p, EStackDraw s) { ZuraSprite::Draw(c, r, p, s); }
void Sprite_Dumb_Zura::FixRects(bool) {}
void Sprite_Dumb_Zura::Init(int16_t, const XLibraryList*, const char*) {}
void Sprite_Dumb_Zura::correct_draw_offset(const XPoint&) {}
void Sprite_Dumb_Zura::RunClicks() { ZuraSprite::RunClicks(); }
void Sprite_Dumb_Zura::RunUpdate() { ZuraSprite::RunUpdate(); }

Sprite_Smart_Zura_Prop::Sprite_Smart_Zura_Prop(const char*, const char*) {}
Sprite_Smart_Zura_Prop::~Sprite_Smart_Zura_Prop() = default;
void Sprite_Smart_Zura_Prop::Draw(const XRect* c, const XRect* r, XDrawPort* p, EStackDraw s) { ZuraSprite::Draw(c, r, p, s); }
void Sprite_Smart_Zura_Prop::FixRects(bool) {}
void Sprite_Smart_Zura_Prop::Init(int16_t, const XLibraryList*, const char*, const char*) {}
void Sprite_Smart_Zura_Prop::correct_draw_offset(const XPoint&) {}
void Sprite_Smart_Zura_Prop::RunClicks() { ZuraSprite::RunClicks(); }
void Sprite_Smart_Zura_Prop::RunUpdate() { ZuraSprite::RunUpdate(); }
