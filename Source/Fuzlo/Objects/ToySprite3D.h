#pragma once
// A toy drawn as a ball-and-line figure and animated by a script instead of
// a film strip: bottles, spoons, rattles, dolls, figure clothing. It loads
// its own figure description and script ("\FzlFiles\<folder>\<name>.lnz"
// and ".scp"), tumbles with a spin when thrown and settles back when it
// slows down, sits on a ledge it lands on, swings in the player's hand, and
// can be aligned to a character: held at its mouth, in its hand, turned
// with its body, or stretched between a character that tugs at it and the
// player's hand.
//
// The figure's orientation lives in the script sprite's fudgers "rotation",
// "roll" and "tilt" and the turn applied before them, "PreRotation",
// "PreRoll" and "PreTilt". A stretch of the figure is added to the next ball
// state's position scale on all three axes (its axis scales), so it moves
// the balls apart without changing their sizes.
//
// Add-on modules derive their items from this class through the program's
// exported class library: the order of the members and of the virtual
// operations below is part of that interface. Never reorder them, and add
// new virtual operations only after the last one.

#include <cstdint>

#include "Characters/CharacterSprite.h"
#include "Foundation/XTSmartPtr.h"
#include "Objects/ToySprite.h"

class Linez;

// How a character holds a figure toy; set by the character that takes it.
enum E3DAttachMode : int32_t {
    e3DAttach_AtBall = 0,  // held at some ball
    e3DAttach_Initial = 1, // not taken yet
    e3DAttach_Hand = 2,    // held at the character's universal ball 20 or 23
    e3DAttach_Mouth = 3,   // held in the mouth (suckling, eating)
};

// The options of an alignment between two points. A plain record.
struct AlignToyPoints {
    // An aim of this value, a ball of -1 and a negative length mean "the
    // toy's own".
    static constexpr int32_t cToysOwn = -129;

    bool m_MayStretch = false;
    bool m_MayShrink = false;
    int32_t m_FirstBall = -1;  // placed at the first point; -1: the mouth ball
    int32_t m_SecondBall = -1; // placed at the second point; -1: the hand ball
    bool m_PinFirst = true;    // the first ball lands exactly on its point
    bool m_PinSecond = false;  // the second ball lands exactly on its point
    int32_t m_PreRotation = cToysOwn;
    int32_t m_PreRoll = cToysOwn;
    int32_t m_PreTilt = cToysOwn;
    int32_t m_MaxLength = -1;
};

class ToySprite3D : public ToySprite {
public:
    // Adjective Friction of a resting toy and of a tossed one.
    static constexpr int cRestFriction = 40;
    static constexpr int cTossFriction = 3;
    // At this speed or below a dropped toy rests; above it tumbles.
    static constexpr double cRestSpeed = 30;
    // The value of adjective 3D that marks a figure toy.
    static constexpr int cFigureToy = 100;
    // The universal balls these toys are brought to and held by.
    static constexpr UBall cSuckleUBall = 19;
    static constexpr UBall cSnapUBall = 3;
    static constexpr UBall cMouthUBall = 20;
    static constexpr UBall cOrientationUBall = 7;
    // Orientation slots: 0 for alignment to points and attach mode 2,
    // mode + 1 for modes 0 and 1.
    static constexpr int cOrientationSlots = 3;
    // The folder of every figure toy's description and script.
    static constexpr const char* cFigureFolder = "\\FzlFiles\\";

    ToySprite3D() = default;
    // Deletes the figure description, then the toy base's work.
    ~ToySprite3D() override;

    // ---- overrides of the bases ----

    // The figure through the script sprite; nothing without a figure.
    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass) override;
    // The toy base's; then the toy swings with the hand while the cursor
    // holds it.
    void RunClicksGrabbed(const char* group) override;
    // The toy base's; swing and tugging character cleared; rests at the
    // rest speed or below, tumbles above.
    void RunClicksDropped(const char* dropped, const char* resting) override;
    // Out of the toy chest or a closet the figure takes its grabbed
    // orientation at once; then the toy base's.
    void RemInHostExtraCode(Host& host, const char* grabbed, const char* resting) override;
    // As the toy base's but without a main film strip: the away strip,
    // sound list and event banners by the resource name.
    void InitToyResources() override;
    void RunAlways() override;
    // Tumbling and settling, sitting on a ledge, the script step at the
    // hold point.
    void RunUpdate() override;

    // ---- virtual operations added here, in table order ----

    // One frame of a toy the player holds while characters may pull at it;
    // run by the items that use it.
    virtual void RunUpdateTugging();
    // Aligns the toy to the character by the attach mode.
    virtual void AlignToChrz(CharacterSprite* chrz, bool now, bool addPre, bool keepTurn);
    // The nearest character of the current area (the first of equals), or
    // null.
    virtual ZuraSprite* FindClosetSpriteToAimAt();
    // Moves the toy so that its mouth ball lies on the character's snap
    // ball.
    virtual void PutToyInMouth(CharacterSprite* chrz);
    // Moves the toy so that its hand ball lies on the mouse point.
    virtual void PutToyInHand();
    virtual void AlignHeldToyToChrz(CharacterSprite* chrz);
    // Distances, truncated: toy's mouth ball to the character's snap ball,
    // mouse to the snap ball, mouse to the toy's hand ball. -1 when a ball
    // is missing.
    virtual int GetToyDistFromChrzMouth(CharacterSprite* chrz);
    virtual int GetHandDistFromChrzMouth(CharacterSprite* chrz);
    virtual int GetHandDistFromHandBall();
    // Turns, stretches and moves the figure so that its two alignment balls
    // lie along the line from p1 to p2 (options may be null).
    virtual void AlignToPoints(XPoint p1, XPoint p2, const AlignToyPoints* options = nullptr);
    virtual void CustomAlignToPointsOrientation(int roll, int preRotation, int preRoll, int preTilt);
    // The character's universal ball the toy is brought to.
    virtual UBall GetSnapToUBall();
    // Where the toy's draw point sits on a ledge: a quarter of its height
    // above the top edge.
    virtual XPoint GetCorrectLedgeSitPoint(XRect ledge);
    // Loads the figure and its script from "\FzlFiles\<folder>\" (the folder
    // defaults to the name). A description, figure data or script that does
    // not load, or paths that do not fit, leave the toy without a figure:
    // it draws nothing and its alignments do nothing.
    virtual void InitToyLnzAndScp(const char* name, unsigned int size, const char* folder);
    virtual int GetGrabbedX() { return 0; }
    virtual int GetGrabbedY() { return 0; }
    virtual int GetGrabbedZ() { return 0; }
    virtual int GetRestingX(bool) { return 0; }
    virtual int GetRestingY(bool) { return 0; }
    // A small random roll, -8..8, whatever the argument.
    virtual int GetRestingZ(bool);

    // ---- non-virtual operations ----

    // Thrown: low friction and a random spin of 16 to 31 either way.
    void Toss();
    // Settling: high friction, aiming back at the resting orientation.
    void Rest(bool now);
    // A toy rebuilt from a saved record takes the pose its first step gives
    // it now, where the record put it: left to its first frame, that step
    // would move it to keep its hold point, a few pixels at every restart.
    void TakeFirstPoseInPlace();

    CharacterSprite* GetTugging() const { return m_Tugging.Get(); }
    void SetTugging(CharacterSprite* chrz) { m_Tugging = chrz; }
    E3DAttachMode Get3DAttachMode() const { return m_AttachMode; }
    void Set3DAttachMode(E3DAttachMode mode) { m_AttachMode = mode; }
    Linez* GetFigureDescription() const { return m_Linez; }
    // The stretch of the next ball state.
    int GetStretch();

    // Lets the figure go and deletes the description.
    void DropFigure();
    // Loads the description, builds the figure and loads its script (the
    // script sprite named `name`), then the turn limits, the scales and the
    // resting turn at once, and the first step. A file that does not load
    // leaves the toy without a figure (traced under `caller`): false.
    bool LoadFigureFiles(const char* caller, const char* lnz, const char* dir, const char* name, unsigned int size,
        const char* scp);

    // The three paths of a figure toy, each into a buffer of cPathSize.
    // False (buffers "") when the name or folder is null, when either would
    // leave the figure folder (a separator, a drive colon or ".."; the name
    // comes from a module's art tag), or when a path would not fit.
    static bool MakeFigurePaths(const char* name, const char* folder, char* lnz, char* dir, char* scp);
    // The direction from p1 to p2 in 256ths of a turn, 0 when p2 lies
    // straight below p1 (the x difference first in atan2), rounded half
    // away from zero; 0 for equal points.
    static int DirectionAngle(XPoint p1, XPoint p2);

    // ---- members, in table order ----

    int32_t m_MouthBall = -1;
    int32_t m_HandBall = -1;
    // For the deriving items; never read here.
    int32_t m_ThirdBall = -1;
    // A tugged toy stretches between the character and the hand instead of
    // going to the character's mouth.
    bool m_Stretch = false;
    int32_t m_MaxLength = 1000;
    int32_t m_PreTiltAims[cOrientationSlots] = {0, 0, 0};
    int32_t m_PreRotationAims[cOrientationSlots] = {0, 0, -64};
    int32_t m_PreRollAims[cOrientationSlots] = {0, 0, 0};
    Linez* m_Linez = nullptr; // owned
    XTSmartPtr<CharacterSprite*> m_Tugging;
    E3DAttachMode m_AttachMode = e3DAttach_Initial;
    // In attach mode 2: take the orientation of the character's universal
    // ball 7 and hold the toy by its hand ball (true), or aim at the
    // character's body and hold it by its mouth ball (false).
    bool m_BallOrientation = true;

private:
    // The toy's ball point in the next ball state; false (with a trace)
    // without a figure or for a ball outside it.
    bool ToyBall(int ball, XPoint& out);
    // Moves the draw rectangle so that the toy's ball lies on the point.
    void PutBallAt(int ball, const XPoint& point);
    void SetStretch(int stretch);
    // The Pre fudgers aim at the orientation slot's values.
    void AimPreAtSlot(int slot);
};

// The point of a character's ball (its own numbering) in its next ball
// state; false (with a trace) when the character has no figure or the ball
// lies outside it.
bool GetChrzBallPoint(CharacterSprite& chrz, int ball, XPoint& out);
