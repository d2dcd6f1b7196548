/*
 * Creates, copies, clears and compares poses, and prepares the expanded frame that holds one. Each
 * state allocates its own sprite list and frees it in the destructor; assignment refills that list
 * and never takes over the other's pointer.
 */
#include "Figure/BallState.h"

#include <cstring>

#include "Graphics/XSprite.h"

BallState::BallState() : BallStateKey{}, m_StackedSprites(new BallStateSprites)
{
    Clear();
    // Clear leaves 0 here, so a new state must set its -1 afterwards.
    m_ExtraSpriteBall = -1;
    m_ExtraSprite = nullptr;
}

// The list must exist before the assignment, which copies into it.
BallState::BallState(const BallState& other) : BallStateKey{}, m_StackedSprites(new BallStateSprites)
{
    *this = other;
}

BallState& BallState::operator=(const BallState& other)
{
    if (&other == this)
        return *this;
    static_cast<BallStateKey&>(*this) = other;
    m_Clip = other.m_Clip;
    m_ClipDepth = other.m_ClipDepth;
    m_ClipRect = other.m_ClipRect;
    m_DepthReference = other.m_DepthReference;
    m_Bounds = other.m_Bounds;
    m_DepthMinimum = other.m_DepthMinimum;
    m_DepthMaximum = other.m_DepthMaximum;
    m_DepthRange = other.m_DepthRange;
    m_Valid = other.m_Valid;
    m_ReferenceRotation = other.m_ReferenceRotation;
    m_ExtraSpriteBall = other.m_ExtraSpriteBall;
    m_ExtraSprite = other.m_ExtraSprite;
    m_StackedSprites->CopyFrom(*other.m_StackedSprites);
    return *this;
}

BallState::~BallState()
{
    delete m_StackedSprites;
}

BallState& BallState::Clear()
{
    static_cast<BallStateKey&>(*this) = BallStateKey{};
    m_AnchorBall = -2;
    m_StackedSprites->Empty();
    m_Clip = false;
    m_ClipDepth = 0;
    m_ClipRect = XRect();
    m_DepthReference = 0;
    m_Bounds = XRect();
    m_DepthMinimum = 0;
    m_DepthMaximum = 0;
    m_DepthRange = 0;
    m_Valid = false;
    m_ReferenceRotation = RotateParams{};
    m_ExtraSpriteBall = 0;
    m_ExtraSprite = nullptr;
    return *this;
}

bool BallState::AreBallStatesEqual(const BallState& other) const
{
    // The key has no padding, so stray bytes cannot make equal keys differ.
    return std::memcmp(&GetKey(), &other.GetKey(), sizeof(BallStateKey)) == 0;
}

BallFrameEx::BallFrameEx(int32_t ballCapacity) : m_Bounds{}, m_Flags(0), m_Radii{}, m_Balls(ballCapacity)
{
    // The state's constructor leaves frame 0, which could pass for a real frame; -1 marks it as
    // not computed.
    m_State.m_Frame = -1;
    m_State.m_Valid = false;
    m_Balls.SetSize(ballCapacity);
}
