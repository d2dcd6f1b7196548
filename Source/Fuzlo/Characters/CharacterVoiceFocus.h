#pragma once
// Which character the player's voice is aimed at. Stand-in until the
// characters' voice focus is built: it counts its calls so the game frame's
// use of it can be checked.

#include <cstdint>

class CharacterVoiceFocus {
public:
    // Once per game frame, before the area transitions.
    void Update() { ++m_Updates; }
    // When the game module ends.
    void Clear() { ++m_Clears; }

    int32_t m_Updates = 0;
    int32_t m_Clears = 0;
};

inline CharacterVoiceFocus g_CharacterVoiceFocus;
