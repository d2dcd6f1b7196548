#pragma once
// The sprite of every animated ball-and-line figure: babies, mice, toys drawn
// as figures, props. It owns its figure and two poses (the next ball state,
// built and drawn each frame, and the current one, its copy from the last
// advance), smooths body angles, eyelids, sizes and shifts through 68
// fudgers, keeps its action's script words on a list of word stacks and
// plays numbered actions from its loaded script files.
//
// The members that a clone copies in one piece (draw point to cue bits) sit
// in one trivially copyable block, CloneBlock. A clone made by Clone (or by
// SaveEnvironment) shares the source's figure, stacks and smart-pointer
// targets and owns none of them; restoring from it puts the block, the ball
// states and the stacks' contents back.
//
// The script interpreter, transitions and layered actions, tracking, and
// control of other sprites are declared here in their virtual-table order
// and built in the other files of this folder (the script table of
// docs/layout.md says which); only the callbacks that characters fill in
// have empty bodies here.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <type_traits>

#include "Figure/BallState.h"
#include "Foundation/XTRect.h"
#include "Foundation/XTSmartPtr.h"
#include "Graphics/XSprite.h"
#include "Script/Fudger.h"
#include "Script/ScriptFile.h"
#include "Script/ScriptNames.h"

class Linez;
class Stack;
class XMemory;
class FigurePictures;
class XOrbel;

// A universal ball: a body point that every character maps onto its own
// figure's balls (MapFromUBall).
using UBall = int32_t;
// Flags of a stored ball frame (the 16-bit flags word of its header).
enum EBFF : int32_t {
    eBFF_SequenceStart = 1,
    eBFF_SequenceEnd = 2,
    eBFF_LeftHandInAir = 8,
    eBFF_RightHandInAir = 16,
    eBFF_LeftFootInAir = 32,
    eBFF_RightFootInAir = 64
};
// Stored for the baby code, which gives the values their meaning.
enum EDiaperStatus : int32_t {};
// 0: the other sprite follows this one; 1: this one follows the other;
// anything else links no following.
enum EShiftMode : int32_t {};
// Handed unchanged to the figure when sprites are stacked for drawing.
enum EStackMode : int32_t {};
enum HeadTrackMode : int32_t {};
// The dialog state of a sprite's animation script. No script sets one yet:
// every sprite stays at none.
enum ScriptDialogState : int32_t {
    eScriptDialog_None = 0
};

class ScriptSprite : public XSprite {
public:
    static constexpr int cNumFudgers = cFudgerCount;
    static constexpr int cMaxStackList = 6;
    static constexpr int cMaxTracks = 5;
    static constexpr int cRandTableSize = 150;
    static constexpr int cMaxTrailingFrames = 100;
    static constexpr int cMaxBlockDepth = 10;
    // PushScriptElements takes the first word and at most this many more.
    static constexpr int cMaxElements = 31;

    // The members a clone copies as one block, in order.
    struct CloneBlock {
        // 1. Draw point of the previous step; dialog synchronisation state.
        int32_t m_PrevDrawPointX;
        int32_t m_PrevDrawPointY;
        int32_t m_DialogSynchState;
        // 2., 3. The fudgers by FudgerType, and those a fudger verb acts on.
        Fudger m_Fudgers[cFudgerCount];
        Fudger* m_RequestedFudgers[cFudgerCount];
        // 4.
        EDiaperStatus m_DiaperStatus;
        int32_t m_LookForwardAimRate;
        // 5. Swing parameters.
        bool m_RollSwingFlavour;
        bool m_TiltSwingFlavour;
        bool m_AutoSwingLength;
        int32_t m_SwingLength;
        double m_SwingDamping;
        // 6.
        bool m_BallStateChanged;
        bool m_BallStateAdvanced;
        // 7. Set by InitScriptSprite.
        int32_t m_StackSize;
        int32_t m_StackListLength;
        int32_t m_NumTracks;
        ScriptSpriteInitMode m_InitMode;
        // 8.
        bool m_AlignNextFrame;
        int32_t m_StackListDepth;
        // 9. Per layered track.
        int32_t m_TrackBaseFrame[cMaxTracks];
        int32_t m_TrackAction[cMaxTracks];
        int32_t m_TrackPlayCount[cMaxTracks];
        int32_t m_TrackCallbackResult[cMaxTracks];
        bool m_TrackRotationSuspended[cMaxTracks];
        // 10.
        int32_t m_RandIndex;
        // 11. Align request.
        bool m_AlignRequestActive;
        bool m_AlignRequestArmed;
        int32_t m_AlignBall;
        int32_t m_AlignTargetX;
        int32_t m_AlignTargetY;
        float m_AlignStepX;
        float m_AlignStepY;
        float m_AlignSumX;
        float m_AlignSumY;
        int32_t m_AlignStepsDone;
        int32_t m_AlignStepCount;
        // 12. Trailing-frame blend; motion scale.
        int32_t m_TrailCount;
        int32_t m_TrailIndex;
        int32_t m_TrailFrames[cMaxTrailingFrames];
        int32_t m_TrailGlueBall;
        int32_t m_MotionScaleFrame;
        int32_t m_MotionScalePercent;
        // 13.
        int32_t m_FramesInAction;
        // 14. Block state for nesting depths 0..9.
        int32_t m_BlockCounter[cMaxBlockDepth];
        int32_t m_BlockDepth;
        int32_t m_BlockStart[cMaxBlockDepth];
        int32_t m_BlockResult[cMaxBlockDepth];
        // 15.
        bool m_AtNeutral;
        bool m_SuppressAutoTransition;
        // 16. The script header values live with the loaded scripts
        // (m_Scripts.m_Header), which a clone does not have.
        // 17.
        int32_t m_CurNeutralPos;
        int32_t m_PosAfterAction;
        int32_t m_CurAction;
        // 18. Tracking.
        bool m_EyesOnly;
        int32_t m_Heft;
        int32_t m_HeadTrackAcuteness;
        int32_t m_DefaultAcuteness;
        HeadTrackMode m_HeadTrackMode;
        bool m_ReverseHeadTrack;
        // 19.
        int32_t m_RotationPivotBall;
        int32_t m_WaitExit[3]; // stack-list depth, read position, position after the action
        // The block depth outside the waiting block, restored when it is left.
        int32_t m_WaitExitBlockDepth;
        int32_t m_FocusW;
        int32_t m_FocusH;
        int32_t m_FocusD;
        // 20.
        uint32_t m_CueBits;
        uint32_t m_LayerCueBits;
    };
    static_assert(std::is_trivially_copyable_v<CloneBlock>);

    ScriptSprite();
    ~ScriptSprite() override;
    ScriptSprite(const ScriptSprite&) = delete;
    ScriptSprite& operator=(const ScriptSprite&) = delete;

    // ---- XSprite operations ----

    // XSprite's, then an advance that counts the frame.
    void SetClean() override;
    // The figure's frame for the next ball state in the draw rectangle.
    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass) override;
    // A step that found the sprite clean takes its dirt back when nothing
    // marked the sprite since and the figure would be drawn as it was last
    // drawn: the redraw would put the same pixels in the same place (what
    // moves over or under it brings its own dirt, in which it is drawn).
    void SettleDirt() override;
    // A plain ScriptSprite (whatever this object's class) that shares this
    // one's figure and stacks; `quick` saves only the current stack's read
    // position instead of every stack's words.
    ScriptSprite* Clone(bool quick) const override;
    void RestoreFromClone(const XSprite* other) override;
    // The hold ball's point, or the draw rectangle's centre without one.
    XPoint GetHoldPoint() const override;

    // ---- virtual operations, in table order ----

    virtual void ResetStack(ResetType type, int trailing);
    virtual void ResetParams();
    virtual void InvalidateBallState();
    // Pushes the words before the first `endPos` onto the current stack
    // (at most cMaxElements words are looked at).
    virtual void PushScriptElements(std::initializer_list<int32_t> words);
    virtual int GetLayeredFramesRemaining(int track) const;
    virtual int GetNumFramesRemainingInCurAction() const;
    virtual bool GetAreFramesRemaining() const;
    virtual void GetFirstAndLastFrames(int* first, int* last) const;
    virtual void StopWaitingForOtherPet(ScriptSprite* other);
    // Appends up to `count` items (0 or less: no limit) of the `wordCount`
    // words to the stack, expanding the sequence verbs, until `endPos`.
    virtual void PushScript(const int32_t* words, int count, Stack* stack, int32_t wordCount);
    virtual int GetNumDialogElements(int32_t action);
    // Queues the automatic transition and then the action; the variant
    // played, or -1 when nothing was queued.
    virtual int PushStoredAction(int32_t action, int variant, bool flag);
    virtual void ResetAllLayeredActions();
    virtual void ResetLayeredAction(int track);
    virtual void PushLayeredAction(int32_t action, int variant, int count, int track, int baseFrame);
    virtual void SupressNextAutoTransition();
    virtual void SetTargetLocation(XPoint* point);
    virtual void SetHeadTarget(XPoint* point, int side);
    virtual void SetEyesTarget(XPoint* point);
    virtual void SetArmLTarget(XPoint* point, int side);
    virtual void SetArmRTarget(XPoint* point, int side);
    virtual void SetTorsoTarget(XPoint* point, int side);
    virtual void LookForward();
    virtual void LookAtUser();
    virtual void LookAtUserEarCock();
    virtual void LookAtRandomPoint();
    virtual void ArmLForward();
    virtual void ArmRForward();
    virtual void TorsoForward();
    virtual void ResetEyelids();
    virtual void EyesNormal(int rate);
    virtual void EyesClosed(int rate);
    virtual void EyesWideOpen(int rate);
    virtual void EyesSad(int rate);
    virtual void EyesMean(int rate);
    virtual void EyesPleased(int rate);
    virtual void EyesLookAtUserImmediate();
    virtual void MakeFocusRect(XRect* out, XPoint* point, int w, int h, int d);
    virtual void MakeFocusRectBall(XRect* out, int ball, int w, int h, int d);
    virtual void SetHeft(int heft) { m_Block.m_Heft = heft; }
    virtual void SetTargetSprite(XSprite* sprite) { m_TargetSprite = sprite; }
    virtual void SetHeadTracking(bool on, XSprite* sprite, HeadTrackMode mode, int rate, bool eyesOnly);
    virtual void SetEyesTracking(XSprite* sprite);
    virtual void SetArmLTracking(bool on, XSprite* sprite, int rate);
    virtual void SetArmRTracking(bool on, XSprite* sprite, int rate);
    virtual void SetTorsoTracking(bool on, XSprite* sprite, int rate);
    virtual void DoLocationClipping(XRect* rect);
    // Characters map universal balls onto their figures; here none.
    virtual int MapFromUBall(UBall) const { return 0; }
    virtual bool GetIfPawIsInAir(EBFF mask);
    virtual void CheckForFootstepCues(uint32_t cueBits);
    virtual EDiaperStatus GetDiaperStatus() { return m_Block.m_DiaperStatus; }
    virtual void SetDiaperStatus(EDiaperStatus status) { m_Block.m_DiaperStatus = status; }
    virtual XPoint SetBallPoint(int ball, XPoint point);
    virtual XPoint GetBallPoint(int ball);
    virtual ScriptSprite* SetControlSprite(ScriptSprite* other, EShiftMode shift, EStackMode stack, int myBall,
        int otherBall);
    virtual ScriptSprite* GetControlSprite() const { return m_ControlSprite; }
    virtual ScriptSprite* EndControlSprite();
    virtual void UpdateShiftSprite();
    virtual void Shift(XPoint by);
    virtual void SetXYZRotation(int x, int y, int z, bool flag);
    virtual void GetXYZRotation(int* x, int* y, int* z) const;
    // Characters resolve sprite tokens; here every token gives null.
    virtual XSprite* GetSpritePtrFromGenericType(EScriptSpriteToken) const { return nullptr; }
    virtual int32_t HandleCallbacks(CallbackType type, int32_t value);
    // Notes whether the pose changed, copies the next ball state into the
    // current one and, with `countFrame`, raises the next state's step.
    virtual void AdvanceToNextBallState(bool countFrame);
    virtual void UpdateFudgers();
    virtual void UpdateSwing();
    virtual void PopStackList();
    virtual void PushStackList();
    virtual bool GetHasRemoveDownloadActionReqest() { return m_Scripts.GetHasRemoveDownloadActionReqest(); }

    // ---- the script interpreter ----

    // One animation step: reads words up to the next frame, runs the verbs
    // between, then the end-of-step work. Bit 0 of the result: the stack
    // read has run out; bit 1: the target sprite lies in the focus
    // rectangle.
    int PopScript();
    // A step without script words (fudgers, swing, placement), used while
    // the sprite is held.
    void PopScriptLight();
    // The main verb switch. `verb` is the verb's word (cVerbWordBase + n);
    // its arguments are read from `stack`. False when the verb is not one it
    // handles (nothing read then).
    virtual bool DoScriptVerb(int verb, Stack& stack);
    // The sound verbs; false (nothing read) for any other word.
    virtual bool HandleSoundVerb(int verb, Stack& stack);
    // The read position just behind the n-th frame word counted from the
    // end of the stack; 0 when it holds fewer than n frame words (or n < 1).
    int WalkFramesBackwards(Stack& stack, int n);
    // Moves the read position behind the end word closing the block whose
    // start has just been read (nested blocks counted).
    void SkipToEndOfLoop(Stack& stack);
    // Inserts doneTalking0 into the freshly pushed words of `stack` behind
    // the k-th frame word counted from their end (k below 1: behind the last
    // word); pushes doneTalking0 when no frame can carry it.
    void PlaceDoneTalking(Stack& stack, int k);
    // Whether another nested stack fits in the stack list.
    bool CanPushStackList() const;
    // The current stack's unread words.
    int GetStackRemaining() const;

    // ---- transitions (the transition matrix's chains) ----

    // A chain of at most cMaxTransitionPath transition actions from one
    // neutral position to another, written into `path`.
    bool BuildTransition(int32_t* path, int from, int to);
    bool PushTransitionToNeutralPos(int position);
    bool PushTransitionToAction(int32_t action);
    static constexpr int cMaxTransitionPath = 5;

    // ---- tracking, requests ----

    // Fills the requested-fudger list for a fudger type or group (none for
    // a type outside 0..81).
    void UpdateRequestedFudgerList(FudgerType type);
    void InitializeThrowRequest(XRect* rect);
    void InitializeAlignRequest(XRect* rect);
    void ProcessAlignRequest(XRect* rect);
    // A light step of a held toy (init mode 2 only) that keeps its hold
    // point where it was; always 0.
    int PopScriptOnHoldPoint();

    // ---- set-up ----

    // Builds the figure from the description (its frame data from the
    // folder), then the stacks and fudgers for the init mode. The figure is
    // bound to the description, which must outlive the figure's use of it.
    // Raises the figure's errors.
    void InitScriptSprite(const char* folder, const Linez& linez, const char* name, int32_t classSize,
        ScriptSpriteInitMode mode);
    // Stacks, random table, fudgers and parameters for the init mode already
    // stored; folder, description and name are not used.
    void InitScriptSprite(const char* folder, const Linez& linez, const char* name, int32_t classSize);

    // ---- scripts ----

    // The next value of the sprite's own random sequence, 0..8191.
    int ScriptRand();
    // Reads one element at the cursor (a random element resolved with
    // ScriptRand; reversed bounds give low) and moves past it; nothing is
    // read at or beyond `end` (a missing word reads as 0).
    int32_t ReadNextScriptNumber(const int32_t** cursor, const int32_t* end);

    void LoadScripts(const char* mainPath, const char* secondPath, const unsigned char* data, int size);
    bool LoadDownloadedScripts(const char* path, bool loadFrames, const XLibraryList* list);
    void UnloadDownloadedScripts();
    void RequestUnloadDownloadedScripts() { m_Scripts.RequestUnloadDownloadedScripts(); }
    bool HasDownloadedScripts() const { return m_Scripts.HasDownloadedScripts(); }
    bool IsOKAction(int32_t action) const { return m_Scripts.IsOKAction(action); }
    bool IsOKNeutral(int32_t pos) const { return m_Scripts.IsOKNeutral(pos); }
    const ScriptActionTables& GetScripts() const { return m_Scripts; }

    // ---- cues, ball states, glue balls, eyes ----

    // Bit (cue mod 32) of the cue bits, respectively of the layer cue bits.
    bool IsCued(CueType cue) const { return (m_Block.m_CueBits >> (static_cast<uint32_t>(cue) % 32)) & 1; }
    bool IsLayerCued(CueType cue) const
    {
        return (m_Block.m_LayerCueBits >> (static_cast<uint32_t>(cue) % 32)) & 1;
    }
    // Remembers the variant for a built-in action; other actions are ignored.
    void SetLastScriptIndex(int action, int variant) { m_Scripts.SetLastScriptIndex(action, variant); }
    // The ball when the description has it, else the description's default
    // glue ball; without a figure the ball as it is.
    int GetGlueBall(int ball) const;
    void ResetHeadEyes();
    void ResetEyes();
    void SyncBallState() { AdvanceToNextBallState(false); }
    void InitBallStates();

    // ---- clones and the saved environment ----

    void CloneCopy(const ScriptSprite& source);
    // Keeps a clone to come back to; a second save while one exists does
    // nothing.
    void SaveEnvironment(bool quick);
    void RestoreEnvironment();
    void QuickSaveEnvironment() { SaveEnvironment(true); }
    void QuickRestoreEnvironment() { RestoreEnvironment(); }
    bool IsSaved() const { return m_SavedEnvironment != nullptr; }
    bool IsClone() const { return m_CloneMark; }

    // The other sprite of a dialog; may be null.
    ScriptSprite* GetOtherPetPtr_NoNull() const;
    ScriptSprite* GetOtherPetPtr_CanReturnNull() const;

    // ---- accessors ----

    int32_t GetCurNeutralPos() const { return m_Block.m_PosAfterAction; }
    int32_t GetLastPushedNeutralPos() const { return m_Block.m_CurNeutralPos; }
    int32_t GetCurAction() const { return m_Block.m_CurAction; }
    bool GetChanged() const { return m_Block.m_BallStateChanged; }
    Stack* GetItsCurStack() const { return m_CurStack; }
    Stack* GetStackListEntry(int i) const { return i >= 0 && i < cMaxStackList ? m_StackList[i] : nullptr; }
    Stack* GetTrackStack(int t) const { return t >= 0 && t < cMaxTracks ? m_TrackStacks[t] : nullptr; }
    XOrbel* GetOrbel() const { return m_Orbel; }
    Linez* GetLinez() const;
    BallState& GetCurBallState() { return m_CurBallState; }
    BallState& GetNextBallState() { return m_NextBallState; }
    Fudger& GetFudger(FudgerType type) { return m_Block.m_Fudgers[type]; }
    const CloneBlock& GetCloneBlock() const { return m_Block; }
    CloneBlock& GetCloneBlock() { return m_Block; }
    void SetHeadTrackAcuteness(int acuteness) { m_Block.m_HeadTrackAcuteness = acuteness; }
    bool GetReverseHeadTracking() const { return m_Block.m_ReverseHeadTrack; }
    void SetReverseHeadTracking(bool reverse) { m_Block.m_ReverseHeadTrack = reverse; }
    ScriptSprite* SetShiftSprite(ScriptSprite* sprite) { return m_ShiftSprite = sprite; }
    ScriptSprite* GetShiftSprite() const { return m_ShiftSprite; }
    void SetShiftBall(int ball) { m_ShiftBall = ball; }
    int GetShiftBall() const { return m_ShiftBall; }
    ScriptSprite* SetShifting(ScriptSprite* leader) { return m_ShiftLeader = leader; }
    ScriptSprite* GetShifting() const { return m_ShiftLeader; }
    ScriptSprite* SetSwingSprite(ScriptSprite* sprite) { return m_SwingSprite = sprite; }
    ScriptSprite* GetSwingSprite() const { return m_SwingSprite; }
    XSprite* GetTargetSprite() const { return m_TargetSprite; }
    XSprite* GetTargetHeadSprite() const { return m_HeadSprite; }
    XSprite* GetTargetArmLSprite() const { return m_ArmLSprite; }
    XSprite* GetTargetArmRSprite() const { return m_ArmRSprite; }
    XSprite* GetTargetTorsoSprite() const { return m_TorsoSprite; }

    // ---- interpreter state ----
    // Kept across steps, in CloneBlock: the block depth, counters, start
    // positions and results (m_BlockDepth .. m_BlockResult), the
    // align-next-frame flag, the waiting-block exit record (m_WaitExit),
    // the cue bits, the trailing-frame blend (m_Trail...), the layered
    // tracks (m_Track...). The per-step state below lives for one step.

    // Verbs read in one step at most; then the step ends keeping its state,
    // so no script data can make a step run forever.
    static constexpr int cMaxVerbsPerStep = 10000;

    struct StepState {
        // The ball the step's frame change keeps in place; -1: none.
        int32_t m_GlueBall = -1;
        int32_t m_Result = 0;
        bool m_LookAtUserRead = false;
        bool m_AlignGo = false;
        bool m_Throw = false;
    };
    const StepState& GetStepState() const { return m_Step; }
    ScriptDialogState GetDialogState() const { return m_DialogState; }

protected:
    // A subclass whose Draw leaves the figure out calls this then: what is on
    // the screen is no longer the figure's last drawing.
    void ForgetDrawnFigure() { m_DrawnFigure.m_Valid = false; }

    // ---- interpreter parts ----

    // The main loop of a step: words up to the step's frame.
    void ReadStepWords(XRect& rect);
    // The fixed work that ends a step, in its order.
    void EndStep(XRect& rect);
    void StepTrailingBlend();
    // The six block starts and the two end words; false for any other word.
    bool DoBlockVerb(int32_t word, Stack& stack);
    // Starts a block with count c at the current depth of the current stack
    // (a count of 0, or a depth beyond nine, skips its body).
    void StartBlock(Stack& stack, int32_t count);
    // endBlock0 / endBlockAlign0.
    void EndBlock(Stack& stack, bool align);
    int32_t BlockResultAtDepth() const;
    // Records where the waiting block being opened ends.
    void WriteWaitExit(Stack& stack);
    // The layered tracks' work of the end of a step.
    void StepLayeredTracks();
    void StepLayeredTrack(int track);
    void DoTrackVerb(int track, int32_t word, Stack& stack);
    // The first frame word ahead on a stack (0 when none), read position
    // kept.
    int32_t FirstFrameAhead(Stack& stack);
    // Snaps the rectangle to a frame read while the align flag was set.
    void SnapToFrame(XRect& rect, int32_t frame);
    // Turns the next state by the alignment difference of its frame to the
    // current one when it passes the threshold.
    void CorrectRotation();
    // Whether the figure has the frame (always, without a figure).
    bool IsShowableFrame(int32_t frame) const;
    // Whether the figure can place both ball states' frames.
    bool CanPlaceFigure() const;
    bool IsTrack(int track) const { return track >= 0 && track < m_Block.m_NumTracks && track < cMaxTracks; }

    // ---- ball points, align requests, clipping ----

    // A ball of the figure's frame (ball points of others read as the
    // rectangle's centre).
    bool IsFigureBall(int ball) const;
    // The frame words ahead on the current stack up to the first
    // alignBallToPtStop0, actionDone0 or actionStart1.
    int CountAlignFrames() const;
    // The horizon and window-area rules of location clipping, for an
    // object that lies directly in an area.
    void ClipToHorizonAndWindow(XRect& rect);

    // The figure's ball count as glue balls are checked against it.
    int GlueBallLimit() const;
    // The read position behind the element at `pos` of the stack (a random
    // element counts as one, a verb with its arguments).
    static int SkipElement(const Stack& stack, int pos);
    // Position behind the first `actionDone0` or `interruptionsEnable0`
    // ahead on the stack, or -1.
    static int FindActionEnd(const Stack& stack);
    // The frames ahead on the stack up to the action's end word.
    int CollectActionFrames(const Stack& stack, int32_t* frames, int max, int& total) const;
    // Pushes frames from `first` by `step` until one carries `flag`.
    bool PushFramesToFlag(Stack& stack, int32_t first, int step, uint16_t flag);
    void SetUpFudgers();
    // Stack-list depth 0; the first stack becomes current and is emptied.
    void EmptyFirstStack();
    void DeleteStacks();
    void DeleteOwnedParts();
    // Applies `op` to every stack of the list and of the tracks that exists.
    template <class Op>
    void ForEachStack(Op op) const;

    CloneBlock m_Block;
    // 21. The figure, shared with clones.
    XTRefCountSmartPtr<XOrbel*> m_Orbel;
    // 22.
    BallState m_CurBallState;
    BallState m_NextBallState;
    // What the figure was last drawn as by Draw: its rectangle, its pose but
    // for the step count, and the figure's look changes then.
    struct DrawnFigure {
        bool m_Valid = false;
        XRect m_Rect;
        BallStateKey m_Pose{};
        int64_t m_LookChanges = 0;
    };
    DrawnFigure m_DrawnFigure;
    // The figure's last few pictures (Draw), made at the first drawing.
    std::unique_ptr<FigurePictures> m_Pictures;
    // The sprite's dirt marks after the last step's own.
    uint32_t m_StepDirtMarks = 0;
    // Whether drawing the next ball state in the draw rectangle would draw
    // what was last drawn: nothing stacked on the figure, no clip, the same
    // rectangle, pose and look changes, and a settled depth order.
    bool DrawsAsLastDrawn() const;
    // The same but for the depth order.
    bool PosesAsLastDrawn() const;
    // 23. Owned clone of this sprite while an environment is saved.
    ScriptSprite* m_SavedEnvironment = nullptr;
    // 24. Control of and by other sprites.
    XTSmartPtr<ScriptSprite*> m_ControlSprite;
    ScriptDialogState m_DialogState = eScriptDialog_None;
    XTSmartPtr<ScriptSprite*> m_ShiftSprite;
    int32_t m_ShiftBall = -1;
    XTSmartPtr<ScriptSprite*> m_ShiftLeader;
    // 25. The most derived class's size as InitScriptSprite was told; kept only.
    int32_t m_ClassSize = 0;
    // 26.
    XTSmartPtr<ScriptSprite*> m_SwingSprite;
    // 27. Tracking targets.
    XTSmartPtr<XSprite*> m_TargetSprite;
    XTSmartPtr<XSprite*> m_HeadSprite;
    XTSmartPtr<XSprite*> m_ArmLSprite;
    XTSmartPtr<XSprite*> m_ArmRSprite;
    XTSmartPtr<XSprite*> m_TorsoSprite;
    // 28., 29., 31. Downloaded-script state, action tables, words,
    // transition matrix and last-variant array (a clone has none).
    ScriptActionTables m_Scripts;
    // 30. The random table, drawn once per sprite, in a locked block.
    XMemory* m_RandBlock = nullptr;
    int32_t* m_RandTable = nullptr;
    // 32. The stack list, the current stack and the layered tracks' stacks.
    Stack* m_StackList[cMaxStackList] = {};
    Stack* m_CurStack = nullptr;
    Stack* m_TrackStacks[cMaxTracks] = {};
    // 33. The current step's glue ball, result and flags.
    StepState m_Step;
    // Whether the last ended action was safe for unloading downloaded
    // scripts (actionDone0).
    bool m_PrevActionSafe = false;
    // Flags a character's own set-up writes: a baby's initialisation sets
    // the first two and clears the third, which the baby's and the pet's
    // constructors set. Nothing reads them yet.
    bool m_ScriptSetupFlags[3] = {};

    // ---- script verbs (ScriptVerbs*.cpp) ----
    // Arguments of the verb with the most (playLayeredActionCallback6).
    static constexpr int cMaxVerbArgs = 6;
    // Reads the table's argument count of the verb `word` into `args`; false
    // (with a debug message) when the stack ends first: the verb then does
    // nothing, having consumed what there was. Past the end a stack's buffer
    // still holds the words of an earlier, longer run.
    static bool PopVerbArguments(int32_t word, Stack& stack, int32_t (&args)[cMaxVerbArgs]);
    // Moves the rectangle by (dx, dy), the move cut so that every edge stays
    // within the world's coordinate range (2^28 from the origin, the
    // physics' limit) and the rectangle
    // keeps its size.
    static void ShiftRectWithinRange(XRect& rect, int64_t dx, int64_t dy);
    // Plays of one nested play verb at most: far more than a stack holds.
    static constexpr int32_t cMaxNestedPlays = 1000;

    void VerbActionStart(int32_t action);
    void VerbActionDone();
    // An action end that neither used downloaded words nor shows or leaves
    // a downloaded frame.
    bool IsSafeActionEnd(int32_t action);
    // Unloads downloaded scripts on request after two safe action ends.
    void CheckDownloadedActionEnd(int32_t action);
    void VerbSetBlendOffset(int32_t frameA, int32_t frameB, int32_t ball);
    void SetMotionScale(int32_t frame, int32_t percent);
    // A frame number the figure holds (any frame from 0 without a figure).
    bool IsFigureFrame(int32_t frame) const;
    // A ball of the figure, or -12 (none) or -11 (the rectangle's centre).
    bool IsAlignBall(int32_t ball) const;
    void VerbDoneTalking();
    XSprite* ResolveToken(int32_t token) const;
    void VerbPlayAction(ScriptVerb verb, int32_t action, int32_t count, Stack& stack);
    void VerbPlayTransitionToAction(int32_t action);
    // Whether a track number names one of this sprite's layered tracks;
    // prints the refusal when not.
    bool CheckVerbTrack(int track, const char* verbName) const;
    void VerbPlayLayered(int32_t action, int count, int track, int baseFrame);
    void VerbSetLayeredBaseFrame(int32_t frame, int track);
    void VerbLayerRotation(int track, bool suspended);
    void VerbFudger(ScriptVerb verb, const int32_t* args);
    void VerbLookAt(ScriptVerb verb, const int32_t* args);
    void VerbEnableSwing(int32_t token);

    // ---- transitions and queued actions: helpers ----
    // The words of one variant of an action (length word first), with the
    // variant's index in `chosen`: -1 draws from the random table, other
    // numbers wrap into the variant count. Empty (with a debug message)
    // when no scripts are loaded, the action is invalid, it has no
    // variants or its variants leave the word array.
    std::span<const int32_t> LocateVariant(int32_t action, int variant, int& chosen);
    // Frame words ahead on the stack, read as the interpreter reads; the
    // read position is left as it was.
    static int CountFramesAhead(Stack* stack, bool stopAtActionEnd, bool stopAtFirst);
};
