/*
 * Keeps one table of cursor objects and hands out their addresses as handles. The two loaders fill
 * the table on first request, a module's image passing through ParseCursorImage first, and later
 * requests find the same object there. GetCursorFacts and SetCurrentCursor look a handle up in the
 * table before using it. Showing an image and everything about the pointer itself goes to the
 * current backend.
 */
#include "Platform/Input/Cursor.h"

#include <map>
#include <memory>
#include <utility>

#include "Platform/Backend.h"
#include "Platform/Files/ByteStream.h"
#include "Platform/Files/Module.h"
#include "Platform/System/TextCase.h"
#include "Platform/WindowSystem/WindowClass.h"

namespace plat {

// For a module cursor, facts.image points at the image member beside it, so the object must keep
// its address once it is handed out. The tables hold it by unique_ptr, which leaves it in place.
struct CursorObject {
    CursorFacts facts;
    CursorImage image;
};

namespace {

struct CursorTable {
    std::map<int, std::unique_ptr<CursorObject>> system;
    std::map<std::pair<ModuleHandle, int>, std::unique_ptr<CursorObject>> images;
    std::map<std::string, CursorHandle> classCursors;   // by lower-case class name
    CursorHandle current = nullptr;
};

CursorTable& CursorTables()
{
    static CursorTable table;
    return table;
}

bool IsSystemId(int id)
{
    switch (id) {
    case idc::Arrow:
    case idc::Wait:
    case idc::SizeNWSE:
    case idc::SizeNESW:
    case idc::SizeWE:
    case idc::SizeNS:
        return true;
    default:
        return false;
    }
}

// Compares addresses only and never reads through the handle, so a pointer that was never a cursor
// can be asked about. The cost is a walk over both maps.
bool IsCursor(CursorHandle cursor)
{
    if (cursor == nullptr)
        return false;
    CursorTable& t = CursorTables();
    for (auto& [id, object] : t.system)
        if (object.get() == cursor)
            return true;
    for (auto& [key, object] : t.images)
        if (object.get() == cursor)
            return true;
    return false;
}

// Folds case so that every spelling of a class name reaches the same entry in classCursors.
std::string ClassKey(WindowHandle window)
{
    std::string name = GetWindowClassName(window);
    for (char& c : name)
        c = FoldCase(c);
    return name;
}

} // namespace

bool ParseCursorImage(const void* data, size_t size, CursorImage& image, std::string& error)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    if (p == nullptr || size < kCursorHeaderSize) {
        error = "cursor image shorter than its header";
        return false;
    }
    ByteReader header(p, kCursorHeaderSize);
    if (header.Chars(4) != "CCUR") {
        error = "not a cursor image (bad signature)";
        return false;
    }
    if (header.U16() != 1) {
        error = "unknown cursor image version";
        return false;
    }
    const int32_t width = header.U16();
    const int32_t height = header.U16();
    const int32_t hotX = header.U16();
    const int32_t hotY = header.U16();
    if (width < 1 || width > kMaxCursorSide || height < 1 || height > kMaxCursorSide) {
        error = "cursor image size out of range";
        return false;
    }
    if (hotX >= width || hotY >= height) {
        error = "cursor hot spot outside the image";
        return false;
    }
    // Both sides are at most 256 here, so the product cannot overflow. A 32 by 32 image has 4096
    // pixel bytes and must be 4112 bytes long in all.
    size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    if (size != kCursorHeaderSize + pixels) {
        error = "cursor image length does not match its size";
        return false;
    }
    // The image is written only after every check has passed, so a failed parse leaves the
    // caller's image as it was.
    image.width = width;
    image.height = height;
    image.hotX = hotX;
    image.hotY = hotY;
    image.rgba.assign(p + kCursorHeaderSize, p + kCursorHeaderSize + pixels);
    return true;
}

CursorHandle LoadSystemCursor(int id)
{
    if (!IsSystemId(id))
        return nullptr;
    // Indexing creates an empty slot, which is why the id is checked first: unknown ids must leave
    // no null entries for later walks.
    auto& slot = CursorTables().system[id];
    if (!slot) {
        slot = std::make_unique<CursorObject>();
        slot->facts.systemId = id;
    }
    return slot.get();
}

CursorHandle LoadModuleCursor(ModuleHandle module, int id)
{
    if (module == nullptr)
        return nullptr;
    CursorTable& t = CursorTables();
    auto found = t.images.find(std::make_pair(module, id));
    if (found != t.images.end())
        return found->second.get();
    // A failed load is not remembered, so the next call for the same number searches and parses
    // again.
    ResourceHandle resource = FindModuleResource(module, ResName::Number(rt::Cursor), ResName::Number(id));
    if (resource == nullptr)
        return nullptr;
    auto object = std::make_unique<CursorObject>();
    std::string error;
    if (!ParseCursorImage(ResourceData(module, resource), ResourceSize(module, resource), object->image, error))
        return nullptr;
    object->facts.module = module;
    object->facts.resourceId = id;
    // Points into the heap object, not the local unique_ptr, so it stays valid when ownership
    // moves into the map below.
    object->facts.image = &object->image;
    CursorHandle handle = object.get();
    t.images[std::make_pair(module, id)] = std::move(object);
    return handle;
}

bool GetCursorFacts(CursorHandle cursor, CursorFacts& facts)
{
    if (!IsCursor(cursor))
        return false;
    facts = cursor->facts;
    return true;
}

CursorHandle SetCurrentCursor(CursorHandle cursor)
{
    // An unknown handle changes nothing and answers the cursor still shown; null passes through,
    // as it hides the image.
    if (cursor != nullptr && !IsCursor(cursor))
        return CursorTables().current;
    CursorHandle previous = CursorTables().current;
    CursorTables().current = cursor;
    CurrentBackend().ShowCursorImage(cursor);
    return previous;
}

CursorHandle CurrentCursor()
{
    return CursorTables().current;
}

CursorHandle SetWindowClassCursor(WindowHandle window, CursorHandle cursor)
{
    if (!IsLiveWindow(window))
        return nullptr;
    CursorHandle& slot = CursorTables().classCursors[ClassKey(window)];
    CursorHandle previous = slot;
    slot = cursor;
    return previous;
}

CursorHandle GetWindowClassCursor(WindowHandle window)
{
    if (!IsLiveWindow(window))
        return nullptr;
    auto& classes = CursorTables().classCursors;
    auto it = classes.find(ClassKey(window));
    // Uses find, not indexing, so asking about a class without a cursor adds no entry.
    return it == classes.end() ? nullptr : it->second;
}

void GetPointerPosition(int32_t& x, int32_t& y)
{
    CurrentBackend().CursorPosition(x, y);
}

bool SetPointerPosition(int32_t x, int32_t y)
{
    return CurrentBackend().WarpPointer(x, y);
}

void ReleasePointerClip()
{
    CurrentBackend().ReleaseNativePointerClip();
}

} // namespace plat
