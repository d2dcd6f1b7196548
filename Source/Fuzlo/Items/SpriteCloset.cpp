/*
 * Passes each new flag value to RecordStandInCall, then stores it.
 */
#include "Items/SpriteCloset.h"

#include "Shell/StandInCalls.h"

SpriteCloset::~SpriteCloset() = default;

void SpriteCloset::SetVodaDiff(bool diff)
{
    RecordStandInCall("SpriteCloset::SetVodaDiff", diff ? 1 : 0);
    m_VodaDiff = diff;
}
