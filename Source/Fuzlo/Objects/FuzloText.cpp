/*
 * Looks texts up in the class cache that FuzloIcons fills, with fallbacks that Init must load
 * before the first lookup.
 */
#include "Objects/FuzloText.h"

#include "Foundation/XMemory.h"

FuzloText& FuzloText::self()
{
    static FuzloText s_Self;
    return s_Self;
}

FuzloText& FuzloText::Init()
{
    char text[FuzloIcons::cTextBufferSize];
    GetFuzloString(cDefaultTextString, text, sizeof text);
    for (mystring& t : m_DefaultText)
        t = text;
    return *this;
}

const char* FuzloText::GetText(EFuzloTextType type, const LoadInfo& info) const
{
    const int i = Index(type);
    if (!FuzloIcons::HasClassData(info))
        return m_DefaultText[i];
    const FuzloClassEntry* entry = FuzloIcons::FindOrMakeEntry(info);
    // Each text falls back alone: a class with only text 1 still gets the default for type 0.
    if (entry != nullptr && entry->m_Text[i].c_str()[0] != '\0')
        return entry->m_Text[i];
    return m_DefaultText[i];
}
