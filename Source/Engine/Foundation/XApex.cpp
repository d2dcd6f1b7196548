/*
 * Records an engine error in shared static state, then throws the bare code, so a catcher reads
 * the parameter texts from XApex until a later raise replaces them.
 */
#include "Foundation/XApex.h"

#include <cstdio>

#include "Foundation/PathUtil.h"
#include "Sound/CDxSound.h"

ErrorType XApex::theirError = eErrNone;
ErrorType XApex::lastClearedError = eErrNone;
char XApex::theirErrorParamString1[XApex::cParamStringSize] = "<<NULL>>";
char XApex::theirErrorParamString2[XApex::cParamStringSize] = "<<NULL>>";

void XApex::ClearError()
{
    // A second call in a row stores eErrNone here and loses the earlier code.
    lastClearedError = theirError;
    theirError = eErrNone;
}

void RaiseEngineError(ErrorType code, const char* param1, const char* param2,
    std::source_location where)
{
    if (param1 != nullptr)
        SafeStringCopy(XApex::theirErrorParamString1, param1, XApex::cParamStringSize);
    if (param2 != nullptr)
        SafeStringCopy(XApex::theirErrorParamString2, param2, XApex::cParamStringSize);
    XApex::theirError = code;
    CDxSound::dsprintf("%s(%d) : Fuzlo Exception %d thrown", where.file_name(),
        static_cast<int>(where.line()), static_cast<int>(code));
    throw code;
}

void RaiseEngineErrorNumber(ErrorType code, long number, std::source_location where)
{
    // A 64-bit long takes at most 20 characters plus the terminator, so 32 bytes suffice.
    char text[32];
    std::snprintf(text, sizeof text, "%ld", number);
    RaiseEngineError(code, text, nullptr, where);
}
