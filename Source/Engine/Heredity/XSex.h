#pragma once
// The figure mixer: builds a child's figure description out of its
// ancestors' descriptions under a phenotype. The mixer is itself the child's
// description: it starts as a full copy of the primary ancestor, is stripped
// to the bare frame and is then filled trait by trait, each body part,
// colouring or marking taken from the ancestor its trait names.
//
// Order of work (MixTraits):
//   1. the phenotype is taken (its ancestor list shared);
//   2. a full copy of the primary ancestor (trait 1);
//   3. ResetBeforeMixTraits strips it to the frame;
//   4. SetBaseTexture: the fur ancestor's first texture becomes texture 0;
//   5. traits 1 to 24 in increasing order: primary (the first three added
//      balls), size, ears, head, whiskers, hands and feet, legs, tail, body,
//      fur pattern (then CleanAfterGeometryTraits and MixFur), tongue, eye
//      and eyelid colours, spots;
//   6. the ear offsets (CheckForExtraOffset, else CheckForBaseOffset);
//   7. SetValid.
// Every step calls the others through virtual members, so a derived mixer
// may replace any one of them.
//
// Ancestors are outside input (files, add-ons, saved babies): every ball
// number taken from one is checked against the table it indexes, records
// naming a ball the child lacks are dropped, appends stop at the tables'
// capacities, and a phenotype that cannot be mixed (no ancestors, an
// ancestor index out of range, another species or base-ball count) is
// refused with the corrupt-data error before anything changes.
//
// Choices:
// - The first three added balls have the same roles in every baby: the child
//   takes them from its primary figure alone (a primary with fewer gets
//   default records on ball 0, omitted), and an ancestor's ball among them
//   translates to the child's ball in the same place. Copying them again
//   from the ancestor of a body part, as further added balls, would give
//   the child a second set of those fixed balls drawn over the first (and
//   lines of that ancestor would hang on the copies, not on the balls the
//   child draws with).
// - Added balls keep their numbers: an ancestor's added ball k is the
//   child's added ball k, so the balls the baby's code names by number (the
//   mouth, the brows and nostrils, the tears the crying wells) sit where it
//   looks for them whichever ancestor gave the head. Where two ancestors'
//   balls share a number the head's ball keeps it (then the traits in
//   mixing order), and the other goes after every kept number; numbers no
//   ancestor fills are placeholders like those of the first three.
// - A line whose balls belong to two traits naming the same ancestor is
//   copied once: a second copy is the same record on the same two balls,
//   drawn twice over itself, and would only spend room in the line table
//   and the saved description.
// - Every ancestor has the species of the figure the child is drawn with
//   (its frame data's description), not only that of the primary ancestor:
//   another species' balls mean other body parts on the same numbers.
// - A default scale of 0 or less counts as 100; sizes are computed wide.
// - Appends stop at full tables (added balls, moves, projections, the 256
//   lines a lookup can number) with a debug message; a projection, line or
//   whisker naming a ball the child lacks is dropped with one (the kept
//   whiskers stay consecutive, so a dropped one does not end the list).
// - The ear shift is computed only when both ear roots and the ball they
//   hang from are balls of the frame data.
// - A texture index past an ancestor's list is a missing entry (error 4).
// - Without a tongue ball in the tongue ancestor the tongue texture rotates;
//   a missing iris is skipped; when the fur ancestor's colour area uses no
//   ball a ball keeps its root; a paint ball whose deciding area uses no
//   ball keeps its colour.
//
// Mixing runs on the main thread; the spot step holds the project
// generator's seed while it runs. A mixer mixes once: build a fresh one for
// every child.

#include <cstdint>
#include <vector>

#include "Figure/ClothingInfo.h"
#include "Figure/Linez.h"
#include "Figure/XOrbelData.h"
#include "Foundation/XRotation.h"
#include "Foundation/zqvector.h"
#include "Graphics/RenderBlock.h"
#include "Heredity/XPhenotype.h"

class XOrbel;




class XSex : public Linez {
public:
    // Where an added ball of the child came from.
    class AddLookup {
    public:
        AddLookup() = default;
        AddLookup(const Linez* parent, int32_t index, ETrait trait) : m_Parent(parent), m_Index(index), m_Trait(trait) {}
        const Linez* GetParent() const { return m_Parent; }
        ETrait GetTrait() const { return m_Trait; }
        int32_t GetIndex() const { return m_Index; }
        // The ball's number in its ancestor.
        int32_t GetParentBallIndex() const { return m_Index + m_Parent->GetNumRealOrbel(); }
        const BallAdd& Get() const { return m_Parent->m_AddBalls[m_Index]; }
        // The trait is not compared.
        bool SameBall(const Linez* parent, int32_t index, ETrait) const
        {
            return parent == m_Parent && index == m_Index;
        }

    private:
        const Linez* m_Parent = nullptr;
        int32_t m_Index = 0;
        ETrait m_Trait = eTrait_None;
    };

    // Where a line of the child came from.
    class ParentLine {
    public:
        ParentLine() = default;
        ParentLine(const Linez* parent, int32_t line) : m_Parent(parent), m_Line(line) {}
        const Linez* GetParLinez() const { return m_Parent; }
        const LinezInfo& GetLineInfo() const { return m_Parent->GetLinezInfo(m_Line); }
        int32_t GetLine() const { return m_Line; }

    private:
        const Linez* m_Parent = nullptr;
        int32_t m_Line = -1;
    };

    // Built on the frame data of the figure (or of a description's figure)
    // the child will be drawn with.
    explicit XSex(const XOrbelDataBase& figure);
    ~XSex() override;
    XSex(const XSex&) = delete;
    XSex& operator=(const XSex&) = delete;

    // Refuses a phenotype the mixer cannot use: no ancestors, an ancestor
    // trait naming no entry, an ancestor of another species than the
    // figure's (or, for a figure without a description, the primary
    // ancestor's) or of another base-ball count than the frame data
    // (error 9).
    void CheckPhenotype(const XPhenotype& p) const;

    virtual XSex& MixTraits(const XPhenotype& p);
    virtual void ResetBeforeMixTraits();
    virtual void InitFromBaseLNZ(const Linez& a);
    virtual void CleanAfterGeometryTraits();
    virtual int CalcBallSizeDiff(int ball, int sizeDiff, const Linez& a) const;
    virtual int GetEffectiveBaseTongueSize(int ball, const Linez& a) const;
    virtual int CalcOutlineColor(int outline, int inColor, DrawModeType mode, bool sameRamp) const;
    virtual int GetFurColorTraitArea(const Linez& a, int ball) const;
    virtual void CopyBallInfo(int ball, const Linez& a, ETrait trait);
    virtual void CopyLinezInfo(const Linez& a, ETrait trait);
    virtual bool CheckForExtraOffset(const Linez& a, ETrait trait);
    virtual XLongVector3 GetAverageEarOffset(const Linez& a, EBodyArea area, int rel) const;
    virtual bool CheckForBaseOffset(const Linez& a, ETrait trait);
    virtual int FindMyBallIndex(int ball, const Linez& a, ETrait trait);
    virtual int GetMyBallIndex(int ball, const Linez& a, ETrait trait);
    virtual int GetMyTextureIndex(int ball, const Linez& a);
    virtual int GetMyTextureIndexByTextureIndex(int texture, const Linez& a);
    virtual void SetMyTextureInfo(TextureInfo& info, int ball, const Linez& a);
    virtual void SetBaseTexture(const Linez& a);
    virtual void SetBallTextureAndColor(int ball, const Linez& a);
    virtual bool MatchClothingAndTrait(EClothType slot, ETrait trait) const;
    virtual void ChangeColorArea(int ball, int area);
    virtual void AddPaintBall(int ball, const PaintBallInfo& paint, int area, const Linez& a, bool ownArea, int ramp);
    virtual void MixClothingAdjustment(const Linez& a, ETrait trait);
    virtual void MixGeometry(const Linez& a, ETrait trait);
    virtual void MixFur(const Linez& a);
    virtual void MixFurColors(const Linez& a);
    virtual void MixInPaintBallsFromGroup(int group, const Linez& a);
    virtual void MixPrimaryMarkingPaintBalls(const Linez& a);
    virtual void MixPawMarkingPaintBalls(const Linez& a);
    virtual void MixTongueColor(const Linez& a);
    virtual void MixEyeColor(int color);
    virtual void MixEyeLidColor(int color);
    virtual void MixWhiskers(const Linez& a);
    virtual void MixSpot(ETrait trait);
    virtual void DoMixSpot(const Linez& a);
    virtual void FixupEyeSizes();
    virtual bool CanAttach(int a, int b) const;
    virtual bool OkProjectBalls(const Linez& a, const BallProject& projection) const;

    const Linez& PrimaryLnz() const;
    int CalcBallSize(int ball, const Linez& a) const;
    static XLongVector3 GetBallMoveOffset(const Linez& a, int ball, int rel);

    int CalcLinezOutlineColor(int outline, int inColor) const;
    void ChangeBallColor(int ball, int color);
    void ChangeBallRampColor(int ball, int color);
    int CalcSpotColorArea(int color) const;

    // Drift of a leg or body extension value by trait 23 or 24's value.
    static int32_t DriftStep(int32_t value, double room);
    static double DriftRoom(int32_t value, int32_t min, int32_t max);
    // (e, 100 - e) from an ancestor's head or feet enlargement pair.
    static void HalveEnlargement(const int32_t from[2], int32_t to[2]);

    const XPhenotype& GetPhenotype() const { return m_Phenotype; }
    const zqvector<AddLookup>& GetAddLookups() const { return m_AddLookups; }
    const zqvector<ParentLine>& GetParentLines() const { return m_ParentLines; }
    XOrbelQuick& GetFrameData() { return m_Frame; }

protected:
    // One of the first three added balls, which every figure gives the same
    // roles: the child takes them from its primary figure, and a ball of any
    // ancestor among them translates to the child's ball of the same place.
    static bool IsSharedAddBall(const Linez& a, int32_t ball)
    {
        return a.IsAddball(ball) && ball - a.GetNumRealOrbel() < 3;
    }
    // Where each added ball of an ancestor goes in the child, decided
    // before the traits are mixed: at its own number when no ball of the
    // head, or of a trait mixed earlier, holds it; otherwise after every
    // kept number (-1 when the table is full).
    struct AddSlot {
        const Linez* parent = nullptr;
        int32_t index = 0;
        int32_t slot = -1;
    };
    void PlanAddedBalls();
    const AddSlot* FindAddSlot(const Linez& a, int32_t index) const;
    int32_t NextFreeAddSlot();
    // The child's added-ball number for the ancestor's added ball.
    int32_t PlannedAddSlot(const Linez& a, int32_t index);
    // Added ball k as a placeholder: a default record on ball 0, omitted,
    // from no ancestor.
    void PutPlaceholderAddBall(int32_t k);
    // A ball number the child's per-ball tables hold.
    bool IsChildBall(int32_t ball) const { return ball >= 0 && ball < GetTotalNumOrbel() && IsBallSlot(ball); }
    // The frame data's base size of a base ball (0 outside the frame).
    int32_t BaseSize(int32_t ball) const;
    // The colour of a child ball as drawn (an added ball's from its record).
    int32_t ChildColor(int32_t ball) const;
    void SetChildColor(int32_t ball, int32_t color);
    // Appends a move, a projection or a line when the table has room; false
    // with a debug message otherwise.
    bool AppendMove(const BallMove& move);
    // Whether the ancestor's line is already one of the child's.
    bool HasParentLine(const Linez& a, int32_t line) const;

    XOrbelQuick m_Frame;
    // The species of the figure's own description; none when it has none.
    ESpecies m_FrameSpecies = eSpecies_None;
    XPhenotype m_Phenotype;
    zqvector<AddLookup> m_AddLookups;
    zqvector<ParentLine> m_ParentLines;
    std::vector<AddSlot> m_AddSlots;
    int32_t m_NextAddSlot = 3;
};

// Makes a child's adult and young descriptions from the phenotype on the
// figure's frame data. Both results are copied out only when both mixes
// succeeded; on an error the descriptions are as they were, and the project
// generator is re-seeded from the clock on every path.
void DoLnzMate(Linez& adult, Linez& young, const XPhenotype& phenotype, const XOrbelDataBase& figure);

// The figure's own description becomes the mix of the phenotype, and the
// figure reloads it.
void TestMate(const XPhenotype& phenotype, XOrbel& figure);
