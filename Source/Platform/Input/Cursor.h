#pragma once
// Mouse pointer images and the pointer itself: the system's stock pointers,
// pointers packed as resources of a module, the image shown over the
// program's windows, each window class's pointer, and the pointer position.
//
// Cursor handles are shared and live until the program ends: loading the
// same system pointer or the same module resource again gives the same
// handle, and no handle is ever freed (a module resource's image is copied
// when it is loaded, so the handle outlives the module).
//
// Cursor image format (the bytes of a Cursor resource, rt::Cursor), all
// integers little-endian:
//     0   4  signature "CCUR"
//     4   2  format version, 1
//     6   2  width, 1..kMaxCursorSide
//     8   2  height, 1..kMaxCursorSide
//    10   2  hot-spot x, 0..width-1
//    12   2  hot-spot y, 0..height-1
//    14   2  reserved, 0
//    16      width x height pixels, rows top-down, 4 bytes each: red,
//            green, blue, alpha (0 fully transparent, 255 opaque)
// The resource must be exactly that long. tools/cursorgen writes it.
//
// Main thread only.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Handles.h"

namespace plat {

// The stock pointers of the system.
namespace idc {
constexpr int Arrow = 32512;
constexpr int Wait = 32514;
constexpr int SizeNWSE = 32642;
constexpr int SizeNESW = 32643;
constexpr int SizeWE = 32644;
constexpr int SizeNS = 32645;
} // namespace idc

constexpr int kMaxCursorSide = 256;
constexpr size_t kCursorHeaderSize = 16;

// A decoded cursor image.
struct CursorImage {
    int32_t width = 0;
    int32_t height = 0;
    int32_t hotX = 0;
    int32_t hotY = 0;
    std::vector<uint8_t> rgba;   // width * height * 4 bytes, rows top-down
};

// Decodes the bytes of a cursor resource. False (with the reason in
// `error`) for anything that is not exactly one image in the format above.
bool ParseCursorImage(const void* data, size_t size, CursorImage& image, std::string& error);

// What a cursor handle stands for.
struct CursorFacts {
    int systemId = 0;             // idc::..., or 0 for an image
    ModuleHandle module = nullptr; // the module the image came from
    int resourceId = 0;           // its resource number
    const CursorImage* image = nullptr; // null for a system pointer
};

// A stock pointer of the system (idc::...); null for any other id.
CursorHandle LoadSystemCursor(int id);

// The module's Cursor resource with the given number; null when the module
// lacks it or it is not a valid cursor image.
CursorHandle LoadModuleCursor(ModuleHandle module, int id);

// The facts of a handle; false for a handle that is not a cursor.
bool GetCursorFacts(CursorHandle cursor, CursorFacts& facts);

// Shows the cursor over the program's windows and answers the one shown
// before (null: none set yet). A null cursor hides the image.
CursorHandle SetCurrentCursor(CursorHandle cursor);
CursorHandle CurrentCursor();

// The pointer each window of a window's class shows; answers the previous
// one (null at first). The class is named by one of its windows; nothing
// happens for a null window.
CursorHandle SetWindowClassCursor(WindowHandle window, CursorHandle cursor);
CursorHandle GetWindowClassCursor(WindowHandle window);

// The pointer position in screen coordinates; setting it moves the pointer
// (false when the display refuses to move it).
void GetPointerPosition(int32_t& x, int32_t& y);
bool SetPointerPosition(int32_t x, int32_t y);

// Frees the pointer from any confinement to a rectangle or window.
void ReleasePointerClip();

} // namespace plat
