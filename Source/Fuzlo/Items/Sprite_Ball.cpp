/*
 * Chooses and queues the ball's rolling animation from its heading and speed. RunUpdate leaves a
 * held ball's queue alone; for a loose one it starts a new group when the last has played out, and
 * cuts the current one after a hard bounce or a stop.
 */
#include "Items/Sprite_Ball.h"

#include <numbers>

#include "Graphics/Filmstrip.h"
#include "World/Area.h"

Sprite_Ball::Sprite_Ball()
{
    m_Baskable = true;
    m_Caseable = true;
    m_Holeable = true;
    m_Presable = true;
    m_Tubbable = true;
    m_GrabCurs = 5;
    m_WordConceptIndex = eWordConceptIndex_ball;
}

Sprite_Ball::~Sprite_Ball() = default;

const char* Sprite_Ball::RollingGroup(double angle, double speed)
{
    // Heading 1.0 at speed 6 falls in band 1, as 0 < 1.0 <= pi / 2, and 6 > 5 picks the fast
    // column: "UsedD".
    constexpr double quarter = std::numbers::pi / 2;
    // The bands are tested in order and cover every heading.
    int band = 3;
    if (angle > quarter)
        band = 0;
    else if (angle > 0.0)
        band = 1;
    else if (angle > -quarter)
        band = 2;
    static constexpr const char* groups[4][2] = {
        {"UsedA", "UsedB"}, {"UsedC", "UsedD"}, {"UsedE", "UsedF"}, {"UsedG", "UsedH"}};
    return groups[band][speed > cFastSpeed ? 1 : 0];
}

void Sprite_Ball::RunUpdate()
{
    // The plain object's update: the ball refreshes its strip itself.
    ZuraSprite::RunUpdate();
    Filmstrip* strip = GetFilmstrip();
    if (GetGrabbing() == nullptr && strip != nullptr) {
        // This precedes the GetDone test so that a strip emptied by the bounce can get its new
        // group in the same update.
        if (GetSpeed() > cBounceCutSpeed && GetBounced())
            strip->Reset(false);
        if (strip->GetDone()) {
            if (GetSpeed() > 0.0 && GetInHostArea() != nullptr) {
                const short index = strip->GetCommentIndex(RollingGroup(GetAngle(), GetSpeed()));
                if (index >= 0)
                    strip->PushGroup(index, false);
                PlayFoleySound(cFoleyRoll, -1);
            }
        } else if (GetSpeed() == 0.0 && !m_StopGrace) {
            strip->Reset(false);
        } else {
            m_StopGrace = false;
        }
    }
    UpdateFilmstripAndRect();
}
