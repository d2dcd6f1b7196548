/*
 * Checks the layout of a baby figure's balls against fixed rules and returns the broken ones, each
 * with a ball number, the rule and what was found. The areas and key balls of the figure's
 * description are tested first, as they need no animation. Each frame is then expanded to
 * positions once still and once for each of four body part turns, and the two layouts are
 * compared. The places of single balls are judged last, in frame 0 alone. The checks share one
 * fault list, which keeps the first report for a given ball and rule.
 */
#include "BabyLayoutCheck.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>

#include "Baby/BabyBalls.h"
#include "FigureViewerDraw.h"
#include "Figure/Linez.h"
#include "Figure/XOrbel.h"

namespace {

struct Point {
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
};

// Ball positions and radii of one expanded frame, in figure space: x to
// the viewer's right, y down, z away from the viewer.
struct Layout {
    // Both lists are indexed by ball number and grow together in Expand, so a ball has a position
    // exactly when it has a radius.
    std::vector<Point> at;
    std::vector<int32_t> radius;
};

// The coordinates are whole numbers, so the result is exactly 0.0 only for equal points and at
// least 1 otherwise. CheckTurn relies on this when it compares with 0.0 without a tolerance.
double Distance(const Point& a, const Point& b)
{
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    const double dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

std::string Where(const Point& p)
{
    return "at " + std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z);
}

// The area a universal ball's figure ball must lie in, and what it is for.
struct UniversalRole {
    UBall uBall;
    EBodyArea area;
    const char* role;
};

// CheckAreas tests only the numbers listed here; 18 has no row. The feet are expected in the body
// area, while the hands have areas of their own.
const UniversalRole c_UniversalRoles[] = {
    {1, eBodyArea_Head, "the head's point"},
    {2, eBodyArea_Body, "the grab point"},
    {3, eBodyArea_Head, "the front of the face"},
    {4, eBodyArea_Body, "the right side of the torso"},
    {5, eBodyArea_Body, "the left side of the torso"},
    {6, eBodyArea_LeftHand, "the left hand"},
    {7, eBodyArea_RightHand, "the right hand"},
    {8, eBodyArea_Body, "the left foot"},
    {9, eBodyArea_Body, "the right foot"},
    {10, eBodyArea_Head, "the nose"},
    {11, eBodyArea_Head, "the left eye"},
    {12, eBodyArea_Head, "the right eye"},
    {13, eBodyArea_Head, "the left iris"},
    {14, eBodyArea_Head, "the right iris"},
    {15, eBodyArea_Body, "the reach point"},
    {16, eBodyArea_Body, "the aim point"},
    {17, eBodyArea_Body, "the seat"},
    {19, eBodyArea_Head, "the mouth"},
    {20, eBodyArea_RightHand, "the holding ball"},
    {21, eBodyArea_Body, "the lower back"},
    {22, eBodyArea_Body, "the reach origin"},
    {23, eBodyArea_LeftHand, "the second holding ball"},
    {24, eBodyArea_Body, "the guided ball"},
};

// Left and right balls of one body part, for the sides rule.
struct Pair {
    int32_t left;
    int32_t right;
    const char* part;
};

// The left ball comes first in each row. CheckSittingPose wants it at the greater x, so a swapped
// row would report a sound figure.
const Pair c_Sides[] = {
    {35, 36, "eyes"}, {68, 69, "irises"}, {97, 82, "ears"}, {10, 11, "shoulders"}, {57, 58, "wrists"},
    {90, 91, "hands"}, {88, 89, "thumbs"}, {33, 32, "hips"}, {65, 64, "knees"}, {61, 62, "lower legs"},
    {59, 60, "feet"},
};

// A limb from its root to its end, in order.
struct Limb {
    const char* rule;
    // The list only points at its numbers. Those of c_Limbs live as long as the table, since its
    // initialiser makes them; a Limb filled from a function's temporary list would be left
    // dangling.
    std::initializer_list<int32_t> balls;
};

// The order within a row matters: the first ball is the root, and each later one must lie farther
// from it than the one before.
const Limb c_Limbs[] = {
    {"the left hand ends the left arm", {10, 30, 116, 57, 90}},
    {"the right hand ends the right arm", {11, 31, 117, 58, 91}},
    {"the left foot ends the left leg", {33, 103, 105, 65, 61, 59}},
    {"the right foot ends the right leg", {32, 102, 104, 64, 62, 60}},
};

// A turn of one body part, in 256ths of a full turn.
constexpr BodypartTrackParams c_Turn{24, 16, 8};

// Good for one run: the fault list is never emptied, so a second Run would return the first one's
// faults as well. It holds references, so the figure must outlive it.
class Checker {
public:
    explicit Checker(FigureViewerFigure& baby) : m_Baby(baby), m_Lnz(baby.Description()) {}

    std::vector<BabyLayoutFault> Run()
    {
        CheckAreas();
        CheckKeyBalls();
        // Without frames there is nothing to expand, so the run ends with the faults of the
        // description and one against ball -1, which stands for the figure as a whole.
        const int32_t frames = m_Baby.FrameCount();
        if (frames < 1) {
            Fault(-1, "the figure has animation frames", "none");
            return m_Faults;
        }
        for (int32_t frame = 0; frame < frames; ++frame) {
            // Expanding the frame loads its group, which measures its heading.
            CheckTurns(frame, Expand(StateOf(frame)));
            CheckHeading(frame);
        }
        CheckSittingPose(Expand(StateOf(0)));
        return m_Faults;
    }

private:
    FigureViewerFigure& m_Baby;
    const Linez& m_Lnz;
    std::vector<BabyLayoutFault> m_Faults;

    void Fault(int32_t ball, std::string rule, std::string found)
    {
        // One report per ball and rule, though it may break in every frame.
        for (const BabyLayoutFault& f : m_Faults)
            if (f.ball == ball && f.rule == rule)
                return;
        // The text kept is that of the first frame that breaks the rule. Frame numbers therefore
        // belong in the found text: in the rule they would make every frame a new fault.
        m_Faults.push_back({ball, std::move(rule), std::move(found)});
    }

    int32_t Total() const { return m_Lnz.GetTotalNumOrbel(); }
    bool Has(int32_t ball) const { return ball >= 0 && ball < Total(); }

    BallState StateOf(int32_t frame) const
    {
        FigureViewerPose pose;
        pose.frame = frame;
        // Full size: the layout is checked on the art's own coordinates.
        pose.scale = 256;
        BallState s = m_Baby.StateOf(pose);
        // Upright, as the animation data has it: no view from above.
        s.m_AfterTiltFixed = true;
        s.m_Rotation.m_Tilt = 0;
        return s;
    }

    // The positions are copied out, so the still layout remains there to compare with while
    // CheckTurn expands the frame again.
    Layout Expand(BallState state)
    {
        const BallFrameEx& f = m_Baby.Figure().GetCartesianCoordinates(state);
        // A frame may hold fewer balls than the description counts. The layout is then shorter,
        // and its users must check its size before indexing by ball number.
        const int32_t n = std::min<int32_t>(Total(), static_cast<int32_t>(f.m_Balls.GetSize()));
        Layout out;
        for (int32_t b = 0; b < n; ++b) {
            out.at.push_back({f.m_Balls[b].x, f.m_Balls[b].y, f.m_Balls[b].z});
            out.radius.push_back(f.m_Radii[b]);
        }
        return out;
    }

    void CheckAreas()
    {
        XSpeciesInfo defaults;
        defaults.m_Species = eSpecies_Baby;
        defaults.InitBodyAreaDefaults();
        // Base balls are 0 to 119; added balls follow them and have no default to compare with. A
        // smaller figure is checked as far as it goes.
        const int32_t real = std::min(m_Lnz.GetNumRealOrbel(), 120);
        for (int32_t b = 0; b < real; ++b) {
            if (m_Lnz.GetBodyArea(b) != defaults.GetBodyArea(b))
                Fault(b, "a base ball keeps the baby's default body area",
                    "area " + std::to_string(m_Lnz.GetBodyArea(b)) + ", default " +
                        std::to_string(defaults.GetBodyArea(b)));
        }
        for (const UniversalRole& r : c_UniversalRoles) {
            const int32_t ball = BabyBalls::MapFromUBall(r.uBall);
            const std::string rule = "universal ball " + std::to_string(r.uBall) + " (" + r.role + ") lies in " +
                                     XSpeciesInfo::c_BodyAreaInfo[r.area].section;
            // This test comes first so that an area is looked up only for a ball the figure has; a
            // negative number fails it too.
            if (!Has(ball))
                Fault(ball, rule, "the figure has no such ball");
            else if (m_Lnz.GetBodyArea(ball) != r.area)
                Fault(ball, rule, "area " + std::to_string(m_Lnz.GetBodyArea(ball)));
        }
    }

    void CheckKeyBalls()
    {
        for (int32_t slot = 0; slot < XSpeciesInfo::c_NumKeyBalls; ++slot) {
            const int32_t ball = m_Lnz.KeyBall(static_cast<EKeyBall>(slot));
            if (!Has(ball))
                Fault(ball, "key ball " + std::to_string(slot) + " names a ball of the figure", "not set or outside");
        }
        // The fault goes to the ball found, not the one wanted: a left shoulder slot holding 12
        // gives ball 12 with "expected ball 10".
        const auto expect = [this](int32_t got, int32_t want, const char* rule) {
            if (got != want)
                Fault(got, rule, "expected ball " + std::to_string(want));
        };
        expect(m_Lnz.KeyBall(eKeyBall_Nose), BabyBalls::MapFromUBall(10), "the nose key ball is the universal nose");
        expect(m_Lnz.GetLEye(), BabyBalls::MapFromUBall(11), "the left eye is the universal left eye");
        expect(m_Lnz.GetREye(), BabyBalls::MapFromUBall(12), "the right eye is the universal right eye");
        expect(m_Lnz.GetLIris(), BabyBalls::MapFromUBall(13), "the left iris is the universal left iris");
        expect(m_Lnz.GetRIris(), BabyBalls::MapFromUBall(14), "the right iris is the universal right iris");
        expect(m_Lnz.KeyBall(eKeyBall_ShoulderL), 10, "the left arm turns about the left shoulder, ball 10");
        expect(m_Lnz.KeyBall(eKeyBall_ShoulderR), 11, "the right arm turns about the right shoulder, ball 11");
        // A slot that names no ball of the figure is passed over, as the loop over the slots has
        // reported it already.
        for (EKeyBall slot : {eKeyBall_Head, eKeyBall_Neck, eKeyBall_Jaw, eKeyBall_Tongue1, eKeyBall_Tongue2,
                 eKeyBall_Chin, eKeyBall_Nose}) {
            const int32_t ball = m_Lnz.KeyBall(slot);
            if (Has(ball) && !m_Lnz.IsAHeadBall(ball))
                Fault(ball, "key ball " + std::to_string(slot) + " is a head ball", "not a head ball");
        }
        for (EKeyBall slot : {eKeyBall_Center, eKeyBall_Belly}) {
            const int32_t ball = m_Lnz.KeyBall(slot);
            if (Has(ball) && m_Lnz.GetBodyArea(ball) != eBodyArea_Body)
                Fault(ball, "key ball " + std::to_string(slot) + " is a body ball", "not a body ball");
        }
    }

    // Turns one body part in the frame and checks which balls moved: only
    // those that may, and at least those that must.
    void CheckTurn(const Layout& still, BodypartTrackParams BallState::*track, const char* part,
        const std::function<bool(int32_t)>& mayMove, std::initializer_list<int32_t> mustMove,
        std::initializer_list<int32_t> stayPut, int32_t frame)
    {
        BallState s = StateOf(frame);
        // Only the chosen track differs from the still state, so a difference in position comes
        // from this turn. The angles 24, 16 and 8 are 33.75, 22.5 and 11.25 degrees.
        s.*track = c_Turn;
        const Layout turned = Expand(s);
        const std::string inFrame = " in frame " + std::to_string(frame);
        const size_t n = std::min(still.at.size(), turned.at.size());
        for (size_t b = 0; b < n; ++b) {
            const bool moved = Distance(still.at[b], turned.at[b]) > 0.0;
            const int32_t ball = static_cast<int32_t>(b);
            // What may move is decided by the description's own grouping of the balls, so this
            // test alone would accept a foot wrongly grouped with an arm. The fixed stayPut list
            // catches that.
            if (moved && !mayMove(ball))
                Fault(ball, std::string("turning the ") + part + " moves only its own balls", "it moved" + inFrame);
        }
        for (int32_t ball : mustMove) {
            // Positions are whole numbers, so a shift that rounds away counts as staying. Balls
            // beyond the shorter layout are skipped.
            if (static_cast<size_t>(ball) < n && Distance(still.at[ball], turned.at[ball]) == 0.0)
                Fault(ball, std::string("the ball turns with the ") + part, "it stayed" + inFrame);
        }
        for (int32_t ball : stayPut) {
            if (static_cast<size_t>(ball) < n && Distance(still.at[ball], turned.at[ball]) > 0.0)
                Fault(ball, std::string("the ball stays put when the ") + part + " turns", "it moved" + inFrame);
        }
    }

    void CheckTurns(int32_t frame, const Layout& still)
    {
        const Linez& l = m_Lnz;
        CheckTurn(still, &BallState::m_LeftArmTrack, "left arm", [&l](int32_t b) { return l.IsAnArmLBall(b); },
            {90, 121, 88}, {59, 60, 70}, frame);
        CheckTurn(still, &BallState::m_RightArmTrack, "right arm", [&l](int32_t b) { return l.IsAnArmRBall(b); },
            {91, 119, 89}, {59, 60, 70}, frame);
        CheckTurn(still, &BallState::m_HeadTrack, "head", [&l](int32_t b) { return l.IsAHeadBall(b); },
            {35, 36, 68, 69, 84, 123, 12}, {}, frame);
        // The hands and head must follow the torso. Balls 81 and 4 must not, which keeps the two
        // ends of the heading's line in place.
        CheckTurn(still, &BallState::m_TorsoTrack, "torso", [&l](int32_t b) { return l.IsATorsoBall(b); },
            {90, 91, 7, 122}, {59, 60, 70, 4, 81}, frame);
    }

    // The frame's heading is measured from the chest's back (81) to the
    // lower belly's front (4) across the floor; too close, it has none.
    void CheckHeading(int32_t frame)
    {
        if (m_Baby.Figure().GetStoredAlignment(frame) == XOrbelData::cAlignmentNone)
            Fault(4, "the frame has a heading: the aim point lies well in front of the grab point across the floor",
                "none in frame " + std::to_string(frame));
    }

    // The sitting baby faces the viewer: the places of the roles.
    void CheckSittingPose(const Layout& l)
    {
        // The highest ball number used below is 123, so this one test covers all the fixed indexes
        // that follow.
        if (l.at.size() < 124) {
            Fault(-1, "the figure has the base balls and the four named added balls", "too few balls");
            return;
        }
        const auto& p = l.at;
        const auto& r = l.radius;
        for (const Pair& s : c_Sides) {
            // Facing the viewer, the baby has its left at the greater x. Left 12 and right -12
            // pass; equal values are a fault.
            if (p[s.left].x <= p[s.right].x)
                Fault(s.left, std::string("the baby's left ") + s.part + " is on the viewer's right when it faces the viewer",
                    Where(p[s.left]) + ", right one " + Where(p[s.right]));
        }
        for (const Limb& limb : c_Limbs) {
            const int32_t root = *limb.balls.begin();
            double last = 0.0;
            for (int32_t ball : limb.balls) {
                const double d = Distance(p[root], p[ball]);
                // The root is exempt because its own distance is 0. With distances 0, 40, 75, 70
                // the last ball is at fault; a further ball would then be measured against 70, not
                // 75.
                if (ball != root && d <= last)
                    Fault(ball, limb.rule, "no farther from ball " + std::to_string(root) + " than the ball before it");
                last = d;
            }
        }
        const Point& head = p[7];
        for (int32_t eye : {35, 36}) {
            // Smaller z is nearer the viewer and smaller y is higher, so a value at or beyond the
            // limit is a fault.
            if (p[eye].z >= head.z || p[eye].y >= p[84].y)
                Fault(eye, "the eyes are on the front of the face, above the nose", Where(p[eye]));
        }
        for (auto [iris, eye] : {std::pair{68, 35}, std::pair{69, 36}}) {
            // The iris's centre may lie on the eye's surface but not outside it.
            if (p[iris].z >= p[eye].z || Distance(p[iris], p[eye]) > r[eye])
                Fault(iris, "an iris sits on the front of its eye", Where(p[iris]) + ", eye " + Where(p[eye]));
        }
        if (p[84].z >= head.z || p[84].y >= p[123].y)
            Fault(84, "the nose is on the front of the face, above the mouth", Where(p[84]));
        const Point lips{(p[74].x + p[75].x) / 2, (p[74].y + p[75].y) / 2, (p[74].z + p[75].z) / 2};
        // Dividing by 2.0 keeps the half of an odd radius: 25 allows a distance of 12.5.
        if (Distance(p[123], lips) > r[7] / 2.0)
            Fault(123, "the mouth is at the lips", Where(p[123]) + ", lips " + Where(lips));
        if (p[86].y <= p[123].y)
            Fault(86, "the chin is below the mouth", Where(p[86]));
        if (Distance(p[63], head) >= r[7])
            Fault(63, "the head's point lies inside the head", Where(p[63]));
        if (p[12].z >= head.z || p[12].x <= p[36].x || p[12].x >= p[35].x)
            Fault(12, "the front of the face lies between the eyes", Where(p[12]));
        // Two balls touch while their centres are no farther apart than the sum of their radii.
        if (Distance(p[119], p[91]) > r[91] + r[119])
            Fault(119, "the holding ball lies on the right hand", Where(p[119]));
        if (Distance(p[121], p[90]) > r[90] + r[92])
            Fault(121, "the second holding ball lies on the left hand", Where(p[121]));
        const Point& centre = p[1];
        // Ball 87 divides the trunk by height: the grab point must be above it and below the
        // shoulder, the aim point below it and above the seat.
        if (p[81].z <= centre.z || p[81].y <= p[10].y || p[81].y >= p[87].y)
            Fault(81, "the grab point is on the back of the chest", Where(p[81]));
        if (p[4].z >= centre.z || p[4].y <= p[87].y || p[4].y >= p[70].y)
            Fault(4, "the aim point is on the front of the lower belly, above the seat", Where(p[4]));
        for (int32_t ball : {120, 122}) {
            if (p[ball].z >= p[3].z || p[ball].x <= p[11].x || p[ball].x >= p[10].x)
                Fault(ball, "the ball lies in front of the chest, between the shoulders", Where(p[ball]));
        }
        for (int32_t b = 0; b < 120; ++b) {
            // With y down, y plus radius is a ball's lowest reach. If the seat reaches 60 + 20 =
            // 80, a ball at 65 with radius 18 reaches 83 and breaks the rule. Each such fault is
            // filed under ball 70, so only the first ball that reaches lower is named.
            if (m_Lnz.GetBodyArea(b) == eBodyArea_Body && p[b].y + r[b] > p[70].y + r[70])
                Fault(70, "the seat is the lowest ball of the sitting baby's body",
                    "ball " + std::to_string(b) + " reaches lower");
        }
    }
};

} // namespace

std::string DescribeFault(const BabyLayoutFault& fault)
{
    return "ball " + std::to_string(fault.ball) + ": " + fault.rule + " (" + fault.found + ")";
}

std::vector<BabyLayoutFault> CheckBabyLayout(FigureViewerFigure& baby)
{
    return Checker(baby).Run();
}
