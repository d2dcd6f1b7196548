/*
 * Builds, draws and copies a figure sprite. The constructor leaves it without figure or stacks;
 * InitScriptSprite makes both from a mode's sizes and sets up the fudgers, and LoadScripts then
 * fills the action tables and starts from their neutral position. Draw paints the next ball state
 * and notes what it painted, SetClean copies that state into the current one, and SettleDirt uses
 * the note to cancel a redraw that would change nothing. SaveEnvironment keeps a clone that shares
 * the figure and stacks, so ownership hangs on m_CloneMark: a marked sprite deletes none of them.
 */
#include "Script/ScriptSprite.h"

#include <algorithm>
#include <cstring>

#include "Figure/FigurePictures.h"
#include "Figure/Linez.h"
#include "Figure/XOrbel.h"
#include "Foundation/FuzloMath.h"
#include "Foundation/XMemory.h"
#include "Script/Stack.h"
#include "Sound/CDxSound.h"

namespace {

// Stack size, stack-list length and layered tracks of each init mode.
struct InitModeSizes {
    // In words, and the same for the list stacks and the track stacks: the first row makes 6 + 5 =
    // 11 stacks of 5000 words.
    int32_t stackSize;
    int32_t stackListLength;
    int32_t tracks;
};
// Indexed directly by the init mode, so the rows must stay in the order of the
// ScriptSpriteInitMode values.
constexpr InitModeSizes cInitModeSizes[] = {
    {5000, 6, 5}, // babies, the bunny
    {5000, 2, 2}, // mice
    {1000, 1, 0}, // dolls and three-dimensional toys
};

// Set-up of one fudger: kind, limits, aim rate and default target. A rate of
// 0 means no default aim rate.
struct FudgerSetUp {
    // Index into both m_Fudgers and theFudgeName, so the row order of the table does not decide
    // which fudger is set.
    FudgerType type;
    FudgeMode kind;
    int32_t lower, upper;
    int32_t rate;
    // Passed on together with the rate, and therefore ignored in a row whose rate is 0, such as
    // morph.
    int steps;
    // cNone leaves the default target unset. 0 is a real target, which is why a separate marker is
    // needed.
    int32_t defaultTarget;
};

constexpr int32_t cLo = Fudger::cDefaultLowerLim;
constexpr int32_t cHi = Fudger::cDefaultUpperLim;
constexpr int32_t cNone = Fudger::cNoDefaultTarget;
constexpr FudgeMode L = eFudgeLinear;
constexpr FudgeMode D = eFudgeDegrees;
constexpr FudgeMode DL = eFudgeDegreesLinearDiff;

// In the order the fudgers are set up. Fudgers 30..38 keep their
// construction values (no rate, no default target); the added-ball fudgers
// 51..66 follow below the table.
constexpr FudgerSetUp cFudgerSetUp[] = {
    {rotation, D, cLo, cHi, 1000, 3, cNone},
    {roll, D, -70, 70, 1000, 3, 0},
    {tilt, D, -70, 70, 1000, 3, 0},
    {preRotation, D, cLo, cHi, 1000, 3, 0},
    {preRoll, D, cLo, cHi, 1000, 3, 0},
    {preTilt, D, cLo, cHi, 1000, 3, 0},
    {headRotation, DL, -80, 80, 1000, 3, 0},
    {headTilt, D, -75, 75, 1000, 3, 0},
    {headCock, D, -70, 70, 1000, 3, 0},
    {armLRotation, DL, -64, 20, 1000, 3, 0},
    {armLTilt, D, -35, 35, 1000, 3, 0},
    {armLCock, D, -10, 10, 1000, 3, 0},
    {armRRotation, DL, -20, 64, 1000, 3, 0},
    {armRTilt, D, -35, 35, 1000, 3, 0},
    {armRCock, D, -10, 10, 1000, 3, 0},
    {torsoRotation, DL, -30, 30, 1000, 3, 0},
    {torsoTilt, D, -5, 30, 1000, 3, 0},
    {torsoCock, D, -5, 5, 1000, 3, 0},
    {rEyelidHeight, L, cLo, cHi, 5000, 3, 30},
    {lEyelidHeight, L, cLo, cHi, 5000, 3, 30},
    {rEyelidTilt, L, cLo, cHi, 1000, 3, 0},
    {lEyelidTilt, L, cLo, cHi, 1000, 3, 0},
    {eyeTargetX, L, cLo, cHi, 1000, 1, 0},
    {eyeTargetY, L, cLo, cHi, 1000, 1, 0},
    {XTrans, L, cLo, cHi, 4000, 3, 0},
    {YTrans, L, cLo, cHi, 1000, 3, 0},
    {frontLegExtend, L, cLo, cHi, 1000, 3, 0},
    {bodyExtend, L, cLo, cHi, 1000, 3, 0},
    {hindLegExtend, L, cLo, cHi, 1000, 3, 0},
    {faceExtend, L, cLo, cHi, 1000, 3, 0},
    {headEnlarge, L, cLo, cHi, 1000, 3, 0},
    {headEnlargeBalance, L, cLo, cHi, 1000, 3, 0},
    {earExtend, L, cLo, cHi, 1000, 3, 0},
    {footEnlarge, L, cLo, cHi, 1000, 3, 0},
    {footEnlargeBalance, L, cLo, cHi, 1000, 3, 0},
    {morph, L, cLo, cHi, 0, 0, cNone},
    {scaleX, L, cLo, cHi, 1000, 3, 0},
    {scaleY, L, cLo, cHi, 1000, 3, 0},
    {scaleZ, L, cLo, cHi, 1000, 3, 0},
    {ballScale, L, cLo, cHi, 1000, 3, 0},
    {masterScale, L, cLo, cHi, 1000, 3, 0},
    {rEyeSizeXXX, L, cLo, cHi, 1000, 3, 0},
    {lEyeSizeXXX, L, cLo, cHi, 1000, 3, 0},
};

} // namespace

// ---- construction and destruction ----

ScriptSprite::ScriptSprite()
{
    // Zero the whole block, padding included, so that it copies and compares
    // as plain bytes; then the members that start elsewhere than zero.
    std::memset(static_cast<void*>(&m_Block), 0, sizeof m_Block);
    // The memset above also wiped the values the Fudger constructors had set, so fresh ones are
    // assigned again.
    for (Fudger& f : m_Block.m_Fudgers)
        f = Fudger();
    CloneBlock& b = m_Block;
    b.m_LookForwardAimRate = 700;
    b.m_SwingLength = 147;
    b.m_SwingDamping = 0.2;
    b.m_BallStateAdvanced = true;
    // Frame numbers start at 0, so a zeroed entry would name a real frame; -1 stands for none.
    for (int t = 0; t < cMaxTracks; ++t) {
        b.m_TrackBaseFrame[t] = -1;
        b.m_TrackAction[t] = -1;
    }
    b.m_CurNeutralPos = cDefaultFreePosition;
    b.m_PosAfterAction = cDefaultFreePosition;
    b.m_CurAction = -1;
    b.m_Heft = 6;
    b.m_HeadTrackAcuteness = 24;
    b.m_DefaultAcuteness = 24;
    // Must follow the assignment of m_DefaultAcuteness, which it copies into m_HeadTrackAcuteness.
    // The virtual SetEyesTarget it calls runs this class's version here, because no derived part
    // exists yet during construction.
    ResetHeadEyes();
    InitBallStates();
}

ScriptSprite::~ScriptSprite()
{
    // A clone holds the same stack pointers as its source, so deleting them here would leave the
    // source with dangling ones.
    if (!m_CloneMark)
        DeleteOwnedParts();
}

// m_CurStack is not deleted itself because it points at one of the list's stacks. Nulling the
// entries lets this run again harmlessly and lets ForEachStack skip them.
void ScriptSprite::DeleteStacks()
{
    for (Stack*& s : m_StackList) {
        delete s;
        s = nullptr;
    }
    for (Stack*& s : m_TrackStacks) {
        delete s;
        s = nullptr;
    }
    m_CurStack = nullptr;
}

void ScriptSprite::DeleteOwnedParts()
{
    DeleteStacks();
    if (m_RandBlock != nullptr) {
        // m_RandTable points into this locked block, so the lock is held as long as the table is
        // in use and both pointers are cleared together.
        m_RandBlock->XUnlock();
        delete m_RandBlock;
        m_RandBlock = nullptr;
        m_RandTable = nullptr;
    }
    // The saved clone still points at the stacks just deleted, but its clone mark keeps its
    // destructor from touching them.
    delete m_SavedEnvironment;
    m_SavedEnvironment = nullptr;
}

// ---- set-up ----

void ScriptSprite::InitScriptSprite(const char* folder, const Linez& linez, const char* name, int32_t classSize,
    ScriptSpriteInitMode mode)
{
    XOrbel* figure = new XOrbel(GetLibraryList());
    // Stored before InitOrbel loads the frame data, so the figure is still held if that raises an
    // error.
    m_Orbel = figure;
    // The figure binds the description to its frame data (it learns its
    // real ball count there).
    figure->InitOrbel(folder, const_cast<Linez*>(&linez), name);

    // The mode becomes an array index below, so a value outside the range is reported and replaced
    // by the toy mode, the one with the smallest stacks.
    if (mode < eInitModeFull || mode > eInitModeToy) {
        CDxSound::dsprintf("###WARNING:  unknown script sprite init mode %d; using %d\n", static_cast<int>(mode),
            static_cast<int>(eInitModeToy));
        mode = eInitModeToy;
    }
    const InitModeSizes& sizes = cInitModeSizes[mode];
    m_Block.m_InitMode = mode;
    m_Block.m_StackSize = sizes.stackSize;
    m_Block.m_StackListLength = sizes.stackListLength;
    m_Block.m_NumTracks = sizes.tracks;
    // The overload takes its sizes from m_Block, so they have to be stored before this call.
    InitScriptSprite(folder, linez, name, classSize);
}

void ScriptSprite::InitScriptSprite(const char*, const Linez&, const char*, int32_t classSize)
{
    m_Block.m_FramesInAction = 0;
    m_ClassSize = classSize;
    InitBallStates();

    // A second initialisation rebuilds what the first made.
    ScriptSprite* saved = m_SavedEnvironment;
    // The saved clone goes before the stacks are rebuilt: restoring from it later would bring back
    // pointers to deleted stacks.
    m_SavedEnvironment = nullptr;
    delete saved;
    DeleteStacks();
    // A repeated initialisation keeps the block and its lock and only draws new numbers. The block
    // holds 150 values of 4 bytes, 600 bytes in all.
    if (m_RandBlock == nullptr) {
        m_RandBlock = new XMemory(GetLibraryList());
        m_RandBlock->XAllocate(cRandTableSize * static_cast<int32_t>(sizeof(int32_t)), XMemory::cZeroInit);
        m_RandTable = static_cast<int32_t*>(m_RandBlock->XLock());
    }
    for (int i = 0; i < cRandTableSize; ++i)
        m_RandTable[i] = rand2(0, 8191);

    const int32_t words = std::max(m_Block.m_StackSize, 0);
    const int lists = std::clamp<int32_t>(m_Block.m_StackListLength, 0, cMaxStackList);
    const int tracks = std::clamp<int32_t>(m_Block.m_NumTracks, 0, cMaxTracks);
    // The clamped counts are written back so that checks such as IsTrack agree with the stacks
    // that really exist.
    m_Block.m_StackListLength = lists;
    m_Block.m_NumTracks = tracks;
    for (int i = 0; i < lists; ++i) {
        m_StackList[i] = new Stack;
        m_StackList[i]->InitStack(words);
    }
    m_Block.m_StackListDepth = 0;
    // With a list length of 0 this is null, since DeleteStacks has cleared the entries.
    m_CurStack = m_StackList[0];
    for (int t = 0; t < tracks; ++t) {
        m_TrackStacks[t] = new Stack;
        m_TrackStacks[t]->InitStack(words);
    }

    SetUpFudgers();
    // Covers the whole array, including the fudgers that SetUpFudgers leaves alone, and runs once
    // limits and default targets are in place.
    for (Fudger& f : m_Block.m_Fudgers)
        f.Reset();
    ResetParams();
}

void ScriptSprite::SetUpFudgers()
{
    Fudger* fudgers = m_Block.m_Fudgers;
    for (const FudgerSetUp& s : cFudgerSetUp) {
        Fudger& f = fudgers[s.type];
        f.InitFudger(theFudgeName[s.type], s.kind);
        if (s.rate != 0)
            f.SetDefaultAimRate(s.rate, s.steps, 90, 0);
        if (s.defaultTarget != cNone)
            f.SetDefaultAimTarget(s.defaultTarget);
        // Left and right limits can mirror each other: armLRotation runs from -64 to 20,
        // armRRotation from -20 to 64.
        f.SetLowerLim(s.lower);
        f.SetUpperLim(s.upper);
    }
    // The body turn is set directly by the scripts, never aimed.
    fudgers[rotation].DisableAiming();
    // These fudgers get a rate and a target of 0 but no limits here, unlike those in the table.
    for (int i = addOrbel0; i <= addOrbelOddLove15; ++i) {
        Fudger& f = fudgers[i];
        f.InitFudger(theFudgeName[i], eFudgeLinear);
        f.SetDefaultAimRate(1000, 3, 90, 0);
        f.SetDefaultAimTarget(0);
        f.SetCurVal(0);
        f.Update(0);
    }
}

// ---- the random table ----

int ScriptSprite::ScriptRand()
{
    // A clone has no table of its own.
    if (m_RandTable == nullptr)
        return rand2(0, 8191);
    // The index reaches 150 after the last value is handed out and returns to 0 on the next call,
    // so the sequence repeats. As it lives in CloneBlock, restoring a saved environment also
    // rewinds the sequence and the same values are drawn again.
    if (m_Block.m_RandIndex < 0 || m_Block.m_RandIndex >= cRandTableSize)
        m_Block.m_RandIndex = 0;
    return m_RandTable[m_Block.m_RandIndex++];
}

// ---- ball states ----

void ScriptSprite::AdvanceToNextBallState(bool countFrame)
{
    // The comparison has to come before the copy, after which the two states would no longer
    // differ.
    m_Block.m_BallStateChanged = !m_CurBallState.AreBallStatesEqual(m_NextBallState);
    m_CurBallState = m_NextBallState;
    m_Block.m_BallStateAdvanced = true;
    if (countFrame)
        m_NextBallState.SetForNextFrame();
}

void ScriptSprite::InvalidateBallState()
{
    ++m_NextBallState.m_ChangeCount;
}

void ScriptSprite::InitBallStates()
{
    m_CurBallState.Clear();
    m_NextBallState.Clear();
    m_Block.m_BallStateAdvanced = true;
}

void ScriptSprite::SetClean()
{
    XSprite::SetClean();
    AdvanceToNextBallState(true);
}

namespace {

// Nothing drawn with the figure besides its balls: no sprite stacked on a
// ball or on the whole figure, no extra sprite, no clip.
bool DrawsTheFigureAlone(const BallState& state)
{
    if (state.m_Clip || state.m_ExtraSprite != nullptr)
        return false;
    const BallStateSprites& stacked = state.GetStackedSprites();
    if (stacked.FigureSprite().Get() != nullptr)
        return false;
    // A ball may have an entry whose sprite is null; it counts as bare, just like a ball without
    // an entry.
    for (int32_t ball = 0; ball < stacked.GetSize(); ++ball) {
        const auto* entry = stacked.FindBallSprite(ball);
        if (entry != nullptr && entry->Get() != nullptr)
            return false;
    }
    return true;
}

} // namespace

// The clip rectangle and the pass are ignored, and a null spriteRect means the sprite's own draw
// rectangle.
void ScriptSprite::Draw(const XRect*, const XRect* spriteRect, XDrawPort* port, EStackDraw)
{
    if (m_Orbel == nullptr || port == nullptr)
        return;
    const XRect rect = spriteRect != nullptr ? *spriteRect : GetDrawRect();
    // A figure drawn alone may come from one of its last pictures; sprites
    // stacked on it or a clip draw what the picture does not hold.
    if (DrawsTheFigureAlone(m_NextBallState)) {
        if (!m_Pictures)
            m_Pictures = std::make_unique<FigurePictures>();
        m_Pictures->Draw(*m_Orbel, *port, rect, m_NextBallState);
    } else {
        m_Orbel->DisplayOrbelFrame(port, rect, m_NextBallState);
    }
    // PosesAsLastDrawn compares against this record. The rectangle kept is the one actually used,
    // so after drawing into some other spriteRect the comparison with GetDrawRect fails and the
    // dirt stays. The look-change count covers changes to the figure that the pose does not show.
    DrawnFigure& drawn = m_DrawnFigure;
    drawn.m_Valid = true;
    drawn.m_Rect = rect;
    drawn.m_Pose = m_NextBallState.GetPaintKey();
    drawn.m_LookChanges = m_Orbel->GetLookChanges();
}

// Equal mark counts mean that nothing has marked the sprite since its last step. The tests run
// from cheap to costly: an unsettled depth order is worked out only for a dirty sprite whose pose
// already matches, and if that attempt fails the sprite stays dirty.
void ScriptSprite::SettleDirt()
{
    m_DirtMayBeMoot = false;
    // The depth order is settled last: its ordering is run ahead of the
    // drawing only for a pose that otherwise draws as last drawn.
    if (m_DirtMarks == m_StepDirtMarks && PosesAsLastDrawn() &&
        (m_Orbel->IsDepthOrderSettled() || (m_Dirty && m_Orbel->SettleDepthOrder(m_NextBallState)))) {
        m_Dirty = false;
        m_BlitFull = false;
    }
}

bool ScriptSprite::DrawsAsLastDrawn() const
{
    // PosesAsLastDrawn returns false without a figure, so it must be tested first to protect the
    // use of m_Orbel.
    return PosesAsLastDrawn() && m_Orbel->IsDepthOrderSettled();
}

bool ScriptSprite::PosesAsLastDrawn() const
{
    const DrawnFigure& drawn = m_DrawnFigure;
    XOrbel* figure = m_Orbel;
    if (!drawn.m_Valid || figure == nullptr || drawn.m_Rect != GetDrawRect() || !DrawsTheFigureAlone(m_NextBallState) ||
        figure->GetLookChanges() != drawn.m_LookChanges)
        return false;
    const BallStateKey pose = m_NextBallState.GetPaintKey();
    // This compares raw bytes, so any padding in BallStateKey would take part in the result.
    return std::memcmp(&pose, &drawn.m_Pose, sizeof pose) == 0;
}

Linez* ScriptSprite::GetLinez() const
{
    return m_Orbel != nullptr ? m_Orbel->GetFigureDescription() : nullptr;
}

int ScriptSprite::GlueBallLimit() const
{
    const Linez* linez = GetLinez();
    return linez != nullptr ? linez->GetTotalNumOrbel() : 0;
}

// With a description of 67 balls, for example, 0 to 66 come back unchanged, while -1 and 67 give
// m_DefaultGlueBall.
int ScriptSprite::GetGlueBall(int ball) const
{
    const Linez* linez = GetLinez();
    if (linez == nullptr)
        return ball;
    if (ball >= 0 && ball < linez->GetTotalNumOrbel())
        return ball;
    return linez->m_DefaultGlueBall;
}

void ScriptSprite::ResetEyes()
{
    m_NextBallState.m_EyeMode = 1;
    m_NextBallState.m_EyeEnlargement = 0;
}

void ScriptSprite::ResetHeadEyes()
{
    m_Block.m_HeadTrackAcuteness = m_Block.m_DefaultAcuteness;
    ResetEyes();
    m_Block.m_EyesOnly = false;
    SetEyesTarget(nullptr);
}

// Callers must test the result in spite of the name. The base GetSpritePtrFromGenericType gives
// null for every token, and the cast gives null for a sprite that is not a ScriptSprite.
ScriptSprite* ScriptSprite::GetOtherPetPtr_NoNull() const
{
    return dynamic_cast<ScriptSprite*>(GetSpritePtrFromGenericType(otherPet));
}

ScriptSprite* ScriptSprite::GetOtherPetPtr_CanReturnNull() const
{
    return dynamic_cast<ScriptSprite*>(GetSpritePtrFromGenericType(otherPet));
}

// ---- scripts ----

void ScriptSprite::LoadScripts(const char* mainPath, const char* secondPath, const unsigned char* data, int size)
{
    // The tables check the files whole before they change; a bad file
    // throws from here and the sprite stays as it was.
    m_Scripts.LoadScripts(mainPath, secondPath, data, size, GetLibraryList());

    CloneBlock& b = m_Block;
    SetDrawFull(1);
    // Picks a starting place in the table: a draw of 8191 gives 8191 % 150 = 91.
    b.m_RandIndex = rand2(0, 8191) % cRandTableSize;
    std::fill(std::begin(b.m_BlockResult), std::end(b.m_BlockResult), -1);
    std::fill(std::begin(b.m_TrackCallbackResult), std::end(b.m_TrackCallbackResult), -1);
    ResetStack(eResetInterruptNow, 5);
    // The header is filled by the load above, so these replace the constructor's default position
    // only after it has succeeded.
    b.m_CurNeutralPos = m_Scripts.m_Header.freePos;
    b.m_PosAfterAction = m_Scripts.m_Header.freePos;
    b.m_CurAction = -1;
    m_SwingSprite = nullptr;
    b.m_HeadTrackMode = HeadTrackMode{};
    ResetParams();
}

bool ScriptSprite::LoadDownloadedScripts(const char* path, bool loadFrames, const XLibraryList* list)
{
    return m_Scripts.LoadDownloadedScripts(path, loadFrames, list,
        ScriptFigureRef{m_Orbel, &m_CurBallState, &m_NextBallState});
}

void ScriptSprite::UnloadDownloadedScripts()
{
    m_Scripts.UnloadDownloadedScripts(ScriptFigureRef{m_Orbel, &m_CurBallState, &m_NextBallState});
}

// ---- clones and the saved environment ----

template <class Op>
void ScriptSprite::ForEachStack(Op op) const
{
    // Modes with fewer stacks leave null entries; a toy has a single list stack and no track
    // stacks, so op runs once. m_CurStack needs no visit of its own because it is one of the
    // list's stacks.
    for (Stack* s : m_StackList)
        if (s != nullptr)
            op(*s);
    for (Stack* s : m_TrackStacks)
        if (s != nullptr)
            op(*s);
}

ScriptSprite* ScriptSprite::Clone(bool quick) const
{
    auto* clone = new ScriptSprite;
    // Both flags must be set before CloneCopy, which reads them to decide whether to save the
    // stacks and how much of them.
    clone->m_CloneMark = true;
    clone->m_CloneOption = quick;
    clone->CloneCopy(*this);
    return clone;
}

void ScriptSprite::RestoreFromClone(const XSprite* other)
{
    // A null pointer, a sprite of another class or the sprite itself is ignored.
    if (const auto* source = dynamic_cast<const ScriptSprite*>(other); source != nullptr && source != this)
        CloneCopy(*source);
}

// Serves both directions: a marked target means a clone is being made, a marked source that one is
// being restored, and with neither marked the stacks' contents are left alone. The loaded scripts,
// the random table and the record of the last drawing are not copied, so a restore leaves them as
// they are.
void ScriptSprite::CloneCopy(const ScriptSprite& source)
{
    XSprite::CloneCopy(source);
    // The pointers in m_RequestedFudgers are copied as they stand, so a clone's list names the
    // same fudgers as its source's list.
    std::memcpy(static_cast<void*>(&m_Block), &source.m_Block, sizeof m_Block);

    m_Orbel = source.m_Orbel.Get();
    m_CurBallState = source.m_CurBallState;
    m_NextBallState = source.m_NextBallState;
    m_ControlSprite = source.m_ControlSprite.Get();
    m_ShiftSprite = source.m_ShiftSprite.Get();
    m_ShiftLeader = source.m_ShiftLeader.Get();
    m_ShiftBall = source.m_ShiftBall;
    m_SwingSprite = source.m_SwingSprite.Get();
    m_TargetSprite = source.m_TargetSprite.Get();
    m_HeadSprite = source.m_HeadSprite.Get();
    m_ArmLSprite = source.m_ArmLSprite.Get();
    m_ArmRSprite = source.m_ArmRSprite.Get();
    m_TorsoSprite = source.m_TorsoSprite.Get();
    // Only pointers are copied. This must precede the saving or restoring below, which reaches the
    // stacks through this object's own members.
    m_CurStack = source.m_CurStack;
    std::copy(std::begin(source.m_StackList), std::end(source.m_StackList), m_StackList);
    std::copy(std::begin(source.m_TrackStacks), std::end(source.m_TrackStacks), m_TrackStacks);

    if (m_CloneMark) {
        // Being made: keep what restoring needs of the shared stacks.
        if (!m_CloneOption)
            ForEachStack([](Stack& s) { s.SaveState(); });
        else if (m_CurStack != nullptr)
            m_CurStack->SavePtr();
    } else if (source.m_CloneMark) {
        // Being restored from a clone: undo what making it saved. Only the
        // stacks that exist were saved.
        if (!source.m_CloneOption)
            ForEachStack([](Stack& s) { s.RestoreState(); });
        else if (m_CurStack != nullptr)
            m_CurStack->RestorePtr();
    }
}

// Saves do not nest. After a quick save, a full save is ignored, the first restore goes back to
// the quick save, and a second restore does nothing.
void ScriptSprite::SaveEnvironment(bool quick)
{
    if (m_SavedEnvironment == nullptr)
        m_SavedEnvironment = Clone(quick);
}

void ScriptSprite::RestoreEnvironment()
{
    if (m_SavedEnvironment == nullptr)
        return;
    ScriptSprite* saved = m_SavedEnvironment;
    // The clone must still exist here, as its m_CloneOption tells whether whole stacks or just the
    // read position are put back. Deleting it afterwards leaves the shared stacks alone.
    RestoreFromClone(saved);
    m_SavedEnvironment = nullptr;
    delete saved;
}
