#pragma once
// A wild bird that visits the room on screen. It comes in from beyond the
// left or right edge, flies across gliding and flapping, may land on a spot
// of the room's landing region that lies far from the pointer and from every
// character, stands there pecking, chirping and cocking its head, turns
// through a three-quarter pose, takes off at once when the pointer or a
// character comes close, and has itself deleted once it is far beyond an
// edge. The player cannot take or move it; it has no physics, makes no
// foley and is never saved.
//
// All its art is one film strip of forty named groups, which the bird
// pushes one at a time from a three-state machine; it moves only while its
// take-off, flight and landing groups play, by the share of the group shown.
// Nothing in the game makes a bird: whoever does constructs it, runs InitToy
// and adds it to a room, which places it beyond an edge.

#include <climits>
#include <cstdint>

#include "Objects/ToySprite.h"

enum EBirdState : int32_t {
    eBirdState_Fly = 0,
    eBirdState_Stand = 1,
    eBirdState_34 = 2,
};

enum EBirdDirectionType : int32_t {
    eBirdDirection_Left = 0,
    eBirdDirection_Right = 1,
};

enum EBirdStateFlyActions : int32_t { eNumBirdFlyActions = 2 };
enum EBirdStateStandActions : int32_t { eNumBirdStandActions = 9 };
enum EBirdState34Actions : int32_t { eNumBird34Actions = 4 };

class Sprite_Bird : public ToySprite {
public:
    static const char s_directions[2][3];
    static const char s_states[3][32];
    static const char s_fly_state_actions[eNumBirdFlyActions][32];
    static const char s_stand_state_actions[eNumBirdStandActions][32];
    static const char s_34_state_actions[eNumBird34Actions][32];

    // Distances beyond an edge: near the screen, near for the take-off
    // rule, gone for good.
    static constexpr int cNearEdge = 10;
    static constexpr int cTakeOffNear = 50;
    static constexpr int cGoneBeyond = 400;
    // Who threatens the bird, and how far a safe landing lies from them.
    static constexpr int cCursorLimit = 100;
    static constexpr int cCharacterLimit = 200;
    // A landing point nearer than this (on screen) starts the landing.
    static constexpr int cLandingReach = 150;
    static constexpr int cLandingRegion = 12;
    static constexpr int cNoDistance = INT_MAX;

    explicit Sprite_Bird(const bool& canLand);
    ~Sprite_Bird() override;

    // ---- overrides ----

    void RunAlways() override;
    void RunUpdate() override;
    void RunClicks() override {}
    void RunClicksGrabbed(const char*) override {}
    void RunClicksDropped(const char*, const char*) override {}
    void FixRects(bool) override {}
    void PlayFoleySound(EFoleySound, EFlavor) override {}
    void RemInHostExtraCode(Host&, const char*, const char*) override {}
    // Placed beyond an edge, unless the host is "Limbo".
    void AddInHostExtraCode(Host& host) override;
    // The strip, sounds and banners by the tag; no away picture.
    void InitToyResources() override;
    // A new bird's adjectives, kind 4.
    void InitToyExtraCode(bool fresh, Host* host) override;
    XPoint GetHoldMagic() const override { return XPoint(300, 300); }

    // ---- own operations ----

    // How far beyond the left or right edge of the shell the bird is (0 on
    // screen); the side is written only when beyond one.
    int get_off_screen_distance_of_bird(EBirdDirectionType& side);
    void check_for_deletion_of_bird();
    void set_initial_bird_position();

    void run_state_machine();
    void run_fly_state_transition();
    void run_stand_state_transition();
    void run_34_state_transition();
    void during_fly_state_transition();
    void during_stand_state_transition();
    void during_34_state_transition();
    void during_fly_state_transition_percent_done(int step, int percent);
    void during_stand_state_transition_percent_done(int step, int percent);
    void during_34_state_transition_percent_done(int step, int percent);

    void on_change_state(EBirdState next);
    void on_fly_state(EBirdState previous);
    void on_stand_state(EBirdState previous);
    void on_34_state(EBirdState previous);
    void on_loop_fly_state();
    void on_loop_stand_state();
    void on_loop_34_state();
    void on_flip_direction();
    void on_flip_to_right();
    void on_flip_to_left();

    int get_probability_of_turning_around();
    int get_probability_of_taking_off();
    int get_probability_of_switching_to_standing();
    int get_probability_of_switching_to_34();
    int get_probability_of_landing();

    EBirdStateFlyActions get_new_fly_state_animation();
    EBirdStateStandActions get_new_stand_state_animation();
    EBirdState34Actions get_new_34_state_animation();

    // A loop group's name, and the name of the group entering the current
    // state after `previous`; both into a buffer of 32.
    char* construct_tag(const EBirdDirectionType& direction, const EBirdState& state, const int& action, char* out);
    char* construct_tag(const EBirdDirectionType& direction, const EBirdState& previous, char* out);
    void record_group_frame_count(const char* group);
    bool safe_bird_landing_point(const XPoint& point);

    static int get_cursor_distance_to_point(const XPoint& point);
    static int get_closest_baby_distance_to_point(const XPoint& point);
    // Euclidean: single-precision squares, a double root, truncated.
    static int Distance(const XPoint& a, const XPoint& b);

    double get_horizontal_flying_speed_variability();
    int get_y_flying_delta_multiplier();

    bool HasLandingPoint() const { return m_landingPoint.x != -1 && m_landingPoint.y != -1; }

    // ---- fields, in order ----

    int32_t m_groupLength = 0;
    EBirdState m_state = eBirdState_Fly;
    EBirdDirectionType m_direction = eBirdDirection_Left;
    int32_t m_lastPercent = 0;
    int32_t m_passesLeft = 0;
    int32_t m_yDirection = 0;
    XPoint m_landingPoint{-1, -1};
    bool m_canLand = false;

private:
    // Pushes the named group once when the strip has it; the share and the
    // group's length start again either way.
    void PushBirdGroup(const char* name);
    // Chooses the landing point as the bird takes off.
    void ChooseLandingPoint();
    // Whether the bird is on screen with a character or the pointer close.
    bool Threatened(int distance);
    // The playing group's name after its direction prefix; "" when none.
    const char* PlayingAction(char* buffer);
};
