// Streamed strings (the program's own string in its stream form, as saved
// babies and records hold them): read from a stream over the bytes one after
// the other, each used and written back.

#include <sstream>

#include "Foundation/mystring.h"
#include "FuzzHarness.h"

CUBBIT_FUZZ_HARNESS(mystring)
{
    fuzz::SetUpEnvironment();
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    for (int i = 0; i < 8 && in.good(); ++i) {
        fuzz::IgnoringEngineErrors([&] {
            mystring text;
            text.StreamIn(in);
            mystring copy(text);
            copy += "x";
            std::ostringstream out;
            text.StreamOut(out);
        });
    }
}
