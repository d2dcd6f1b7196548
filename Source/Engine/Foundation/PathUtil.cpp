#include "Foundation/PathUtil.h"
#include "Platform/System/TextCase.h"

#include <cstring>

bool SameTextIgnoringCase(std::string_view a, std::string_view b)
{
    return plat::SameTextIgnoringCase(a, b);
}

void SafeStringCopy(char* dst, const char* src, size_t n)
{
    if (n == 0)
        return;
    for (size_t i = 0; i < n; ++i) {
        dst[i] = src[i];
        if (src[i] == '\0')
            return;
    }
    dst[n - 1] = '\0';
}

void AppendBounded(char* buffer, size_t size, const char* text)
{
    const size_t used = std::strlen(buffer);
    if (used + 1 < size)
        SafeStringCopy(buffer + used, text, size - used);
}

namespace {

// Cuts the text at the last occurrence of c, if any.
void CutAtLast(char* text, char c)
{
    char* at = std::strrchr(text, c);
    if (at != nullptr)
        *at = '\0';
}

// Copies the text src (which may lie inside dst) to dst.
void MoveText(char* dst, const char* src)
{
    if (dst != src)
        std::memmove(dst, src, std::strlen(src) + 1);
}

} // namespace

char* ReplaceExtension(char* dst, const char* path, const char* newExt)
{
    MoveText(dst, path);
    CutAtLast(dst, '.');
    std::memmove(dst + std::strlen(dst), newExt, std::strlen(newExt) + 1);
    return dst;
}

char* RemoveNewline(char* text)
{
    CutAtLast(text, '\n');
    CutAtLast(text, '\r');
    return text;
}

char* RemoveExtension(char* path)
{
    CutAtLast(path, '.');
    return path;
}

char* GetExtension(char* dst, const char* path)
{
    const char* dot = std::strrchr(path, '.');
    MoveText(dst, dot != nullptr ? dot + 1 : "");
    return dst;
}

char* GetFilenameWOExtension(char* dst, const char* path)
{
    const char* slash = std::strrchr(path, '\\');
    MoveText(dst, slash != nullptr && slash[1] != '\0' ? slash + 1 : path);
    CutAtLast(dst, '.');
    return dst;
}

char* GetFilename(char* dst, const char* path)
{
    const char* slash = std::strrchr(path, '\\');
    MoveText(dst, slash != nullptr ? slash + 1 : path);
    return dst;
}

char* GetPenultimateDirectory(char* dst, const char* path)
{
    // Works on the source text directly, so a path of any length is handled
    // without a scratch copy: the folder name runs from just after the
    // second-last backslash up to the last one.
    const char* end = std::strrchr(path, '\\');
    if (end == nullptr)
        end = path + std::strlen(path);
    const char* begin = end;
    while (begin != path && begin[-1] != '\\')
        --begin;
    size_t len = static_cast<size_t>(end - begin);
    std::memmove(dst, begin, len);
    dst[len] = '\0';
    return dst;
}

char* RemoveFilename(char* path)
{
    char* slash = std::strrchr(path, '\\');
    if (slash != nullptr)
        slash[1] = '\0';
    slash = std::strrchr(path, '/');
    if (slash != nullptr)
        slash[1] = '\0';
    return path;
}

char* StripTrailingBlanks(char* text)
{
    size_t len = std::strlen(text);
    while (len > 0 && text[len - 1] == ' ')
        text[--len] = '\0';
    return text;
}

bool StaysInItsFolder(const char* name)
{
    return std::strpbrk(name, "\\/:") == nullptr && std::strstr(name, "..") == nullptr;
}
