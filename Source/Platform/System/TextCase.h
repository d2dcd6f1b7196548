#pragma once
// Names that ignore case (settings keys, resource names, window classes,
// file names): ASCII letters only fold, so every byte outside A-Z compares
// as itself, whatever the locale.

#include <cstddef>
#include <string>
#include <string_view>

namespace plat {

constexpr char FoldCase(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr bool SameTextIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldCase(a[i]) != FoldCase(b[i]))
            return false;
    return true;
}

// The text with A-Z folded to a-z (a key for maps that ignore case).
inline std::string LowerCase(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = FoldCase(c);
    return out;
}

// Whether text begins with prefix, ignoring case.
constexpr bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && SameTextIgnoringCase(text.substr(0, prefix.size()), prefix);
}

// <0, 0, >0 as a sorts before, with or after b (folded bytes compared as
// unsigned; a prefix sorts first).
constexpr int CompareIgnoringCase(std::string_view a, std::string_view b)
{
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(FoldCase(a[i]));
        const auto y = static_cast<unsigned char>(FoldCase(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace plat
