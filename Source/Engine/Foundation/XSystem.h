#pragma once

#include <cstdint>

#include "Foundation/mystring.h"
#include "Platform/Files/FileStatus.h"

// System-wide helpers that belong to no object. All members are static.
class XSystem {
public:
    // Characters a file name cannot hold: \ / : * ? < > | and the double quote.
    static constexpr char s_FilterChars[] = "\\/:*?<>|\"";

    // What a framed window with caption and menu adds to its client area.
    // The frames are drawn by our own layer, so these are its fixed metrics:
    // a sizing frame of 4 by 4 pixels, a caption of 19 and a menu bar of 19.
    static constexpr int cSizingFrameX = 4;
    static constexpr int cSizingFrameY = 4;
    static constexpr int cCaptionHeight = 19;
    static constexpr int cMenuHeight = 19;

    // Strips the trailing spaces, then removes every filter character from the
    // text, closing the gaps. Returns the text.
    static char* StripTrailingBlanksAndNonLegalChars(char* text);

    // Whether c is one of the filter characters. The terminating zero is not.
    static bool IsInvalidFileNameChar(char c);

    // Fills the record for the path (one trailing backslash is ignored);
    // false when nothing is there or the path is too long to name anything.
    static bool Stat(const char* path, plat::FileStatus& record);
    static bool DoesDirectoryExist(const char* path);
    static bool DoesFileExist(const char* path);

    // Whether the key is down now while the program has the keyboard: keys
    // pressed while another program is in front do not count.
    static bool NonTestingKeyIsPressed(int virtualKey);

    // The part of the path after its last backslash (the whole path when none
    // or nothing follows it), cut at the last occurrence of c unless c is -1.
    static mystring basename(const char* path, int c);

    // Whether the game's compressed sounds can be decoded. On failure the
    // player is warned and chooses: go on without sound effects (true, with
    // the sound switches turned off) or stop to install a decoder (false).
    static bool CheckACMAvail();

    static int GetWindowsX() { return 2 * cSizingFrameX; }
    static int GetWindowsY() { return 2 * cSizingFrameY + cCaptionHeight + cMenuHeight; }

    // The game's code paths for the newer system family are the ones that
    // apply here.
    static bool IsWindowsNT() { return true; }

    // The game's tick: 17 milliseconds of the platform clock (plat::GameTicks,
    // right across the wrap of the 32-bit millisecond reading).
    static uint32_t GetTicks();
};
