#pragma once
// What a figure's balls are: its species, its ball counts, the body area of
// every ball, the key balls with special roles and the eye balls. The figure
// description (Linez) derives from it, so every description answers these
// questions about its own balls.

#include <cstdint>
#include <iosfwd>

class LinezCache;
class XSkeleton;

enum ESpecies : int32_t {
    eSpecies_None = 0,
    eSpecies_Cat = 1,
    eSpecies_Dog = 2,
    eSpecies_Baby = 3,
};

// Body area of a ball, 0 (none) to 20.
enum EBodyArea : int32_t {
    eBodyArea_None = 0,
    eBodyArea_Body = 1,
    eBodyArea_RightLeg = 2,
    eBodyArea_LeftLeg = 3,
    eBodyArea_RightHand = 4,
    eBodyArea_LeftHand = 5,
    eBodyArea_RightFoot = 6,
    eBodyArea_LeftFoot = 7,
    eBodyArea_Head = 8,
    eBodyArea_RightArm = 9,
    eBodyArea_LeftArm = 10,
    eBodyArea_RightEar = 11,
    eBodyArea_LeftEar = 12,
    eBodyArea_Tail = 13,
    eBodyArea_Whisker = 14,
    eBodyArea_Jowlz = 15,
    eBodyArea_Tongue = 16,
    eBodyArea_RightBrow = 17,
    eBodyArea_LeftBrow = 18,
    eBodyArea_Extra = 19,
    eBodyArea_ExtraHead = 20,
};

// Key-ball slots, 0 to 12. Slots 3 to 7 are the jaw, the two tongue balls,
// the chin and the nose; the frame geometry and drawing give 0, 1, 8 and 12
// their roles (0 the head, 1 the body's centre and default glue ball).
enum EKeyBall : int32_t {
    eKeyBall_Head = 0,
    eKeyBall_Center = 1,
    eKeyBall_Neck = 2,
    eKeyBall_Jaw = 3,
    eKeyBall_Tongue1 = 4,
    eKeyBall_Tongue2 = 5,
    eKeyBall_Chin = 6,
    eKeyBall_Nose = 7,
    eKeyBall_Shade = 8,
    eKeyBall_Belly = 9,
    eKeyBall_ShoulderL = 10,
    eKeyBall_ShoulderR = 11,
    eKeyBall_Facing = 12,
};

// Heritable figure traits; the geometry traits 3 to 10 each name a group of
// body areas.
enum ETrait : int32_t {
    eTrait_EarSize = 3,
    eTrait_HeadSize = 4,
    eTrait_WhiskerSize = 5,
    eTrait_FeetSize = 6,
    eTrait_LegSize = 7,
    eTrait_TailSize = 8,
    eTrait_BodySize = 9,
    eTrait_FurPattern = 10,
    eTrait_None = 25,
};

class XSpeciesInfo {
public:
    // Every ball number, real and added, is below this.
    static constexpr int32_t c_MaxBalls = 645;
    static constexpr int32_t c_NumBodyAreas = 21;
    static constexpr int32_t c_NumKeyBalls = 13;
    static constexpr int32_t c_lnzVersion = 2;

    struct BodyAreaInfo {
        const char* section; // null: the area has no section
        bool head;
    };
    static const BodyAreaInfo c_BodyAreaInfo[c_NumBodyAreas];

    XSpeciesInfo() { SetDefaults(); }
    XSpeciesInfo(const XSpeciesInfo&) = default;
    XSpeciesInfo& operator=(const XSpeciesInfo&) = default;
    virtual ~XSpeciesInfo() = default;

    XSpeciesInfo& SetDefaults();
    void SetKeyBallsDefaults();
    // The species' default areas: balls 0..66 of the cat and dog, 0..119 of
    // the baby; other balls and species 0 stay as they are.
    void InitBodyAreaDefaults();

    // "[Key Balls]" (up to 13 one-number lines) and "[Eyes]" (two lines of
    // two numbers). A ball number outside 0..644 reads as -1 (none).
    void ParseKeyBalls(LinezCache& cache);
    // The body-area sections (for species 0 or texts of version 2 and up),
    // then FixupBodyAreas. Lines naming a ball outside 0..644 are dropped.
    void ParseBodyAreas(LinezCache& cache);
    // Recounts the balls of every area and the head balls.
    void FixupBodyAreas();
    void StreamOut(std::ostream& os) const;

    // ---- counts ----
    int32_t GetNumRealOrbel() const { return m_NumRealOrbel; }
    int32_t GetNumAddedOrbel() const { return m_NumAddedOrbel; }
    int32_t GetBaseNumAddedOrbel() const { return m_BaseNumAddedOrbel; }
    int32_t GetTotalNumOrbel() const { return m_NumRealOrbel + m_NumAddedOrbel; }
    int32_t GetTotalNumBodyOrbel() const { return m_NumRealOrbel + m_BaseNumAddedOrbel; }
    int32_t NumHeadBalls() const { return m_NumHeadBalls; }
    int32_t GetNumBalls(EBodyArea area) const { return IsArea(area) ? m_BallsPerArea[area] : 0; }

    // ---- balls ----
    bool IsValidBallIndex(int32_t ball) const { return ball >= 0 && ball < GetTotalNumOrbel(); }
    bool IsAddball(int32_t ball) const { return ball >= m_NumRealOrbel; }
    // True when the ball has a row in the per-ball tables.
    static bool IsBallSlot(int32_t ball) { return ball >= 0 && ball < c_MaxBalls; }

    EBodyArea GetBodyArea(int32_t ball) const { return IsBallSlot(ball) ? m_BodyArea[ball] : eBodyArea_None; }
    EBodyArea& SetBodyArea(int32_t ball) { return m_BodyArea[ball]; }

    // ---- species ----
    ESpecies GetSpecies() const { return static_cast<ESpecies>(m_Species); }
    int32_t GetLnzVersion() const { return m_LnzVersion; }
    bool IsValid() const { return m_Valid; }
    bool HasFullSkeleton() const { return m_Species >= eSpecies_Cat && m_Species <= eSpecies_Baby; }
    const XSkeleton& GetSkeleton() const;

    // ---- key balls and eyes ----
    int32_t KeyBall(EKeyBall slot) const { return m_KeyBalls[slot]; }
    bool HasKeyBall(EKeyBall slot) const { return m_KeyBalls[slot] >= 0; }
    int32_t GetREye() const { return m_REye; }
    int32_t GetLEye() const { return m_LEye; }
    int32_t GetRIris() const { return m_RIris; }
    int32_t GetLIris() const { return m_LIris; }
    bool HasTongueOrbel() const { return m_HasTongue; }
    bool HasChinAndTongueOrbel() const { return m_HasChinAndTongue; }
    bool HasJawAndTongueOrbel() const { return m_HasJawAndTongue; }

    // ---- classification ----
    bool IsAHeadBall(int32_t ball) const { return c_BodyAreaInfo[GetBodyArea(ball)].head; }
    bool IsATongueBall(int32_t ball) const { return GetBodyArea(ball) == eBodyArea_Tongue; }
    bool IsAnEarBall(int32_t ball) const;
    bool IsAWhiskerBall(int32_t ball) const { return GetBodyArea(ball) == eBodyArea_Whisker; }
    bool IsAJowlBall(int32_t ball) const { return GetBodyArea(ball) == eBodyArea_Jowlz; }
    bool IsAnArmLBall(int32_t ball) const;
    bool IsAnArmRBall(int32_t ball) const;
    bool IsAFootBall(int32_t ball) const;
    bool IsATorsoBall(int32_t ball) const;
    bool IsEye(int32_t ball) const { return ball == m_REye || ball == m_LEye; }
    bool IsIris(int32_t ball) const { return ball == m_RIris || ball == m_LIris; }
    bool IsAnEyeBall(int32_t ball) const { return IsIris(ball) || IsEye(ball); }
    bool IsTheNoseBall(int32_t ball) const { return ball == m_KeyBalls[eKeyBall_Nose]; }

    // Whether the ball belongs to the body part of a geometry trait.
    virtual bool IsBallPartOf(int32_t ball, ETrait trait) const;
    // The first trait 3..10 that claims the ball, else eTrait_None.
    ETrait GetTraitFromBall(int32_t ball) const;

protected:
    static bool IsArea(int32_t area) { return area >= 0 && area < c_NumBodyAreas; }
    // Recomputes the three tongue flags from the key balls.
    void FixupTongueFlags();

public:
    // The fields are public like the description's tables: the reader, the
    // clothing code and heredity set them directly.
    bool m_Valid;
    int32_t m_NumRealOrbel;
    int32_t m_NumAddedOrbel;
    int32_t m_BaseNumAddedOrbel;
    int32_t m_LnzVersion;
    int32_t m_Species; // an ESpecies; plain so the typed-value tables can reach it
    int32_t m_BallsPerArea[c_NumBodyAreas];
    int32_t m_NumHeadBalls;
    EBodyArea m_BodyArea[c_MaxBalls];
    int32_t m_KeyBalls[c_NumKeyBalls];
    bool m_HasTongue;
    bool m_HasChinAndTongue;
    bool m_HasJawAndTongue;
    int32_t m_REye;
    int32_t m_LEye;
    int32_t m_RIris;
    int32_t m_LIris;
};
