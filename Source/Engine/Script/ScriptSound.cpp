// The script's sound verbs, the footfalls that cue codes mark, and the
// frame flags that say which paws are lifted.

#include <cstdint>

#include "Figure/XOrbel.h"
#include "Platform/System/Random.h"
#include "Script/ScriptSprite.h"
#include "Script/Stack.h"
#include "Sound/CDxSound.h"
#include "Script/ScriptWorld.h"

namespace {

constexpr int cMaxSoundChoices = 5;

// The next argument of a verb; false when the stack has run out (nothing is
// read then).
bool ReadArg(Stack& stack, int32_t& out)
{
    if (stack.IsStackEmpty())
        return false;
    out = stack.Pop();
    return true;
}

// The universal balls of the paws.
constexpr UBall cLeftHand = 6;
constexpr UBall cRightHand = 7;
constexpr UBall cLeftFoot = 8;
constexpr UBall cRightFoot = 9;

} // namespace

bool ScriptSprite::HandleSoundVerb(int verb, Stack& stack)
{
    using V = ScriptVerb;
    const int index = VerbIndexOfWord(verb);
    if (index < static_cast<int>(V::soundEmptyQueue0) || index > static_cast<int>(V::soundStop0))
        return false;
    const V v = static_cast<V>(index);
    int32_t n = 0;
    switch (v) {
    case V::soundEmptyQueue0:
        XSoundEmptyQueue();
        return true;
    case V::soundStop0:
        // A script cannot stop a sound it started.
        return true;
    case V::soundLoop1:
        if (ReadArg(stack, n))
            m_SoundFX.m_Loop = n != 0;
        return true;
    case V::soundSetPan1:
        if (ReadArg(stack, n))
            m_SoundFX.m_Pan = n;
        return true;
    case V::soundSetPitch1:
    case V::soundSetDefltVocPitch1:
        // Both set the one pitch of every later sound.
        if (ReadArg(stack, n))
            m_SoundFX.m_Pitch = n;
        return true;
    case V::soundSetVolume1:
        if (ReadArg(stack, n))
            m_SoundFX.m_Volume = n;
        return true;
    default:
        break;
    }

    // soundPlay1..5 and soundQueue1..5: keep the indices that are 0 or
    // more; negative ones are placeholders, never chosen.
    const bool play = v >= V::soundPlay1 && v <= V::soundPlay5;
    const int count = play ? index - static_cast<int>(V::soundPlay1) + 1 : index - static_cast<int>(V::soundQueue1) + 1;
    int32_t kept[cMaxSoundChoices];
    int keptCount = 0;
    for (int i = 0; i < count && ReadArg(stack, n); ++i) {
        if (n >= 0)
            kept[keptCount++] = n;
    }
    // A simulated sprite is silent and draws nothing.
    if (keptCount == 0 || IsSaved())
        return true;
    const auto chosen = static_cast<uint32_t>(kept[(plat::NextRandom() >> 2) % keptCount]);
    if (play) {
        // The handle is dropped: the script has no way to stop the sound.
        XSoundPlay(chosen, m_SoundFX, nullptr);
    } else {
        // Refused: no sound queue exists.
        XSoundQueue(chosen, m_SoundFX);
    }
    return true;
}

bool ScriptSprite::GetIfPawIsInAir(EBFF mask)
{
    const int32_t frame = m_NextBallState.m_Frame;
    if (m_Orbel == nullptr || !m_Orbel->IsOKFrameNum(frame))
        return false;
    return (m_Orbel->GetBallFrameFlags(frame) & static_cast<uint32_t>(mask)) != 0;
}

void ScriptSprite::CheckForFootstepCues(uint32_t)
{
    if (!scriptworld::RoomShown())
        return;
    const bool noPrints = !GetShouldIDoFootprints();
    const bool diaper = GetDiaperStatus() == 1;
    const bool dog = GetIsWoofel();
    auto paw = [&](UBall ball, CueType step, EFoot kindIfStomp) {
        const EFoot kind = IsCued(step) ? eFootStep : kindIfStomp;
        scriptworld::PlayFootstep(GetBallPoint(MapFromUBall(ball)), dog, kind, diaper, noPrints);
    };

    if (IsCued(diaperSound))
        paw(cLeftHand, stepHandL, eFootStomp);
    if (IsCued(stepHandL) || IsCued(stompHandL))
        paw(cLeftHand, stepHandL, eFootStomp);
    if (IsCued(stepHandR) || IsCued(stompHandR))
        paw(cRightHand, stepHandR, eFootStomp);
    if (IsCued(stepFootL) || IsCued(stompFootL))
        paw(cLeftFoot, stepFootL, eFootStomp);
    if (IsCued(stepFootR) || IsCued(stompFootR))
        paw(cRightFoot, stepFootR, eFootStomp);
    if (IsCued(land)) {
        // Landing: below the draw point on the rectangle's bottom; the
        // fourth argument carries the no-prints flag.
        const XPoint at(GetDrawPoint().x, GetDrawRect().bottom);
        scriptworld::PlayFootstep(at, dog, eFootLand, noPrints, false);
    }
}
