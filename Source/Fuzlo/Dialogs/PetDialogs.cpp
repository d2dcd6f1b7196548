#include "Dialogs/PetDialogs.h"

#include <cstdio>

#include "Baby/BabySprite.h"
#include "Characters/PetSprite.h"
#include "Foundation/LoadInfo.h"
#include "Foundation/PathUtil.h"

#include "Foundation/XTSmartPtr.h"
#include "Items/Sprite_Pict.h"
#include "Objects/Match.h"
#include "Records/FuzloInfo.h"
#include "Shell/StandInCalls.h"
#include "Speech/CustomDictionary.h"
#include "Speech/VoiceRec.h"
#include "World/Area.h"
#include "World/Oberon.h"

namespace {

bool IsAdoptedIndex(int32_t pet)
{
    return pet >= 0 && pet < FuzloInfo::s_AdoptedPetLoadInfo.GetSize() &&
           pet < FuzloInfo::s_AdoptedPetFuzloInfo.GetSize();
}

// Records a per-baby dialog; an index outside the adopted tables is refused.
void BabyDialog(const char* name, int32_t pet)
{
    RecordStandInCall(name, pet, IsAdoptedIndex(pet));
}

} // namespace

void DoRestorePetColor(int32_t pet)
{
    BabyDialog("DoRestorePetColor", pet);
}

void DoPetProfileDialog(int32_t pet)
{
    BabyDialog("DoPetProfileDialog", pet);
}

void DoRenamePetDialog(int32_t pet)
{
    BabyDialog("DoRenamePetDialog", pet);
}

void DoGetBabyFromGrandmasHouseDialog(int32_t file)
{
    // The index is checked against the folder when the dialog lists it.
    RecordStandInCall("DoGetBabyFromGrandmasHouseDialog", file, file >= 0);
}

void DoCopyPetDialog(int32_t pet)
{
    BabyDialog("DoCopyPetDialog", pet);
}

void DoSpayPetDialog(int32_t pet)
{
    BabyDialog("DoSpayPetDialog", pet);
}

void DoVoiceRecPracticeDialog()
{
    RecordStandInCall("DoVoiceRecPracticeDialog");
}

VoiceRecPracticeState g_VoiceRecPractice;

void UpdateVoiceRecPracticeDialog()
{
    VoiceRecPracticeState& practice = g_VoiceRecPractice;
    if (!practice.m_Open || !VoiceRec::Initialized())
        return;
    const int32_t phrase = VoiceRec::self().GetCurrRecPhrase();
    if (phrase == -1)
        return;
    const int32_t tried = ++practice.m_Tries;
    char text[160];
    if (phrase == -2) {
        std::snprintf(text, sizeof text, "Try %d: Failed to recognize anything.", tried);
    } else {
        const VoiceRecWordToken heard = g_Dictionary.GetVoiceRecWord(static_cast<VoiceRecWordIndex>(phrase));
        const bool asked = phrase == practice.m_Asked;
        std::snprintf(text, sizeof text, "Try %d: Recognized %s!%s", tried, heard.m_Text,
            asked ? "  Now let's try another word." : "");
        if (asked) {
            const int32_t count = static_cast<int32_t>(VoiceRec::self().m_BaseVocab.size());
            practice.m_Asked = count > 0 ? (practice.m_Asked + 1) % count : 0;
        }
    }
    practice.m_Outcome = text;
    RecordStandInCall("UpdateVoiceRecPracticeDialog", phrase);
}


