#include "Script/ScriptSprite.h"

#include "Figure/Linez.h"
#include "Figure/XOrbel.h"

ScriptSprite::ScriptSprite()
{
    itsCurBallState.Clear();
    itsNextBallState.Clear();
}

// The figure pointer lets go of its reference; the figure is deleted when
// no one else holds it.
ScriptSprite::~ScriptSprite() = default;

void ScriptSprite::InitScriptSprite(const char* folder, const Linez& linez, const char* name, long classSize,
    ScriptSpriteInitMode mode)
{
    XTRefCountSmartPtr<XOrbel*> figure(new XOrbel);
    // The figure draws and dresses the description it is bound to.
    figure->InitOrbel(folder, const_cast<Linez*>(&linez), name);
    itsOrbel = figure;
    itsInitMode = mode;
    itsClassSize = static_cast<int32_t>(classSize);
    itsCurBallState.Clear();
    itsNextBallState.Clear();
}

Linez* ScriptSprite::GetLinez() const
{
    return itsOrbel.Get() != nullptr ? itsOrbel->GetFigureDescription() : nullptr;
}

int ScriptSprite::GetGlueBall(int ball) const
{
    const Linez* linez = GetLinez();
    if (linez == nullptr)
        return ball;
    if (ball >= 0 && ball < linez->GetTotalNumOrbel())
        return ball;
    return linez->m_DefaultGlueBall;
}

void ScriptSprite::Draw(const XRect*, const XRect* spriteRect, XDrawPort* port, EStackDraw)
{
    if (itsOrbel.Get() != nullptr)
        itsOrbel->DisplayOrbelFrame(port, spriteRect != nullptr ? *spriteRect : GetDrawRect(), itsNextBallState);
}
