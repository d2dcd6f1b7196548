#pragma once
// The class texts that dialogs show for an item: strings 1100 and 1101 of
// the class's add-on module, from the cache FuzloIcons keeps
// (FuzloIcons.h), or the program's default text when the class brings
// none.

#include "Foundation/mystring.h"
#include "Objects/FuzloIcons.h"

struct LoadInfo;

class FuzloText {
public:
    // The program's string of both default texts.
    static constexpr int cDefaultTextString = 7158;

    static FuzloText& self();

    FuzloText() = default;
    FuzloText(const FuzloText&) = delete;
    FuzloText& operator=(const FuzloText&) = delete;

    // Both default texts from the program's string 7158.
    FuzloText& Init();
    // Nothing: the texts live as long as the singleton.
    void Kill() {}

    // The class text of `type` (0 or 1); the default text of that type when
    // the record has no class data or its class has no such text. Any other
    // type reads as type 0.
    const char* GetText(EFuzloTextType type, const LoadInfo& info) const;
    const char* GetDefaultText(EFuzloTextType type) const { return m_DefaultText[Index(type)]; }

private:
    static int Index(EFuzloTextType type) { return type == 1 ? 1 : 0; }

    mystring m_DefaultText[cFuzloTextTypes];
};
