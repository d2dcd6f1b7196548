#pragma once

// System-wide helpers that belong to no object. All members are static.
class XSystem {
public:
    // Characters a file name cannot hold: \ / : * ? < > | and the double quote.
    static constexpr char s_FilterChars[] = "\\/:*?<>|\"";

    // Strips the trailing spaces, then removes every filter character from the
    // text, closing the gaps. Returns the text.
    static char* StripTrailingBlanksAndNonLegalChars(char* text);

    // Whether c is one of the filter characters. The terminating zero is not.
    static bool IsInvalidFileNameChar(char c);
};
