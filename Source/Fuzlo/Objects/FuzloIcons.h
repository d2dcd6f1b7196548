#pragma once
// The class icons and texts that menus and dialogs show beside an item.
//
// An add-on module may carry a small picture of its class (bitmap 1050) and
// two texts (strings 1100 and 1101). One cache holds an entry per class,
// filled from the class's module the first time the class is asked for and
// kept in that order; a class that brings nothing gets the program's
// defaults. FuzloIcons serves the pictures (and owns every bitmap of the
// cache), FuzloText the texts (FuzloText.h).

#include <cstdint>

#include "Foundation/mystring.h"
#include "Platform/Handles.h"

struct LoadInfo;

// The index of a class text: 0 or 1.
using EFuzloTextType = int32_t;
constexpr int cFuzloTextTypes = 2;

// One class of the cache.
struct FuzloClassEntry {
    int16_t m_ClassID = -1;
    // Owned by FuzloIcons; null when the module has no picture.
    plat::BitmapHandle m_Icon = nullptr;
    // Empty when the module has no such text.
    mystring m_Text[cFuzloTextTypes];
};

class FuzloIcons {
public:
    // Resources of class modules and of the program.
    static constexpr int cClassBitmap = 1050;
    static constexpr int cClassTextBase = 1100;
    static constexpr int cDefaultIconBitmap = 504;
    static constexpr int cMouseIconBitmap = 506;
    // Characters a class text keeps (one less than the buffer).
    static constexpr int cTextBufferSize = 256;

    static FuzloIcons& self();

    FuzloIcons() = default;
    ~FuzloIcons();
    FuzloIcons(const FuzloIcons&) = delete;
    FuzloIcons& operator=(const FuzloIcons&) = delete;

    // Clear, then the default icon (bitmap 504) and the mouse icon (bitmap
    // 506) of the program.
    FuzloIcons& Init();
    // Frees the two default icons.
    FuzloIcons& Clear();
    // Clear, then every cached icon from the last entry to the first, and
    // the cache is emptied. Later requests fill it again; the defaults stay
    // null until the next Init.
    void Kill();

    // The class picture of a catalogue record, or the default icon when the
    // record has no class data or its class has no picture.
    plat::BitmapHandle GetIcon(const LoadInfo& info) const;
    plat::BitmapHandle GetMouseIcon() const { return m_MouseIcon; }
    plat::BitmapHandle GetDefaultIcon() const { return m_DefaultIcon; }

    // Bitmap `id` of the module stretched to the menu check-mark size, in a
    // new bitmap of the same depth that the caller owns. Null (with a debug
    // note) when the module lacks the bitmap or it is not a good picture.
    // The third argument has no effect.
    static plat::BitmapHandle LoadAnIcon(plat::ModuleHandle module, int id, bool);

    // Personalities have no class data, nor has a record whose flags have
    // bit 0x1 set and bits 0x8 and 0x10 clear.
    static bool HasClassData(const LoadInfo& info);

    // The cache entry of the record's class, made on the first request
    // (loading the class module just long enough to read its resources).
    // Null when the class is not in the catalogue. An entry is made whole or
    // not at all, and a class whose module fails is not tried again.
    static const FuzloClassEntry* FindOrMakeEntry(const LoadInfo& info);
    // The cache, in the order classes were first asked for.
    static int32_t GetEntryCount();
    static const FuzloClassEntry& GetEntry(int32_t i);
    // How many times a class module was loaded to fill an entry.
    static int32_t GetModuleLoadCount();

private:
    plat::BitmapHandle m_DefaultIcon = nullptr;
    plat::BitmapHandle m_MouseIcon = nullptr;
};
