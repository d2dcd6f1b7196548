#include "Objects/SessionID.h"

#include <cstdint>

#include "Baby/BabySprite.h"
#include "Records/FuzloInfo.h"
#include "World/Oberon.h"

namespace {

bool IsTaken(int16_t id)
{
    const zqvector_unsafe<LoadInfo>& adopted = FuzloInfo::s_AdoptedPetLoadInfo;
    for (int32_t i = 0; i < adopted.GetSize(); ++i) {
        if (adopted[i].itsClassID == id)
            return true;
    }
    if (g_Oberon == nullptr)
        return false;
    const zqvector<ZuraSprite*>& sprites = g_Oberon->GetAllSprites();
    for (int32_t i = 0; i < sprites.GetSize(); ++i) {
        const auto* baby = dynamic_cast<const BabySprite*>(sprites[i]);
        if (baby != nullptr && baby->m_LoadInfo.itsClassID == id)
            return true;
    }
    return false;
}

} // namespace

int16_t GetNewSessionID(int16_t start)
{
    for (int32_t id = start; id <= INT16_MAX; ++id) {
        if (!IsTaken(static_cast<int16_t>(id)))
            return static_cast<int16_t>(id);
    }
    return start;
}
