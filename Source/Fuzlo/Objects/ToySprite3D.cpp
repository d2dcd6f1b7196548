/*
 * Loads a ball-and-line figure for a toy, spins it when thrown, settles it when slow, and lines it
 * up with a character or the mouse. Loading makes the description first and then the figure bound
 * to it; without a figure the ball lookups fail and the alignments give up. Alignment turns the
 * figure through its fudgers or its next ball state, looks up where a ball now lies, and shifts
 * the draw rectangle to bring that ball to its goal. Ball points depend on both that state and the
 * rectangle, so they must be looked up again after either changes.
 */
#include "Objects/ToySprite3D.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <string>

#include "Figure/Linez.h"
#include "Figure/XOrbel.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Foundation/PathUtil.h"
#include "Foundation/WarnErr.h"
#include "Foundation/XApex.h"
#include "Foundation/XDownload.h"
#include "World/Sprite_Case.h"
#include "Objects/Match.h"
#include "Platform/System/Random.h"
#include "Sound/CDxSound.h"
#include "World/Area.h"
#include "World/Ledge.h"
#include "World/Oberon.h"

namespace {

// A figure file found damaged (cut short, of a wrong version) is told to the
// player once per file, naming it, in the warning box the game's other
// damaged files use and as one line on the standard error; the toy goes on
// without a figure. A missing figure stays a trace only: the toy is drawn
// bare as it would be without a figure of its own.
void TellDamagedFigureFile(ErrorType code)
{
    // Other codes stay silent here; the caller has already written its own trace for them.
    if (code != eErrDataCorruption && code != eErrIncompatibleVersion)
        return;
    // The file name and the error line are copied out of the shared error state before the warning
    // is raised.
    const std::string file = XApex::theirErrorParamString1;
    const std::string line = WarnErr::CurrentErrorLine();
    // The line on the standard error is written only when the warning call returns true, so its
    // result decides both forms of the message.
    if (XDownload::WarnSkippedModule(code, file.c_str()))
        std::fprintf(stderr, "Cubbit: a damaged file was left out (error %d): %s\n", static_cast<int>(code),
            line.c_str());
}

// One random draw as the toys make it: the generator's value less its two
// Angle units of an atan2 result, rounded half away from zero.
int AngleOf(double y, double x)
{
    // A full turn is 256 units and the result lies in -128..128: (y 1, x 0) gives 64, (0, -1)
    // gives 128 and (-1, 0) gives -64.
    return static_cast<int>(std::lround(std::atan2(y, x) * 256.0 / (2 * std::numbers::pi)));
}

double Length(const XPoint& a, const XPoint& b)
{
    // Widening to double before subtracting keeps far-apart coordinates from overflowing an int.
    return std::hypot(static_cast<double>(b.x) - a.x, static_cast<double>(b.y) - a.y);
}

XPoint ToyMousePoint()
{
    return g_ShlGlobals->m_mouseHistory[0];
}

// A name that stays inside the figure folder: no separator, drive colon or
// "..".
bool StaysInFigureFolder(const char* name)
{
    return StaysInItsFolder(name);
}

// One figure path into a buffer of cPathSize; false when it does not fit.
bool FormatFigurePath(char* out, const char* format, const char* a, const char* b)
{
    const int n = std::snprintf(out, ToySprite::cPathSize, format, ToySprite3D::cFigureFolder, a, b);
    // snprintf returns the length the whole text needs, so a value equal to the buffer size
    // already means a cut path. It is blanked so that no half path can be opened.
    if (n < 0 || static_cast<unsigned>(n) >= ToySprite::cPathSize) {
        out[0] = '\0';
        return false;
    }
    return true;
}

// The point a held toy aims at: a character's snap ball, or the draw point
// of a target that is not a character.
bool AimPoint(ZuraSprite& target, UBall snap, XPoint& out)
{
    // Only a character can fail here, when it lacks the ball. The universal ball number must first
    // be mapped to the character's own numbering, which is what GetChrzBallPoint expects.
    if (auto* chrz = dynamic_cast<CharacterSprite*>(&target))
        return GetChrzBallPoint(*chrz, chrz->MapFromUBall(snap), out);
    out = target.GetDrawPoint();
    return true;
}

} // namespace

bool GetChrzBallPoint(CharacterSprite& chrz, int ball, XPoint& out)
{
    const Linez* linez = chrz.GetLinez();
    // Success also tells the caller that the character has a figure and that the ball is in range;
    // AlignToChrz relies on this before it asks the figure for a ball's rotation.
    if (chrz.GetOrbel() == nullptr || linez == nullptr || ball < 0 || ball >= linez->GetTotalNumOrbel()) {
        CDxSound::dsprintf("ToySprite3D: the character has no ball %d; no alignment", ball);
        return false;
    }
    out = chrz.GetOrbel()->GetBallPoint(chrz.GetNextBallState(), chrz.GetDrawRect(), ball);
    return true;
}

ToySprite3D::~ToySprite3D()
{
    DropFigure();
}

void ToySprite3D::DropFigure()
{
    // The figure is bound to the description: it goes first.
    m_Orbel = nullptr;
    // Clearing the pointer after the delete makes a second call harmless. That matters because
    // loading drops the old figure first, a failed load drops the new one, and the destructor
    // drops once more.
    delete m_Linez;
    m_Linez = nullptr;
}

// ---- loading ----

bool ToySprite3D::MakeFigurePaths(const char* name, const char* folder, char* lnz, char* dir, char* scp)
{
    // Blanked before any check, so the early return below also leaves three empty strings.
    char* const outs[] = {lnz, dir, scp};
    for (char* out : outs)
        out[0] = '\0';
    if (name == nullptr || folder == nullptr || !StaysInFigureFolder(name) || !StaysInFigureFolder(folder))
        return false;
    // The directory is made with an empty last part and so ends in a backslash. Folder "Toys" and
    // name "Spoon" give "\FzlFiles\Toys\Spoon.lnz", "\FzlFiles\Toys\" and
    // "\FzlFiles\Toys\Spoon.scp".
    const bool fits = FormatFigurePath(lnz, "%s%s\\%s.lnz", folder, name)
        && FormatFigurePath(dir, "%s%s\\%s", folder, "") && FormatFigurePath(scp, "%s%s\\%s.scp", folder, name);
    // One path that does not fit voids the others too, so a caller never gets a mixed set.
    if (!fits) {
        for (char* out : outs)
            out[0] = '\0';
    }
    return fits;
}

void ToySprite3D::InitToyResources()
{
    // A figure toy draws its figure: no main strip.
    LoadNamedArt("ToySprite3D", false);
}

void ToySprite3D::InitToyLnzAndScp(const char* name, unsigned int size, const char* folder)
{
    // Set before the paths are checked, so a toy whose files fail to load still counts as a figure
    // toy.
    SetAdjValue(eAdj3D, cFigureToy);
    if (folder == nullptr)
        folder = name;
    char lnz[cPathSize];
    char dir[cPathSize];
    char scp[cPathSize];
    if (!MakeFigurePaths(name, folder, lnz, dir, scp)) {
        // A null name or folder is printed as an empty string, since %s needs a real pointer, and
        // each is cut to 64 characters.
        CDxSound::dsprintf("ToySprite3D::InitToyLnzAndScp() - the figure paths of \"%.64s\" in \"%.64s\" leave the "
                           "figure folder or do not fit; no figure",
            name != nullptr ? name : "", folder != nullptr ? folder : "");
        return;
    }
    LoadFigureFiles("ToySprite3D::InitToyLnzAndScp()", lnz, dir, name, size, scp);
}

bool ToySprite3D::LoadFigureFiles(const char* caller, const char* lnz, const char* dir, const char* name,
    unsigned int size, const char* scp)
{
    // A repeated load releases the earlier figure and description first; otherwise the new
    // description would overwrite the only owning pointer.
    DropFigure();
    m_Linez = new Linez(GetLibraryList());
    try {
        m_Linez->LoadLinezFile(lnz, nullptr, 0);
        InitScriptSprite(dir, *m_Linez, name, static_cast<int32_t>(size), eInitModeToy);
        LoadScripts(scp, nullptr, nullptr, 0);
        // -128 to 128 spans one whole turn in the 256-unit angles, with zero in the middle.
        for (FudgerType f : {tilt, rotation, roll}) {
            GetFudger(f).SetLowerLim(-128);
            GetFudger(f).SetUpperLim(128);
        }
        BallState& next = GetNextBallState();
        // Default scale 0 spaces the balls and default scale 1 sizes them. AlignToPoints later
        // works its stretch out against the first of these.
        next.m_Scale = m_Linez->m_DefaultScales[0];
        next.m_BallScale = m_Linez->m_DefaultScales[1];
        SetXYZRotation(GetRestingX(true), GetRestingY(true), GetRestingZ(true), true);
        // Both ball states start from the same scales and resting turn. This must follow the
        // settings above, or the current state would miss them.
        GetCurBallState() = next;
        // The first step reads the first frames from the frame data.
        PopScript();
    } catch (ErrorType code) {
        // The error has been raised and traced through the engine's error
        // state; the toy goes on without a figure.
        CDxSound::dsprintf("%s - %s not loaded (error %d); no figure", caller, name, static_cast<int>(code));
        TellDamagedFigureFile(code);
        // Undoes whatever part of the load had succeeded. The null m_Orbel left behind is what the
        // alignment and update methods test for.
        DropFigure();
        return false;
    }
    return true;
}

// ---- queries ----

int ToySprite3D::GetRestingZ(bool)
{
    return RandomDraw() % 17 - 8;
}

UBall ToySprite3D::GetSnapToUBall()
{
    const int voda = GetAdjValue(eAdjVoda);
    // Distances, aiming and placing at the mouth all ask this one method, so an override shifts
    // them together.
    return GetIsSuckleable() || voda == 50 || voda == 35 ? cSuckleUBall : cSnapUBall;
}

XPoint ToySprite3D::GetCorrectLedgeSitPoint(XRect ledge)
{
    const XRect& r = GetDrawRect();
    // The x stays as it is. With y growing downward, a rectangle 40 high on a ledge whose top is
    // 300 gets its draw point at 290.
    return XPoint(GetDrawPoint().x, ledge.top - (r.bottom - r.top) / 4);
}

int ToySprite3D::GetStretch()
{
    // Reading one axis is enough because SetStretch writes the same value to all three.
    return GetNextBallState().m_XScale;
}

void ToySprite3D::SetStretch(int stretch)
{
    BallState& next = GetNextBallState();
    next.m_XScale = stretch;
    next.m_YScale = stretch;
    next.m_ZScale = stretch;
}

bool ToySprite3D::ToyBall(int ball, XPoint& out)
{
    if (!IsFigureBall(ball)) {
        CDxSound::dsprintf("ToySprite3D: ball %d is not a ball of the toy's figure; no alignment", ball);
        return false;
    }
    out = m_Orbel->GetBallPoint(GetNextBallState(), GetDrawRect(), ball);
    return true;
}

// Moves the toy without turning it. If the ball is at (50, 60) and the point is (70, 55), the
// rectangle shifts by (20, -5). A missing ball leaves the rectangle alone.
void ToySprite3D::PutBallAt(int ball, const XPoint& point)
{
    XPoint at;
    if (!ToyBall(ball, at))
        return;
    XRect r = GetDrawRect();
    r.Offset(XPoint(point.x - at.x, point.y - at.y));
    SetDrawRect(r);
}

int ToySprite3D::GetToyDistFromChrzMouth(CharacterSprite* chrz)
{
    XPoint mouth;
    XPoint snap;
    // Callers must test for -1 before comparing distances, because it is smaller than any real
    // one.
    if (chrz == nullptr || !ToyBall(m_MouthBall, mouth)
        || !GetChrzBallPoint(*chrz, chrz->MapFromUBall(GetSnapToUBall()), snap))
        return -1;
    return static_cast<int>(Length(mouth, snap));
}

int ToySprite3D::GetHandDistFromChrzMouth(CharacterSprite* chrz)
{
    XPoint snap;
    if (chrz == nullptr || !GetChrzBallPoint(*chrz, chrz->MapFromUBall(GetSnapToUBall()), snap))
        return -1;
    return static_cast<int>(Length(ToyMousePoint(), snap));
}

int ToySprite3D::GetHandDistFromHandBall()
{
    XPoint hand;
    if (!ToyBall(m_HandBall, hand))
        return -1;
    return static_cast<int>(Length(ToyMousePoint(), hand));
}

ZuraSprite* ToySprite3D::FindClosetSpriteToAimAt()
{
    if (!g_Oberon.HasHere())
        return nullptr;
    zqvector<ZuraSprite*> chrz;
    g_Oberon.GetHere().GetHostList(chrz, ChrzMatch(), 0);
    XPoint mouth;
    // Checking IsFigureBall first avoids the trace ToyBall writes for a missing ball. Without a
    // mouth ball every candidate is skipped and the result is null.
    const bool haveMouth = IsFigureBall(m_MouthBall) && ToyBall(m_MouthBall, mouth);
    ZuraSprite* nearest = nullptr;
    double best = 0;
    for (int32_t i = 0; i < chrz.GetSize(); ++i) {
        XPoint snap;
        if (!haveMouth || !AimPoint(*chrz[i], GetSnapToUBall(), snap))
            continue;
        // Truncated distances make near equals tie: 10.2 and 10.9 both count as 10, and the strict
        // comparison keeps the one found first.
        const double d = std::trunc(Length(mouth, snap));
        if (nearest == nullptr || d < best) {
            nearest = chrz[i];
            best = d;
        }
    }
    return nearest;
}

void ToySprite3D::PutToyInMouth(CharacterSprite* chrz)
{
    XPoint snap;
    if (chrz != nullptr && GetChrzBallPoint(*chrz, chrz->MapFromUBall(GetSnapToUBall()), snap))
        PutBallAt(m_MouthBall, snap);
}

void ToySprite3D::PutToyInHand()
{
    PutBallAt(m_HandBall, ToyMousePoint());
}

// ---- toss and rest ----

void ToySprite3D::Toss()
{
    // This value is also the mark by which RunUpdate knows that the toy was tossed and has yet to
    // settle.
    SetAdjValue(eAdjFriction, cTossFriction);
    const int r1 = RandomDraw();
    const int r2 = RandomDraw();
    // The second draw gives the size and the low bit of the first gives the sign: draws of 4 and
    // 37 give 16 + 5 = 21, turned to -21.
    GetFudger(roll).SetDriftTarget((16 + r2 % 16) * ((r1 & 1) != 0 ? 1 : -1));
}

void ToySprite3D::Rest(bool now)
{
    // Replaces the tossed friction and so clears the mark that RunUpdate tests.
    SetAdjValue(eAdjFriction, cRestFriction);
    // The argument now reaches only the resting-angle methods, which items may override. The turn
    // itself is aimed at, not taken at once.
    SetXYZRotation(GetRestingX(now), GetRestingY(now), GetRestingZ(now), false);
    GetFudger(preTilt).SetAimTarget(0);
    GetFudger(preRotation).SetAimTarget(0);
    GetFudger(preRoll).SetAimTarget(0);
}

// ---- drawing and the frame ----

void ToySprite3D::Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass)
{
    ScriptSprite::Draw(clip, spriteRect, port, pass);
}

void ToySprite3D::TakeFirstPoseInPlace()
{
    if (m_Orbel == nullptr)
        return;
    // The light script step may move the rectangle, so it is saved before and put back after.
    const XRect kept = GetDrawRect();
    PopScriptLight();
    SetDrawRect(kept);
}

void ToySprite3D::RunAlways()
{
    ToySprite::RunAlways();
}

void ToySprite3D::RunUpdate()
{
    ToySprite::RunUpdate();
    const double speed = GetSpeed();
    if (speed <= cRestSpeed) {
        // True only on the first slow frame after a toss, because Rest changes the friction.
        // Without this test a new random resting roll would be picked on every slow frame.
        if (GetAdjValue(eAdjFriction) == cTossFriction)
            Rest(false);
    } else if (GetBounced()) {
        // A bounce at speed draws a fresh spin, which may go the other way.
        Toss();
    }
    // A held toy is left where its holder has it, even if it still has a ledge.
    if (Ledge* ledge = GetLedgeImOn(); ledge != nullptr && GetGrabbing() == nullptr)
        SetDrawPoint(GetCorrectLedgeSitPoint(ledge->GetBounds()));
    for (FudgerType f : {rotation, roll, tilt})
        GetFudger(f).EnableAiming();
    PopScriptOnHoldPoint();
    FixRects(false);
}

// ---- grab and drop ----

void ToySprite3D::RunClicksGrabbed(const char* group)
{
    ToySprite::RunClicksGrabbed(group);
    ZuraSprite* holder = GetGrabbing();
    // Any holder other than the cursor, such as a character, clears the swing.
    SetSwingSprite(holder != nullptr && holder == g_CursorSprite ? g_CursorSprite : nullptr);
}

void ToySprite3D::RunClicksDropped(const char* dropped, const char* resting)
{
    ToySprite::RunClicksDropped(dropped, resting);
    SetSwingSprite(nullptr);
    m_Tugging = nullptr;
    // The speed is read after the base's drop work, so a throw started there counts.
    if (GetSpeed() <= cRestSpeed)
        Rest(true);
    else
        Toss();
}

void ToySprite3D::RemInHostExtraCode(Host& host, const char* grabbed, const char* resting)
{
    const Host* chest = g_Case.Get();
    bool takesGrabbedPose = &host == chest;
    if (!takesGrabbedPose && host.GetIsHostZuraSprite()) {
        // Host and ZuraSprite are distinct types here, so the closet question needs a checked
        // cast; a failed cast simply means no closet.
        const auto* zura = dynamic_cast<const ZuraSprite*>(&host);
        takesGrabbedPose = zura != nullptr && zura->GetIsCloset();
    }
    if (takesGrabbedPose) {
        // The pose is set and stepped before the base's work, so that work already finds the
        // rectangles of the grabbed pose.
        SetXYZRotation(GetGrabbedX(), GetGrabbedY(), GetGrabbedZ(), true);
        PopScriptOnHoldPoint();
        FixRects(false);
    }
    ToySprite::RemInHostExtraCode(host, grabbed, resting);
}

// ---- alignment ----

int ToySprite3D::DirectionAngle(XPoint p1, XPoint p2)
{
    if (p1.x == p2.x && p1.y == p2.y)
        return 0;
    // Passing x first puts zero straight down: a point to the right gives 64, one straight above
    // gives 128 and one to the left gives -64.
    return AngleOf(static_cast<double>(p2.x) - p1.x, static_cast<double>(p2.y) - p1.y);
}

void ToySprite3D::CustomAlignToPointsOrientation(int rollValue, int preRotationAim, int preRollAim, int preTiltAim)
{
    const struct {
        FudgerType fudger;
        int aim;
    } aims[] = {{preRotation, preRotationAim}, {preRoll, preRollAim}, {preTilt, preTiltAim}};
    for (const auto& a : aims) {
        GetFudger(a.fudger).EnableAiming();
        GetFudger(a.fudger).SetAimTarget(a.aim);
    }
    // The roll goes straight into the next ball state, so the ball points AlignToPoints reads next
    // already include it. The three turns before it are only given as aims.
    GetNextBallState().SetRoll(rollValue);
}

void ToySprite3D::AlignToPoints(XPoint p1, XPoint p2, const AlignToyPoints* options)
{
    // 1. The settings.
    int first = m_MouthBall;
    int second = m_HandBall;
    int preRotationAim = m_PreRotationAims[0];
    int preRollAim = m_PreRollAims[0];
    int preTiltAim = m_PreTiltAims[0];
    int maxLength = m_MaxLength;
    bool mayStretch = false;
    bool mayShrink = false;
    bool pinFirst = true;
    bool pinSecond = false;
    if (options != nullptr) {
        const AlignToyPoints& o = *options;
        if (o.m_FirstBall >= 0)
            first = o.m_FirstBall;
        if (o.m_SecondBall >= 0)
            second = o.m_SecondBall;
        if (o.m_PreRotation != AlignToyPoints::cToysOwn)
            preRotationAim = o.m_PreRotation;
        if (o.m_PreRoll != AlignToyPoints::cToysOwn)
            preRollAim = o.m_PreRoll;
        if (o.m_PreTilt != AlignToyPoints::cToysOwn)
            preTiltAim = o.m_PreTilt;
        if (o.m_MaxLength >= 0)
            maxLength = o.m_MaxLength;
        mayStretch = o.m_MayStretch;
        mayShrink = o.m_MayShrink;
        pinFirst = o.m_PinFirst;
        pinSecond = o.m_PinSecond;
    }
    // 2.
    if (p1.x == p2.x && p1.y == p2.y)
        return;
    XPoint q1;
    XPoint q2;
    // Both balls are proved to exist before anything changes. The later lookups of the same balls
    // can therefore ignore the result, and m_Orbel can be used directly.
    if (!ToyBall(first, q1) || !ToyBall(second, q2))
        return;

    // 3. Straighten, then turn toward the second point.
    BallState& next = GetNextBallState();
    // Clears the stretch of an earlier alignment, so that one which may not stretch also ends at
    // the figure's natural size.
    SetStretch(0);
    CustomAlignToPointsOrientation(DirectionAngle(p1, p2), preRotationAim, preRollAim, preTiltAim);

    // 4. Twice, so that the stretch is measured on the turned figure.
    for (int pass = 0; pass < 2; ++pass) {
        ToyBall(first, q1);
        ToyBall(second, q2);
        if (!mayStretch && !mayShrink)
            continue;
        const int64_t lb = std::lround(Length(q1, q2));
        const int64_t lp = std::min<int64_t>(std::lround(Length(p1, p2)), maxLength);
        // The two balls can fall on the same pixel when the line between them points at the
        // viewer; there is then no length to divide by.
        if (lb == 0)
            continue;
        const int64_t scale = next.m_Scale;
        // With scale 100, no stretch, balls 50 apart and points 75 apart, this gives 100 * 75 / 50
        // - 100 = 50. The second pass then measures about 75 and keeps 50. The 64-bit type holds
        // the product.
        int64_t stretch = (scale + GetStretch()) * lp / lb - scale;
        if ((stretch > 0 && !mayStretch) || (stretch < 0 && !mayShrink))
            stretch = 0;
        // The lower bound keeps scale plus stretch from going below zero, which would turn the
        // figure inside out.
        SetStretch(static_cast<int>(std::clamp<int64_t>(stretch, -scale, INT32_MAX / 2)));
    }

    // 5. Move by the pins.
    ToyBall(first, q1);
    ToyBall(second, q2);
    // A single pinned ball is moved exactly onto its point. With neither pinned, the two errors
    // are averaged: 10 and 4 across give a shift of 7.
    XPoint by(0, 0);
    if (pinFirst && !pinSecond)
        by = XPoint(p1.x - q1.x, p1.y - q1.y);
    else if (pinSecond && !pinFirst)
        by = XPoint(p2.x - q2.x, p2.y - q2.y);
    else if (!pinFirst && !pinSecond)
        by = XPoint((p1.x - q1.x + p2.x - q2.x) / 2, (p1.y - q1.y + p2.y - q2.y) / 2);
    const BallFrameEx& frame = m_Orbel->GetCartesianCoordinates(next);
    XRect r = GetDrawRect();
    r.Offset(by);
    // The size comes from the turned and stretched figure's bounds, 3 less 0 across and 4 less 1
    // down, while the shifted top left corner stays.
    r.right = r.left + (frame.m_Bounds[3] - frame.m_Bounds[0]);
    r.bottom = r.top + (frame.m_Bounds[4] - frame.m_Bounds[1]);
    SetDrawRect(r);
    GetCurBallState() = next;
}

void ToySprite3D::AimPreAtSlot(int slot)
{
    // The slot must lie in 0..2, as it indexes the three arrays unchecked.
    GetFudger(preRotation).SetAimTarget(m_PreRotationAims[slot]);
    GetFudger(preRoll).SetAimTarget(m_PreRollAims[slot]);
    GetFudger(preTilt).SetAimTarget(m_PreTiltAims[slot]);
}

void ToySprite3D::AlignHeldToyToChrz(CharacterSprite* chrz)
{
    XPoint snap;
    if (chrz == nullptr || m_Orbel == nullptr || !GetChrzBallPoint(*chrz, chrz->MapFromUBall(GetSnapToUBall()), snap))
        return;
    const XPoint mouse = ToyMousePoint();
    const int dx = snap.x - mouse.x;
    const int dy = mouse.y - snap.y;
    // The toy's own turn supplies a made-up depth for the aim. Adding 128 makes a turn of -128
    // read entry 0 of the table.
    const int dz = theCosTable[NormalizeAngleFunc(GetNextBallState().GetRotation()) + 128] / 5;
    const int h = static_cast<int>(std::hypot(static_cast<double>(dy), static_cast<double>(dz)));
    // Skipped when either angle below would be taken from two zeros and so have no direction; the
    // earlier aims then stay.
    if (!((h == 0 && dx == 0) || (dz == 0 && dy == 0))) {
        // h is never negative, so the angle is 0..128 and the roll -64..64. A snap ball with no
        // sideways offset gives 64 - 64 = 0, and one with dx equal to h gives -32.
        GetFudger(roll).SetAimTarget(AngleOf(h, dx) - 64);
        GetFudger(tilt).SetAimTarget(AngleOf(dz, dy));
    }
    PutToyInHand();
}

void ToySprite3D::AlignToChrz(CharacterSprite* chrz, bool now, bool addPre, bool keepTurn)
{
    if (chrz == nullptr || m_Orbel == nullptr)
        return;
    BallState& theirs = chrz->GetNextBallState();
    switch (m_AttachMode) {
    case e3DAttach_Hand: {
        int holdBall = m_MouthBall;
        if (m_BallOrientation) {
            GetFudger(preRotation).SetFudgerNow(m_PreRotationAims[0]);
            GetFudger(preRoll).SetFudgerNow(m_PreRollAims[0]);
            GetFudger(preTilt).SetFudgerNow(m_PreTiltAims[0]);
            const int ball = chrz->MapFromUBall(cOrientationUBall);
            XPoint unused;
            // The point itself is not needed; the call proves that the character's figure and this
            // ball exist before GetBallRotation uses them.
            if (!GetChrzBallPoint(*chrz, ball, unused))
                break;
            const XPointRot3_16 turn = chrz->GetOrbel()->GetBallRotation(theirs, ball);
            // The ball's pitch is added to the body's rotation, and the sum can pass a half turn,
            // so it is normalized.
            GetFudger(rotation).SetFudgerNow(NormalizeAngleFunc(turn.pitch + theirs.GetRotation()));
            GetFudger(tilt).SetFudgerNow(turn.yaw);
            GetFudger(roll).SetFudgerNow(turn.roll);
            holdBall = m_HandBall;
        } else {
            const struct {
                FudgerType fudger;
                int aim;
            } aims[] = {{rotation, theirs.GetRotation()}, {tilt, theirs.GetTilt()}, {roll, theirs.GetRoll()}};
            // Unlike the ball orientation above, which is taken at once, the body's angles are
            // only aimed at, so the toy follows the character's turn.
            for (const auto& a : aims) {
                GetFudger(a.fudger).EnableAiming();
                GetFudger(a.fudger).SetAimTarget(a.aim);
            }
        }
        XPoint shift;
        if (GetChrzBallPoint(*chrz, chrz->GetShiftBall(), shift))
            PutBallAt(holdBall, shift);
        break;
    }
    case e3DAttach_Mouth: {
        GetFudger(preTilt).SetAimTarget(12);
        GetFudger(preRoll).SetAimTarget(64);
        XPoint a;
        XPoint b;
        if (!GetChrzBallPoint(*chrz, chrz->MapFromUBall(cMouthUBall), a)
            || !GetChrzBallPoint(*chrz, chrz->MapFromUBall(GetSnapToUBall()), b))
            break;
        // The same aiming as in AlignHeldToyToChrz, but measured from the character's mouth ball
        // to its snap ball instead of from the mouse.
        const int dx = b.x - a.x;
        const int dy = a.y - b.y;
        const int dz = theCosTable[NormalizeAngleFunc(GetNextBallState().GetRotation()) + 128] / 5;
        const int h = static_cast<int>(std::hypot(static_cast<double>(dy), static_cast<double>(dz)));
        if (!((h == 0 && dx == 0) || (dz == 0 && dy == 0))) {
            GetFudger(roll).SetAimTarget(AngleOf(h, dx) - 64);
            GetFudger(tilt).SetAimTarget(AngleOf(dz, dy));
        }
        PutToyInMouth(chrz);
        break;
    }
    default: {
        const int tiltValue = NormalizeAngleFunc(theirs.GetTilt() + (addPre ? theirs.GetPreTilt() : 0));
        // With keepTurn, 666 is passed on without being normalized, so that SetXYZRotation
        // receives exactly that value.
        const int turnValue =
            keepTurn ? 666 : NormalizeAngleFunc(theirs.GetRotation() + (addPre ? theirs.GetPreRotation() : 0));
        const int rollValue = NormalizeAngleFunc(theirs.GetRoll() + (addPre ? theirs.GetPreRoll() : 0));
        SetXYZRotation(tiltValue, turnValue, rollValue, now);
        const int slot = m_AttachMode == e3DAttach_AtBall ? 1 : 2;
        AimPreAtSlot(slot);
        break;
    }
    }
    // Reached from every attach mode, even when a missing ball ended its case early. The toy's
    // areas are marked on the character, not on the toy.
    chrz->SetDirty(GetDrawRect(), true);
    chrz->SetDirty(GetDrawDirt(), true);
}

// ---- tugging ----

void ToySprite3D::RunUpdateTugging()
{
    ZuraSprite* holder = GetGrabbing();
    if (holder == nullptr || m_Orbel == nullptr)
        return;
    CharacterSprite* tugging = m_Tugging.Get();
    const bool byCursor = holder == g_CursorSprite;
    // Nobody is tugging yet, so the toy points at the nearest character, or swings freely when
    // there is none.
    if (byCursor && tugging == nullptr) {
        ZuraSprite* target = FindClosetSpriteToAimAt();
        XPoint aim;
        if (target == nullptr) {
            SetSwingSprite(g_CursorSprite);
            GetFudger(preTilt).SetAimTarget(0);
        } else if (AimPoint(*target, GetSnapToUBall(), aim)) {
            AlignToyPoints options;
            options.m_MayShrink = true;
            AlignToPoints(aim, ToyMousePoint(), &options);
            // Must come after AlignToPoints, which leaves the mouth ball on the target. This moves
            // the toy back so that its hand ball is under the mouse, keeping the new turn and
            // length.
            PutToyInHand();
        }
    } else if (byCursor) {
        AimPreAtSlot(0);
        if (!m_Stretch) {
            AlignHeldToyToChrz(tugging);
            // The last placement wins: the call before it sets the turn and puts the hand ball on
            // the mouse, then this moves the mouth ball to the tugging character.
            PutToyInMouth(tugging);
        } else {
            XPoint snap;
            if (GetChrzBallPoint(*tugging, tugging->MapFromUBall(GetSnapToUBall()), snap)) {
                AlignToyPoints options;
                options.m_MayStretch = true;
                options.m_MayShrink = true;
                options.m_PinFirst = true;
                options.m_PinSecond = false;
                // The mouth ball stays pinned to the character while the length follows the mouse,
                // up to m_MaxLength.
                AlignToPoints(snap, ToyMousePoint(), &options);
            }
        }
    } else if (tugging == nullptr) {
        Rest(true);
    }
    ClipToPlaypen();
}
