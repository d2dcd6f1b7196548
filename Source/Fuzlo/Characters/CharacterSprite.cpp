/*
 * Small pieces of the character base: releasing the partner, turning frame counts into game
 * seconds, and easing a tilted or rolled pose back to level.
 */
#include "Characters/CharacterSprite.h"

#include "Figure/XOrbel.h"
#include "Foundation/FuzloMath.h"
#include "Characters/BehaviorTypes.h"
#include "Sound/CDxSound.h"
#include "Speech/VoiceRec.h"
#include "World/Oberon.h"

XTSmartPtr<CharacterSprite*> CharacterSprite::s_DistanceSortReference;

CharacterSprite::~CharacterSprite()
{
    m_Partner = nullptr;
}

int CharacterSprite::GetSecondsSinceFrame(int32_t frame)
{
    // Widened to 64 bits before subtracting, so distant frames cannot overflow; 27 elapsed frames
    // give 1, a frame 20 ahead gives -1.
    const int64_t frames = static_cast<int64_t>(CurrentFrameTick()) - frame;
    // Integer division truncates toward zero both ways.
    return static_cast<int>(frames / cFramesPerSecond);
}

bool CharacterSprite::IsMicOn()
{
    // Without a recogniser the microphone counts as off.
    return VoiceRec::s_Self != nullptr && VoiceRec::s_Self->m_IsMicOn;
}

const XOrbelDataBase* CharacterSprite::GetAnimationData() const
{
    return GetOrbel();
}

void CharacterSprite::LevelTiltedPose()
{
    BallState& pose = GetCurBallState();
    // Both axes are read before the swing is dropped, and only one that is off level gets
    // realigned.
    const bool tilted = pose.GetTilt() != 0;
    const bool rolled = pose.GetRoll() != 0;
    if (!tilted && !rolled)
        return;
    CDxSound::dsprintf("###NOTE:  Doing extra special tilt/roll reset");
    SetSwingSprite(nullptr);
    if (tilted) {
        Fudger& tilt = GetFudger(FudgerType::tilt);
        tilt.SetupAlign(0);
        tilt.AlignOverStepsGo(5);
    }
    if (rolled) {
        Fudger& roll = GetFudger(FudgerType::roll);
        roll.SetupAlign(0);
        roll.AlignOverStepsGo(5);
    }
}
