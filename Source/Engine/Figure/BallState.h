#pragma once
// The pose of a figure for one frame (BallState) and the expanded frame the
// renderer computes from it (BallFrameEx).
//
// A state's leading part, BallStateKey, holds every input of the frame
// computation. It is the key of the renderer's frame cache: two states are
// equal exactly when their keys are equal byte for byte. The key therefore
// has no padding (checked below) and every byte of it is always set: the
// one-byte switches are gathered at its end so the 32-bit fields pack
// without gaps.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

#include "Figure/BallFrame.h"
#include "Foundation/XTRect.h"
#include "Foundation/XTSmartPtr.h"
#include "Foundation/zqvector.h"

class XSprite;

// Per-frame species reshaping: leg extensions in the units of the figure
// description's leg extension values; both 0 means no change.
struct BallMods {
    int32_t m_FrontLegExtension;
    int32_t m_HindLegExtension;
};

// Turn of one body part about its pivot ball: yaw (x-z plane), pitch (y-z
// plane) and roll (x-y plane), in 256ths of a turn.
struct BodypartTrackParams {
    int32_t m_Rotation;
    int32_t m_Tilt;
    int32_t m_Cock;
};

// A figure turn: yaw (x-z plane), pitch (y-z plane), roll (x-y plane), then
// a second pitch, the tilt.
struct RotateParams {
    int32_t m_Yaw;
    int32_t m_Pitch;
    int32_t m_Roll;
    int32_t m_Tilt;
};

constexpr int cNumDiffLayers = 5;

// The compared part of a BallState. Scales are in 256ths, angles in 256ths
// of a turn.
struct BallStateKey {
    int32_t m_Frame;
    int32_t m_Step;
    int32_t m_XScale; // added to m_Scale for x
    int32_t m_YScale;
    int32_t m_ZScale;
    int32_t m_Scale; // coordinate c becomes c * (m_Scale + axis scale) >> 8
    BallMods m_Mods;
    int32_t m_BallScale; // size s becomes the radius s * m_BallScale >> 9
    // The figure's turn: rotation (yaw), tilt (pitch), roll, and the after
    // tilt as the fourth angle.
    RotateParams m_Rotation;
    BodypartTrackParams m_HeadTrack;
    BodypartTrackParams m_LeftArmTrack;
    BodypartTrackParams m_RightArmTrack;
    BodypartTrackParams m_TorsoTrack;
    int32_t m_LeftEyelidTilt;
    int32_t m_RightEyelidTilt;
    int32_t m_LeftEyeSizeChange;
    int32_t m_RightEyeSizeChange;
    int32_t m_RightEyelidHeight;
    int32_t m_LeftEyelidHeight;
    int32_t m_EyeEnlargement;
    int32_t m_ChangeCount; // raised to force a new computation
    int32_t m_EyeTargetX;
    int32_t m_EyeTargetY;
    int32_t m_EyeMode; // 0 as in the frame, 1 offset by the target, 2 at the viewer
    int32_t m_BlendFrame;
    int32_t m_BlendPercent; // share of m_Frame; 0: no blending
    int32_t m_BlendOffsetX;
    int32_t m_BlendOffsetY;
    int32_t m_BlendOffsetZ;
    int32_t m_AnchorBall; // negative: keep the top-left corner instead
    RotateParams m_PreRotation; // applied before m_Rotation; skipped when all 0
    int32_t m_LayerFrameA[cNumDiffLayers];
    int32_t m_LayerFrameB[cNumDiffLayers];
    // One-byte switches.
    bool m_AfterTiltFixed; // false: the renderer computes the after tilt
    bool m_LayerNoRotate[cNumDiffLayers];
    uint8_t m_RowOutline;
    uint8_t m_ColumnOutline;
};

// Whether two keys are equal but for the step count, which places no ball:
// such keys have the same balls, radii and bounds.
inline bool SameKeyButStep(const BallStateKey& a, const BallStateKey& b)
{
    constexpr size_t pastStep = offsetof(BallStateKey, m_Step) + sizeof(int32_t);
    static_assert(offsetof(BallStateKey, m_Frame) == 0 && offsetof(BallStateKey, m_Step) == sizeof(int32_t));
    return a.m_Frame == b.m_Frame &&
           std::memcmp(reinterpret_cast<const char*>(&a) + pastStep, reinterpret_cast<const char*>(&b) + pastStep,
               sizeof(BallStateKey) - pastStep) == 0;
}

static_assert(std::has_unique_object_representations_v<BallStateKey>,
    "the frame cache compares keys byte for byte: no padding allowed");
static_assert(std::is_trivially_copyable_v<BallStateKey>);

// A smart pointer that can be aimed at the target of another one without
// naming the target's type: it joins the target's ring next to the other
// pointer. States copy their sprite lists this way, so they need no more
// than a declaration of the sprite class.
template <class S>
class XTStackedSpritePtr : public XTSmartPtr<S*> {
public:
    using XTSmartPtr<S*>::operator=;

    XTStackedSpritePtr() = default;
    XTStackedSpritePtr(const XTStackedSpritePtr& other) : XTSmartPtr<S*>() { AimLike(other); }
    XTStackedSpritePtr& operator=(const XTStackedSpritePtr& other)
    {
        AimLike(other);
        return *this;
    }

    void AimLike(const XTStackedSpritePtr& other)
    {
        if (other.m_Target == this->m_Target)
            return;
        Release();
        this->m_Target = other.m_Target;
        // A pointer with a target is always a member of the target's ring.
        if (this->m_Target != nullptr)
            this->XDLink::AttachTo(const_cast<XTStackedSpritePtr&>(other));
    }

    // Lets go of the target, which is told nothing.
    void Release()
    {
        if (this->IsAttached())
            this->Unlink();
        this->m_Target = nullptr;
    }
};

// The sprites that ride on a figure: one per ball index (growing on
// demand) and one for the whole figure. A state owns its list.
template <class S>
class XTStackedSprites {
public:
    using SpritePtr = XTStackedSpritePtr<S>;

    XTStackedSprites() = default;
    XTStackedSprites(const XTStackedSprites&) = delete;
    XTStackedSprites& operator=(const XTStackedSprites&) = delete;

    // The entry of a ball (0 or more), made empty when the list is shorter.
    SpritePtr& BallSprite(int ball)
    {
        if (ball >= m_Balls.GetSize())
            m_Balls.SetSize(ball + 1);
        return m_Balls[ball];
    }
    // The entry of a ball, or null when the list has none for it.
    const SpritePtr* FindBallSprite(int ball) const
    {
        return ball >= 0 && ball < m_Balls.GetSize() ? &m_Balls[ball] : nullptr;
    }
    SpritePtr& FigureSprite() { return m_Figure; }
    const SpritePtr& FigureSprite() const { return m_Figure; }
    int32_t GetSize() const { return m_Balls.GetSize(); }

    // Same number of entries as the source, each aimed at the same sprite
    // (surplus entries destroyed, missing ones added), and the whole-figure
    // entry aimed at the source's.
    void CopyFrom(const XTStackedSprites& source)
    {
        if (&source == this)
            return;
        m_Balls.SetSize(source.m_Balls.GetSize());
        for (int32_t i = 0; i < m_Balls.GetSize(); ++i)
            m_Balls[i].AimLike(source.m_Balls[i]);
        m_Figure.AimLike(source.m_Figure);
    }

    // Destroys every entry and lets go of the whole-figure sprite.
    void Empty()
    {
        m_Balls.RemoveAll();
        m_Figure.Release();
    }

private:
    zqvector_safe<SpritePtr> m_Balls;
    SpritePtr m_Figure;
};

using BallStateSprites = XTStackedSprites<XSprite>;

class BallState : public BallStateKey {
public:
    BallState();
    BallState(const BallState& other);
    BallState& operator=(const BallState& other);
    ~BallState();

    // Every field 0 except the anchor ball (-2); the sprite list is emptied
    // but kept.
    BallState& Clear();

    // The keys are equal byte for byte.
    bool AreBallStatesEqual(const BallState& other) const;
    static constexpr int32_t _cachedValSize() { return sizeof(BallStateKey); }
    const BallStateKey& GetKey() const { return *this; }
    // The key as a painting reads it: the step count (read only by the
    // whiskers, which are painted every time) set to 0, and a layer that
    // moves nothing (a frame missing, or the same frame to and from) written
    // as no layer, so a breathing track that comes back to its base frame
    // poses as the track at rest.
    BallStateKey GetPaintKey() const
    {
        BallStateKey key = *this;
        key.m_Step = 0;
        for (int k = 0; k < cNumDiffLayers; ++k) {
            if (key.m_LayerFrameA[k] < 0 || key.m_LayerFrameB[k] < 0 || key.m_LayerFrameA[k] == key.m_LayerFrameB[k]) {
                key.m_LayerFrameA[k] = -1;
                key.m_LayerFrameB[k] = -1;
                key.m_LayerNoRotate[k] = false;
            }
        }
        return key;
    }

    BallState& SetForNextFrame()
    {
        ++m_Step;
        return *this;
    }

    int32_t GetRotation() const { return m_Rotation.m_Yaw; }
    int32_t GetTilt() const { return m_Rotation.m_Pitch; }
    int32_t GetRoll() const { return m_Rotation.m_Roll; }
    int32_t GetPreRotation() const { return m_PreRotation.m_Yaw; }
    int32_t GetPreTilt() const { return m_PreRotation.m_Pitch; }
    int32_t GetPreRoll() const { return m_PreRotation.m_Roll; }
    BallState& SetRotation(int32_t value) { m_Rotation.m_Yaw = value; return *this; }
    BallState& SetTilt(int32_t value) { m_Rotation.m_Pitch = value; return *this; }
    BallState& SetRoll(int32_t value) { m_Rotation.m_Roll = value; return *this; }
    BallState& SetPreRotation(int32_t value) { m_PreRotation.m_Yaw = value; return *this; }
    BallState& SetPreTilt(int32_t value) { m_PreRotation.m_Pitch = value; return *this; }
    BallState& SetPreRoll(int32_t value) { m_PreRotation.m_Roll = value; return *this; }

    BallStateSprites& GetStackedSprites() { return *m_StackedSprites; }
    const BallStateSprites& GetStackedSprites() const { return *m_StackedSprites; }

    // ---- not part of the key ----
    bool m_Clip = false;
    int32_t m_ClipDepth = 0;
    XRect m_ClipRect;
    int32_t m_DepthReference = 0;
    XRect m_Bounds; // written by the renderer
    int32_t m_DepthMinimum = 0;
    int32_t m_DepthMaximum = 0;
    int32_t m_DepthRange = 0;
    bool m_Valid = false; // set in the renderer's cached copies only
    RotateParams m_ReferenceRotation{};
    int32_t m_ExtraSpriteBall = -1;
    // Empties itself when the sprite goes, so a figure never calls a
    // deleted sprite.
    XTSmartPtr<XSprite*> m_ExtraSprite;

private:
    BallStateSprites* m_StackedSprites; // owned
};

// A figure's frame after expansion: per-ball positions and rotations and
// on-screen radii, with the state they were computed for.
class BallFrameEx {
public:
    static constexpr int cMaxBalls = 645;

    // Balls sized to n zeroed records; the state's frame is -1 and it is not
    // valid. Header and radii are left for the renderer to set.
    explicit BallFrameEx(int32_t ballCapacity);
    BallFrameEx(const BallFrameEx&) = delete;
    BallFrameEx& operator=(const BallFrameEx&) = delete;

    // Bounds: minimum x, y, z, maximum x, y, z; then the flags word.
    int16_t m_Bounds[6];
    uint16_t m_Flags;
    BallState m_State;
    // The turn the balls were computed with: the state's, its after tilt
    // worked out when the state left that to the renderer.
    RotateParams m_Rotation{};
    // The state's key with what no ball, radius or bound is made from set to
    // 0 (the renderer's cache compares these to find an entry whose balls
    // another state would have).
    BallStateKey m_Geometry{};
    // A digest of the state's key but for its step count (the cache's quick
    // test before it compares the keys).
    uint64_t m_KeyDigest = 0;
    int16_t m_Radii[cMaxBalls];
    zqvector<XPointRot3_16> m_Balls;
    // The balls as they were before the figure's scale and turn (after the
    // difference layers, the blend, the added balls, the projections and the
    // body parts' turns), the key they were made from (the geometry key with
    // the scales, the ball scale, the pre-turn and the eyes' size changes
    // set to 0), and what the scale and turn read of the frame they came
    // from (its facing ball, its size changes): a state of the same key but
    // another turn or scale starts from these. Kept by computed entries only.
    BallStateKey m_UnturnedKey{};
    bool m_HasUnturned = false;
    bool m_HasFacing = false;
    XPointRot3_16 m_Facing{};
    std::vector<std::pair<int32_t, int32_t>> m_SizeChanges;
    zqvector<XPointRot3_16> m_Unturned;
};
