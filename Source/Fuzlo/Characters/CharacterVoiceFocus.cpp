/*
 * Stores who is in focus together with the frame at which that began, so that the two queries need
 * only compare pointers, while the regular update measures the age against the global frame
 * counter and clears both fields when it is too great.
 */
#include "Characters/CharacterVoiceFocus.h"

#include "Characters/CharacterSprite.h"
#include "Foundation/CShlGlobals.h"

CharacterVoiceFocus g_CharacterVoiceFocus;

bool CharacterVoiceFocus::operator==(const CharacterVoiceFocus& other) const
{
    return m_character.Get() == other.m_character.Get() && m_frameBegan == other.m_frameBegan;
}

void CharacterVoiceFocus::SetCharacter(CharacterSprite* character)
{
    m_character = character;
    m_frameBegan = g_ShlGlobals->m_frameTick;
}

bool CharacterVoiceFocus::AmITheFocus(CharacterSprite* character) const
{
    return m_character.Get() != nullptr && m_character.Get() == character;
}

// With nobody in focus this is false, as is AmITheFocus, so neither is the negation of the other.
bool CharacterVoiceFocus::IsSomeoneElseTheFocus(CharacterSprite* character) const
{
    return m_character.Get() != nullptr && m_character.Get() != character;
}

void CharacterVoiceFocus::Clear()
{
    m_character = nullptr;
    m_frameBegan = 0;
}

void CharacterVoiceFocus::Update()
{
    if (m_character.Get() == nullptr)
        return;
    // Computed in 64 bits: the frame counter may have wrapped past the
    // frame the focus began at.
    if (static_cast<int64_t>(g_ShlGlobals->m_frameTick) - m_frameBegan > cFocusFrames)
        Clear();
}
