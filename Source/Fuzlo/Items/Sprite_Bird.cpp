/*
 * Flies a bird past and across the screen with a three-state machine: flying, standing and the
 * "34" pose. While a strip group plays, the machine turns the share shown so far into movement;
 * when it ends, a random draw against position-dependent chances picks the next state or another
 * group of the same state. m_state, m_direction, m_groupLength and m_lastPercent tie these steps
 * together, and PushBirdGroup restarts the last two for each group. Landing needs permission,
 * spent passes and usually a chosen landing point clear of the cursor and the characters.
 */
#include "Items/Sprite_Bird.h"

#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XRegion.h"
#include "Items/ItemAdjectives.h"
#include "Objects/Match.h"
#include "Objects/ToyModuleEntries.h"
#include "Sound/CDxSound.h"
#include "World/Area.h"
#include "World/Oberon.h"

// These tables are indexed by the direction, state and action enums, so their order must follow
// the enumerators. Their pieces join into the group names looked up in the strip.
const char Sprite_Bird::s_directions[2][3] = {"L_", "R_"};
const char Sprite_Bird::s_states[3][32] = {"", "S_", "34_"};
const char Sprite_Bird::s_fly_state_actions[eNumBirdFlyActions][32] = {"Glide", "Flap"};
const char Sprite_Bird::s_stand_state_actions[eNumBirdStandActions][32] = {"Nuzzle", "Chirp1", "Chirp2", "Chirp3",
    "FHeadCock", "BHeadCock", "Scratch", "Peck", "Breathing"};
const char Sprite_Bird::s_34_state_actions[eNumBird34Actions][32] = {"HeadCock", "Breathing", "HeadBob1", "HeadBob2"};

namespace {

// Every buffer handed to construct_tag must have this size, since both overloads write up to this
// limit.
constexpr size_t cTagSize = 32;
constexpr double cQuarterTurn = 1.570796325;
constexpr double cFullTurn = 6.2831853;
// Landing-point attempts, and the horizontal lead a landing point near the
// screen needs ahead of the bird.
constexpr int cLandingAttempts = 100;
constexpr int cLandingLead = 100;
constexpr int cLandingChance = 40;
// Take-off and landing: pixels forward and up or down over a group; a
// flight group's pixels forward and bob.
constexpr double cRiseForward = 80.0;
constexpr double cRise = 60.0;
constexpr double cFlightForward = 30.0;
constexpr double cBob = 0.05;

// Without the shell globals this is an empty rectangle at the origin.
XRect ShellRect()
{
    return g_ShlGlobals != nullptr ? g_ShlGlobals->GetShlRect() : XRect(0, 0, 0, 0);
}

} // namespace

Sprite_Bird::Sprite_Bird(const bool& canLand) : m_canLand(canLand)
{
    m_Physical = false;
    m_Baskable = false;
    m_Caseable = false;
    m_Holeable = false;
    m_Presable = false;
    m_Grabable = false;
    m_Saveable = false;
    m_Bumpable = false;
    // The bird flies far beyond the room's edges: the room does not keep it
    // inside.
    m_Clipable = false;
    // A bird that may land begins on its feet; any other begins in the air.
    m_state = canLand ? eBirdState_Stand : eBirdState_Fly;
    m_groupLength = 0;
    m_lastPercent = 0;
    // The point (-1, -1) stands for no landing point.
    m_landingPoint = XPoint(-1, -1);
    // Passes still to fly before a landing point is looked for.
    m_passesLeft = rand2(2, 5);
}

Sprite_Bird::~Sprite_Bird() = default;

// ---- overrides ----

void Sprite_Bird::RunAlways()
{
    ToySprite::RunAlways();
    run_state_machine();
    check_for_deletion_of_bird();
}

void Sprite_Bird::RunUpdate()
{
    ToySprite::RunUpdate();
}

void Sprite_Bird::AddInHostExtraCode(Host& host)
{
    // Entering "Limbo" leaves the bird where it is; entering any other host places it afresh
    // beside the screen.
    if (std::strcmp(host.GetHostName(), "Limbo") != 0)
        set_initial_bird_position();
}

void Sprite_Bird::InitToyResources()
{
    LoadNamedArt("Sprite_Bird", true, false);
}

void Sprite_Bird::InitToyExtraCode(bool fresh, Host*)
{
    if (!fresh)
        return;
    SetAdjValue(eAdjVoda, 4);
    itemadjectives::Set(*this, {100, 60, 60, 50, 80, 20, 50});
}

// ---- place ----

int Sprite_Bird::get_off_screen_distance_of_bird(EBirdDirectionType& side)
{
    // Measures sideways only, so a bird above or below the screen counts as on it. `side` is
    // written just for a bird beyond an edge, which is why callers set it beforehand.
    const XRect r = ShellRect();
    const int x = GetDrawPoint().x;
    if (x < r.left) {
        side = eBirdDirection_Left;
        return r.left - x;
    }
    if (x > r.right) {
        side = eBirdDirection_Right;
        return x - r.right;
    }
    return 0;
}

void Sprite_Bird::check_for_deletion_of_bird()
{
    EBirdDirectionType side = eBirdDirection_Left;
    if (get_off_screen_distance_of_bird(side) > cGoneBeyond && !GetShouldIBeDeleted())
        SetShouldIBeDeleted(true);
}

void Sprite_Bird::set_initial_bird_position()
{
    const XRect r = ShellRect();
    // The bird starts 33 to 200 pixels outside one edge and faces the screen.
    const int offset = rand2(33, 200);
    const int side = rand2(0, 1);
    const int row = rand2(r.top, r.bottom);
    const int column = rand2(r.left, r.right);
    // The horizon is sampled at a random spot and limits the height from above, so the bird starts
    // between it and the bottom edge. Without a current area the whole height is used.
    const int horizon = g_Oberon.HasHere() ? g_Oberon.GetHere().GetHorizonAt(XPoint(column, row)) : r.top;
    const int y = rand2(horizon, r.bottom);
    int x;
    if (side == 0) {
        x = r.left - offset;
        m_direction = eBirdDirection_Right;
    } else {
        x = r.right + offset;
        m_direction = eBirdDirection_Left;
    }
    SetDrawPoint(XPoint(x, y));
}

// ---- the machine ----

void Sprite_Bird::run_state_machine()
{
    switch (m_state) {
    case eBirdState_Fly:
        run_fly_state_transition();
        break;
    case eBirdState_Stand:
        run_stand_state_transition();
        break;
    case eBirdState_34:
        run_34_state_transition();
        break;
    }
}

namespace {

bool StillPlaying(const Filmstrip* strip)
{
    return strip != nullptr && !strip->GetDone();
}

} // namespace

void Sprite_Bird::run_fly_state_transition()
{
    if (StillPlaying(GetFilmstrip())) {
        during_fly_state_transition();
        return;
    }
    // Plays out the share not yet turned into movement: if the last update stood at 90, this adds
    // a step of 10. Without it a take-off or landing would stop short.
    during_fly_state_transition_percent_done(100 - m_lastPercent, 100);
    const int r = itemadjectives::Part(100);
    if (r < get_probability_of_landing())
        on_change_state(eBirdState_Stand);
    else
        on_loop_fly_state();
}

void Sprite_Bird::run_stand_state_transition()
{
    if (StillPlaying(GetFilmstrip())) {
        during_stand_state_transition();
        return;
    }
    during_stand_state_transition_percent_done(100 - m_lastPercent, 100);
    // One draw is split into consecutive bands. With chances of 43 and 38, results 0 to 42 take
    // off, 43 to 80 go to the 34 pose and 81 to 99 loop. A take-off chance of 100 leaves no room
    // for the others.
    const int r = itemadjectives::Part(100);
    const int takeOff = get_probability_of_taking_off();
    const int toThreeQuarter = get_probability_of_switching_to_34();
    if (r < takeOff)
        on_change_state(eBirdState_Fly);
    else if (r < takeOff + toThreeQuarter)
        on_change_state(eBirdState_34);
    else
        on_loop_stand_state();
}

void Sprite_Bird::run_34_state_transition()
{
    if (StillPlaying(GetFilmstrip())) {
        during_34_state_transition();
        return;
    }
    during_34_state_transition_percent_done(100 - m_lastPercent, 100);
    // With chances of 38 and 30, results 0 to 37 turn around, 38 to 67 stand up and 68 to 99 loop.
    // When the stand chance is 100 the bird may still turn first, but it no longer loops.
    const int r = itemadjectives::Part(100);
    const int turn = get_probability_of_turning_around();
    const int toStand = get_probability_of_switching_to_standing();
    if (r < turn)
        on_flip_direction();
    else if (r < turn + toStand)
        on_change_state(eBirdState_Stand);
    else
        on_loop_34_state();
}

namespace {

// The share of the group shown so far; a group of no frames counts as
// shown whole.
int ShareShown(const Filmstrip& strip, int groupLength)
{
    if (groupLength <= 0)
        return 100;
    // The count taken at the current index is the number of frames left in the group. With 15 of
    // 20 left the share is 100 - 75 = 25.
    const int remaining = strip.GetCommentCount(strip.GetCurIndex());
    return 100 - (remaining * 100) / groupLength;
}

} // namespace

void Sprite_Bird::during_fly_state_transition()
{
    const int percent = ShareShown(*GetFilmstrip(), m_groupLength);
    // The step is the difference from the previous share, so m_lastPercent may be updated only
    // after this call.
    during_fly_state_transition_percent_done(percent - m_lastPercent, percent);
    m_lastPercent = percent;
}

void Sprite_Bird::during_stand_state_transition()
{
    const int percent = ShareShown(*GetFilmstrip(), m_groupLength);
    during_stand_state_transition_percent_done(percent - m_lastPercent, percent);
    m_lastPercent = percent;
}

void Sprite_Bird::during_34_state_transition()
{
    const int percent = ShareShown(*GetFilmstrip(), m_groupLength);
    during_34_state_transition_percent_done(percent - m_lastPercent, percent);
    m_lastPercent = percent;
}

// Drops the two-character direction prefix, so "R_TakeOff" gives "TakeOff". The result points into
// the caller's buffer and lives no longer than it; a name under two characters gives an empty
// string.
const char* Sprite_Bird::PlayingAction(char* buffer)
{
    buffer[0] = '\0';
    if (const Filmstrip* strip = GetFilmstrip())
        strip->GetCurrentGroup(buffer);
    return std::strlen(buffer) >= 2 ? buffer + 2 : "";
}

namespace {

// The rise of a take-off (or, a quarter turn on, the fall of a landing)
// between the shares shown before and now.
int Rise(int step, int percent, double phase)
{
    // Follows a quarter sine wave, fast at first and levelling off. With phase 0 the steps add up
    // to about 60 pixels of climb; a quarter turn on, the same curve falls from 1 to 0 and gives
    // about -60. Each step is rounded on its own, so the sum can differ by a few pixels.
    return TruncToInt((std::sin(percent / 100.0 * cQuarterTurn + phase)
                          - std::sin((percent - step) / 100.0 * cQuarterTurn + phase))
        * cRise);
}

int Forward(int step)
{
    // A whole group covers 80 pixels, so a step of 25 moves 20.
    return TruncToInt(step / 100.0 * cRiseForward);
}

} // namespace

void Sprite_Bird::during_fly_state_transition_percent_done(int step, int percent)
{
    // Needed because the flight branch moves forward by a distance that does not depend on `step`;
    // without this test the bird would advance even when the share shown had not changed.
    if (step == 0)
        return;
    char buffer[256];
    const char* action = PlayingAction(buffer);
    const int s = m_direction == eBirdDirection_Right ? 1 : -1;
    const XPoint p = GetDrawPoint();
    if (strcasecmp(action, "TakeOff") == 0) {
        // Screen y grows downward, so a climb is subtracted.
        SetDrawPoint(XPoint(p.x + s * Forward(step), p.y - Rise(step, percent, 0.0)));
    } else if (strcasecmp(action, "Glide") == 0 || strcasecmp(action, "Flap") == 0) {
        // Each call moves 24 to 30 pixels, 30 times a factor of 0.80 to 1.00.
        const int dx = s * TruncToInt(cFlightForward * get_horizontal_flying_speed_variability());
        // The cosine differences cancel over a full group, so apart from rounding the bird returns
        // to its height. The swing is at most 0.05 * 2 * 60 = 6 pixels, doubled while there is no
        // landing point.
        const int bob = TruncToInt(cBob
            * (std::cos(percent / 100.0 * cFullTurn) - std::cos((percent - step) / 100.0 * cFullTurn)) * cRise);
        SetDrawPoint(XPoint(p.x + dx, p.y + get_y_flying_delta_multiplier() * m_yDirection * bob));
    }
}

void Sprite_Bird::during_stand_state_transition_percent_done(int step, int percent)
{
    if (step == 0)
        return;
    char buffer[256];
    // "Landing" is the one standing group that moves the bird; the rest play on the spot.
    if (strcasecmp(PlayingAction(buffer), "Landing") != 0)
        return;
    const int s = m_direction == eBirdDirection_Right ? 1 : -1;
    const XPoint p = GetDrawPoint();
    // The quarter-turn phase makes Rise negative, so subtracting it lowers the bird.
    SetDrawPoint(XPoint(p.x + s * Forward(step), p.y - Rise(step, percent, cQuarterTurn)));
}

// The 34 groups play in place, so there is nothing to move.
void Sprite_Bird::during_34_state_transition_percent_done(int, int) {}

// ---- states ----

void Sprite_Bird::PushBirdGroup(const char* name)
{
    if (Filmstrip* strip = GetFilmstrip()) {
        const short index = strip->GetCommentIndex(name);
        // A group the strip lacks is not queued, yet the progress fields below still start over.
        if (index >= 0)
            strip->PushGroup(index, false);
    }
    m_lastPercent = 0;
    record_group_frame_count(name);
}

void Sprite_Bird::record_group_frame_count(const char* group)
{
    const Filmstrip* strip = GetFilmstrip();
    m_groupLength = strip != nullptr ? strip->GetCommentCount(strip->GetCommentIndex(group)) : 0;
}

// Builds the tag of a looping action: right, 34 and action 1 give "R_34_Breathing". An action
// outside its table leaves just the prefixes.
char* Sprite_Bird::construct_tag(
    const EBirdDirectionType& direction, const EBirdState& state, const int& action, char* out)
{
    const char* name = "";
    if (state == eBirdState_Fly && action >= 0 && action < eNumBirdFlyActions)
        name = s_fly_state_actions[action];
    else if (state == eBirdState_Stand && action >= 0 && action < eNumBirdStandActions)
        name = s_stand_state_actions[action];
    else if (state == eBirdState_34 && action >= 0 && action < eNumBird34Actions)
        name = s_34_state_actions[action];
    // Every tag the tables make fits (the longest, "R_34_Breathing", has 14
    // characters); the length is looked at so the compiler need not prove it.
    const int length = std::snprintf(out, cTagSize, "%s%s%s", s_directions[direction], s_states[state], name);
    assert(length >= 0 && static_cast<size_t>(length) < cTagSize);
    (void)length;
    return out;
}

// Builds the tag of a transition into m_state, which must already hold the new state. Facing left,
// 34 to standing gives "L_34_to_S" and flying to standing gives "L_Landing"; the other two targets
// do not look at `previous`.
char* Sprite_Bird::construct_tag(const EBirdDirectionType& direction, const EBirdState& previous, char* out)
{
    const char* entry = "S_to_34";
    if (m_state == eBirdState_Fly)
        entry = "TakeOff";
    else if (m_state == eBirdState_Stand)
        entry = previous == eBirdState_34 ? "34_to_S" : "Landing";
    std::snprintf(out, cTagSize, "%s%s", s_directions[direction], entry);
    return out;
}

void Sprite_Bird::on_change_state(EBirdState next)
{
    const EBirdState previous = m_state;
    // Must be set before the entry handlers run, because the transition tag is built from m_state.
    m_state = next;
    switch (next) {
    case eBirdState_Fly:
        on_fly_state(previous);
        break;
    case eBirdState_Stand:
        on_stand_state(previous);
        break;
    case eBirdState_34:
        on_34_state(previous);
        break;
    }
}

void Sprite_Bird::on_fly_state(EBirdState previous)
{
    EBirdDirectionType side = eBirdDirection_Left;
    const int distance = get_off_screen_distance_of_bird(side);
    // A take-off beyond an edge back toward the screen spends a pass.
    if (m_passesLeft > 0 && distance > 0 && m_direction != side)
        --m_passesLeft;
    // Picks whether this group's bob starts upward or downward.
    m_yDirection = percentChance(50) ? -1 : 1;
    // A landing point is sought on entering flight with no passes left, not on each flight loop.
    // If the search fails, the bird has to land and take off again before another try.
    if (m_passesLeft == 0)
        ChooseLandingPoint();
    char tag[cTagSize];
    PushBirdGroup(construct_tag(m_direction, previous, tag));
}

void Sprite_Bird::on_stand_state(EBirdState previous)
{
    char tag[cTagSize];
    PushBirdGroup(construct_tag(m_direction, previous, tag));
}

void Sprite_Bird::on_34_state(EBirdState previous)
{
    char tag[cTagSize];
    PushBirdGroup(construct_tag(m_direction, previous, tag));
}

void Sprite_Bird::on_loop_fly_state()
{
    m_yDirection = percentChance(50) ? -1 : 1;
    char tag[cTagSize];
    const int action = get_new_fly_state_animation();
    PushBirdGroup(construct_tag(m_direction, m_state, action, tag));
}

void Sprite_Bird::on_loop_stand_state()
{
    char tag[cTagSize];
    const int action = get_new_stand_state_animation();
    PushBirdGroup(construct_tag(m_direction, m_state, action, tag));
}

void Sprite_Bird::on_loop_34_state()
{
    char tag[cTagSize];
    const int action = get_new_34_state_animation();
    PushBirdGroup(construct_tag(m_direction, m_state, action, tag));
}

void Sprite_Bird::on_flip_direction()
{
    if (m_direction == eBirdDirection_Left) {
        // The new direction is stored first so that the 34 entry group carries its prefix.
        m_direction = eBirdDirection_Right;
        on_flip_to_right();
    } else {
        m_direction = eBirdDirection_Left;
        on_flip_to_left();
    }
}

void Sprite_Bird::on_flip_to_right()
{
    // Two groups are queued: the turn itself, then "R_S_to_34" from the state change. The progress
    // fields describe the second one, which is of no consequence as the 34 handler ignores them.
    PushBirdGroup("L_to_R");
    on_change_state(eBirdState_34);
}

void Sprite_Bird::on_flip_to_left()
{
    PushBirdGroup("R_to_L");
    on_change_state(eBirdState_34);
}

// ---- landing ----

void Sprite_Bird::ChooseLandingPoint()
{
    // Cleared first, so every early return and a search without success leave no landing point.
    m_landingPoint = XPoint(-1, -1);
    if (!m_canLand || !percentChance(cLandingChance))
        return;
    const Area* area = GetInHostArea();
    if (area == nullptr)
        return;
    const XRegion& region = area->GetAdjRegion(static_cast<EAreaAdj>(cLandingRegion));
    EBirdDirectionType side = eBirdDirection_Left;
    const int distance = get_off_screen_distance_of_bird(side);
    const XPoint p = GetDrawPoint();
    for (int attempt = 0; attempt < cLandingAttempts; ++attempt) {
        XPoint candidate;
        if (distance <= cNearEdge) {
            // Near the screen: at the bird's height, well ahead of it.
            region.get_random_point_on_y(candidate, p.y);
            // The region answers (-1, -1) when it has no point to offer; that attempt is used up.
            if (candidate.x == -1 && candidate.y == -1)
                continue;
            // The lead is positive ahead of the bird and negative behind it. Flying left from 500,
            // a candidate at 350 leads by 150 and passes, while one at 420 leads by 80 and is
            // rejected.
            const int lead = m_direction == eBirdDirection_Left ? p.x - candidate.x : candidate.x - p.x;
            if (lead <= cLandingLead || !safe_bird_landing_point(candidate))
                continue;
        } else {
            region.get_random_point(candidate);
            if ((candidate.x == -1 && candidate.y == -1) || !safe_bird_landing_point(candidate))
                continue;
        }
        m_landingPoint = candidate;
        // Far off-screen the bird changes height unseen.
        SetDrawPoint(XPoint(p.x, candidate.y));
        return;
    }
}

bool Sprite_Bird::safe_bird_landing_point(const XPoint& point)
{
    // Both distances must exceed their limits, and a distance equal to its limit fails.
    return get_cursor_distance_to_point(point) > cCursorLimit
        && get_closest_baby_distance_to_point(point) > cCharacterLimit;
}

// ---- chances ----

bool Sprite_Bird::Threatened(int distance)
{
    // Only a bird within the screen's left and right edges can be startled.
    if (distance != 0)
        return false;
    const XPoint p = GetDrawPoint();
    return get_closest_baby_distance_to_point(p) < cCharacterLimit || get_cursor_distance_to_point(p) < cCursorLimit;
}

int Sprite_Bird::get_probability_of_turning_around()
{
    EBirdDirectionType side = eBirdDirection_Left;
    const int distance = get_off_screen_distance_of_bird(side);
    // Far outside, a bird heading away turns more readily (41) than one heading back (35), which
    // draws it toward the screen.
    if (distance <= cNearEdge)
        return 38;
    return m_direction == side ? 41 : 35;
}

int Sprite_Bird::get_probability_of_switching_to_34()
{
    return get_probability_of_turning_around();
}

int Sprite_Bird::get_probability_of_taking_off()
{
    EBirdDirectionType side = eBirdDirection_Left;
    const int distance = get_off_screen_distance_of_bird(side);
    // A threat makes take-off certain and overrides the position-based chances below.
    if (Threatened(distance))
        return 100;
    if (distance <= cTakeOffNear)
        return 43;
    // Beyond the near zone a bird facing the screen takes off more often (46) than one facing away
    // (40).
    return m_direction == side ? 40 : 46;
}

int Sprite_Bird::get_probability_of_switching_to_standing()
{
    EBirdDirectionType side = eBirdDirection_Left;
    // A threatened bird goes back to standing because take-off is reached from that state and not
    // from the 34 pose.
    return Threatened(get_off_screen_distance_of_bird(side)) ? 100 : 30;
}

int Sprite_Bird::get_probability_of_landing()
{
    if (!m_canLand)
        return 0;
    EBirdDirectionType side = eBirdDirection_Left;
    const int distance = get_off_screen_distance_of_bird(side);
    // With passes left, a bird near the screen or flying back toward it keeps flying. One that is
    // far out and heading away falls through to the last line, where it may land unseen and later
    // turn around.
    if (m_passesLeft >= 1 && distance <= cNearEdge)
        return 0;
    if (m_passesLeft >= 1 && distance > cNearEdge && m_direction != side)
        return 0;
    if (distance <= cNearEdge && HasLandingPoint()) {
        const int toPoint = Distance(GetDrawPoint(), m_landingPoint);
        // The landing trace of the original build printed nothing; kept so.
        if (toPoint < cLandingReach)
            return safe_bird_landing_point(m_landingPoint) ? 100 : 0;
    }
    // Near the screen without a reachable point the chance is 0; far outside it is 41 or 35 by
    // heading.
    return distance > cNearEdge ? get_probability_of_turning_around() : 0;
}

EBirdStateFlyActions Sprite_Bird::get_new_fly_state_animation()
{
    // The draw runs from 0 to one below the action count, so the cast yields a valid table index.
    return static_cast<EBirdStateFlyActions>(itemadjectives::Part(eNumBirdFlyActions));
}

EBirdStateStandActions Sprite_Bird::get_new_stand_state_animation()
{
    return static_cast<EBirdStateStandActions>(itemadjectives::Part(eNumBirdStandActions));
}

EBirdState34Actions Sprite_Bird::get_new_34_state_animation()
{
    return static_cast<EBirdState34Actions>(itemadjectives::Part(eNumBird34Actions));
}

// ---- distances and flight ----

int Sprite_Bird::Distance(const XPoint& a, const XPoint& b)
{
    // Straight-line distance cut to whole pixels: offsets of 3 and 4 give 5.
    const float dx = static_cast<float>(a.x - b.x);
    const float dy = static_cast<float>(a.y - b.y);
    const float squares = dx * dx + dy * dy;
    return TruncToInt(std::sqrt(static_cast<double>(squares)));
}

int Sprite_Bird::get_cursor_distance_to_point(const XPoint& point)
{
    return g_CursorSprite != nullptr ? Distance(g_CursorSprite->GetDrawPoint(), point) : cNoDistance;
}

int Sprite_Bird::get_closest_baby_distance_to_point(const XPoint& point)
{
    if (!g_Oberon.HasHere())
        return cNoDistance;
    zqvector<ZuraSprite*> characters;
    g_Oberon.GetHere().GetHostList(characters, ChrzMatch(), 0);
    // Starting from cNoDistance makes an area without characters give the same answer as having no
    // area.
    int closest = cNoDistance;
    for (int i = 0; i < characters.GetSize(); ++i)
        closest = std::min(closest, Distance(characters[i]->GetDrawPoint(), point));
    return closest;
}

double Sprite_Bird::get_horizontal_flying_speed_variability()
{
    return (100 - rand2(0, 20)) / 100.0;
}

int Sprite_Bird::get_y_flying_delta_multiplier()
{
    // The bob is halved once a landing point is set, which keeps the bird closer to the height
    // chosen for it.
    return HasLandingPoint() ? 1 : 2;
}

CUBBIT_ITEM_ENTRIES(Sprite_Bird, true)
