#pragma once
// The character the player's words are meant for: the voice focus. A baby
// that reacts to a recognised word makes itself the focus; while it stands,
// other characters know the words are for somebody else. It lapses on its
// own once more than 140 frames (ten seconds of game time) have passed since
// it began; every renewal restarts the count. One global record holds it.
//
// Main thread only.

#include <cstdint>

#include "Foundation/XTSmartPtr.h"

class CharacterSprite;

class CharacterVoiceFocus {
public:
    // Frames the focus stands after it began; it lapses on the next one.
    static constexpr int32_t cFocusFrames = 140;

    CharacterVoiceFocus() = default;
    CharacterVoiceFocus(const CharacterVoiceFocus& other) = default;
    CharacterVoiceFocus& operator=(const CharacterVoiceFocus& other) = default;
    virtual ~CharacterVoiceFocus() = default;

    // Same character and same frame began.
    bool operator==(const CharacterVoiceFocus& other) const;

    // The character becomes (or stays) the focus; the focus begins now in
    // either case.
    void SetCharacter(CharacterSprite* character);
    CharacterSprite* GetCharacter() const { return m_character.Get(); }
    void SetFrameBegan(int32_t frame) { m_frameBegan = frame; }
    int32_t GetFrameBegan() const { return m_frameBegan; }

    // Somebody is in focus and it is (is not) this character.
    bool AmITheFocus(CharacterSprite* character) const;
    bool IsSomeoneElseTheFocus(CharacterSprite* character) const;

    // Nobody in focus, frame began 0.
    void Clear();
    // Once per game frame, before the world runs: a focus older than
    // cFocusFrames lapses. A deleted character's frame stays until then.
    void Update();

private:
    // Empties itself when the character is deleted.
    XTSmartPtr<CharacterSprite*> m_character;
    int32_t m_frameBegan = 0;
};

extern CharacterVoiceFocus g_CharacterVoiceFocus;
