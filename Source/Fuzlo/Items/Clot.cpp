#include "Items/Clot.h"

#include <string>

#include "Figure/BodyPlan.h"
#include "Foundation/XApex.h"
#include "Sound/CDxSound.h"

Clot::~Clot()
{
    ClearClothingLists();
}

void Clot::ClearClothingLists()
{
    for (zqvector<ClothingInfo*>& list : m_ClothingLists) {
        for (int32_t i = 0; i < list.GetSize(); ++i)
            delete list[i];
        list.RemoveAll();
    }
}

bool Clot::ReadClothingLists(const char* dllName, const char* tag, const XLibraryList* libraries)
{
    ClearClothingLists();
    if (dllName == nullptr || tag == nullptr || tag[0] == '\0')
        return false;
    const std::string text = std::string("\\Art\\Sprites\\Voda\\") + tag + "\\" + tag + ".clz";
    bool any = false;
    for (int kind = 0; kind < eFigureLists; ++kind) {
        zqvector<ClothingInfo*>& list = m_ClothingLists[kind];
        try {
            ClothingInfo::InitFromFile(list, text.c_str(), dllName, 0, static_cast<ESpecies>(kind + 1), libraries);
        } catch (ErrorType error) {
            CDxSound::dsprintf("#### WARNING: the clothing text %s did not read (error %d)", text.c_str(),
                static_cast<int>(error));
            XApex::ClearError();
            for (int32_t i = 0; i < list.GetSize(); ++i)
                delete list[i];
            list.RemoveAll();
        }
        any |= list.GetSize() > 0;
    }
    return any;
}
