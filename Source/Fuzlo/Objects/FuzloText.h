#pragma once
// The class-text cache. Stand-in of the interactive objects: only the two
// default texts.

class FuzloText {
public:
    // Fills the default texts from the program's strings 7157 and 7158.
    static void Init();
    // Frees the cached class texts (the default texts stay).
    static void Kill() {}

    static constexpr int cTextSize = 256;
    static char s_DefaultText1[cTextSize];
    static char s_DefaultText2[cTextSize];
};
