#pragma once
// Opaque handles of the platform's objects. Each names an object owned by
// the platform layer; null means none.

namespace plat {

struct ModuleObject;
struct WindowObject;
struct MenuObject;
struct CursorObject;
struct FontObject;
struct BitmapObject;
struct DrawContext;
struct BrushObject;
struct PenObject;
struct PaletteObject;

using ModuleHandle = ModuleObject*;
using WindowHandle = WindowObject*;
using MenuHandle = MenuObject*;
using CursorHandle = CursorObject*;
using FontHandle = FontObject*;
using BitmapHandle = BitmapObject*;
using DcHandle = DrawContext*;
using BrushHandle = BrushObject*;
using PenHandle = PenObject*;
using PaletteHandle = PaletteObject*;

} // namespace plat
