#include "Objects/SessionID.h"

#include "Records/FuzloInfo.h"

int GetAdoptedRecordIndex(int16_t id)
{
    const zqvector_unsafe<LoadInfo>& adopted = FuzloInfo::s_AdoptedPetLoadInfo;
    for (int32_t i = 0; i < adopted.GetSize(); ++i) {
        if (adopted[i].itsClassID == id)
            return i;
    }
    return -1;
}
