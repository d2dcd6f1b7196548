#pragma once
// The baby's universal balls. Code shared with other characters names body
// points by universal ball (`UBall`, 0 to 26); the baby answers with the
// ball of its own figure that plays that role. Every baby figure has the
// same base balls, so the table is fixed (docs/content.md has the roles).

#include <cstdint>

using UBall = int32_t;

namespace BabyBalls {

inline constexpr int32_t c_NumUBalls = 27;

// Figure ball per universal ball; -1 none, 1000 a ball no figure has.
inline constexpr int32_t c_UBallMap[c_NumUBalls] = {
    -1,  // 0  none
    63,  // 1  the head's point, where a carrying hand supports the head
    81,  // 2  back of the chest, where the player grabs the baby
    12,  // 3  front of the face, where offered toys are brought
    5,   // 4  right side of the torso
    6,   // 5  left side of the torso
    90,  // 6  left hand
    91,  // 7  right hand
    59,  // 8  left foot
    60,  // 9  right foot
    84,  // 10 nose
    35,  // 11 left eye
    36,  // 12 right eye
    68,  // 13 left iris
    69,  // 14 right iris
    10,  // 15 the reach point (left shoulder)
    4,   // 16 front of the lower belly, the aim point
    70,  // 17 the seat
    70,  // 18 the seat
    123, // 19 the mouth
    119, // 20 the holding ball of the right hand
    118, // 21 lower back
    120, // 22 the reach origin
    121, // 23 the second holding ball, on the left hand
    122, // 24 the ball guided onto bowls, drums and spots
    1000, // 25 no ball
    120, // 26 the first ball that does not count as petted
};

// The figure ball for a universal ball; -1 for a number outside the table.
constexpr int32_t MapFromUBall(UBall uBall)
{
    return uBall >= 0 && uBall < c_NumUBalls ? c_UBallMap[uBall] : -1;
}

} // namespace BabyBalls
