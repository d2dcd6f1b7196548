#include "Foundation/XSystem.h"

#include <cstring>

#include "Foundation/PathUtil.h"

char* XSystem::StripTrailingBlanksAndNonLegalChars(char* text)
{
    StripTrailingBlanks(text);
    char* out = text;
    for (const char* in = text; *in != '\0'; ++in) {
        if (!IsInvalidFileNameChar(*in))
            *out++ = *in;
    }
    *out = '\0';
    return text;
}

bool XSystem::IsInvalidFileNameChar(char c)
{
    return c != '\0' && std::strchr(s_FilterChars, c) != nullptr;
}
