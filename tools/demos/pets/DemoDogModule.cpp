// The pet demo's breed: a code add-on module on the pattern of the adoption
// centre's fixture breed. Item 0 makes a female dog, item 1 a male dog, both
// of the starter dog's figure, script and sounds; item 2 a cat of the
// starter cat's figure (its kitten figure beside it) and the same script,
// silent; any other item nothing. The open slots bring a pet to life: its
// record, its figure (adult and young blended by its age), its script
// sprite and script, and its biorhythms; only then does it join the world,
// so a pet whose files fail is never half added. Per frame the pet stands
// about, and paddles its paws while the player holds it up. Built for the
// demos' own program folders only: the game offers no pet.

#include <cstdint>

#include "Characters/Personality.h"
#include "Characters/PetSprite.h"
#include "DemoModuleExports.h"
#include "Figure/LnzInfo.h"
#include "Figure/Linez.h"
#include "Foundation/CShlGlobals.h"
#include "Objects/CursorSprite.h"
#include "Records/FuzloInfo.h"
#include "World/Oberon.h"

namespace {

// Where a species' files are: its folder, figure and tag, the script
// (assembled from one text: the cat's animations number their frames as
// the dog's do) and the sound list (none: the pet is silent).
struct DemoPetFiles {
    const char* folder;
    const char* figure;
    const char* tag;
    const char* script;
    const char* sounds;
};
constexpr DemoPetFiles cDemoDogFiles = {"\\FzlFiles\\Dog\\", "\\FzlFiles\\Dog\\mutt.lnz", "dog",
    "\\FzlFiles\\Dog\\dog.scp", "\\Art\\Sounds\\DemoDog\\Sounds_DemoDog.txt"};
constexpr DemoPetFiles cDemoCatFiles = {
    "\\FzlFiles\\Cat\\", "\\FzlFiles\\Cat\\tabby.lnz", "cat", "\\FzlFiles\\Cat\\cat.scp", nullptr};
// The script's actions (content/scripts/dog/dog.txt).
constexpr int32_t cDemoDogStandAction = 0;
constexpr int32_t cDemoDogHeldAction = 1;
// The sound list's entries.
constexpr int cDemoDogBark = 0;
constexpr int cDemoDogWhine = 1;
// The state of a pet the player holds up.
constexpr int cDemoDogHeldState = 9;

template <class Species>
class DemoPet : public Species {
public:
    DemoPet(const DemoPetFiles& files, bool female) : m_Files(files), m_Female(female) {}

    void InitBreedSprite(const LoadInfo& info, bool hidden) override
    {
        this->InitZuraSprite(info, 0);
        FuzloInfo* record = this->GetFuzloInfo();
        record->m_IsFemale = m_Female;
        if (m_Files.sounds != nullptr)
            record->m_SoundListPath = m_Files.sounds;
        this->SetPersonality(new Personality(XTSmartPtr<ZuraSprite*>(this)));
        this->LoadLinezFileStuff(m_Files.figure);
        // The figure's size as the description gives it.
        const Linez& linez = record->GetLnzInfo().GetLinez();
        record->m_Scale = linez.m_DefaultScales[0];
        record->m_Scale2 = linez.m_DefaultScales[1];
        this->InitScriptSprite(m_Files.folder, linez, m_Files.tag, static_cast<int32_t>(sizeof(DemoPet)), eInitModeFull);
        this->LoadScripts(m_Files.script, nullptr, nullptr, 0);
        this->LoadPetBiorhythms();
        InitBreedBiorhythms();
        // The figure as old as the biorhythms say.
        this->UpdateLinezFileStuff();
        this->GetNextBallState() = this->GetCurBallState();
        g_Oberon.AddZura(*this);
        if (!hidden && g_Oberon.HasHere())
            g_Oberon.MoveZuraToHere(*this, -1);
    }
    void InitBreedBiorhythms() override {}
    void PushBreedLayeredAction(int, int, int) override {}

    // Stands about. Held up by the player's right press, it barks (a dog),
    // follows the pointer while a button stays down and paddles its paws;
    // let go, it whines and stands again.
    void RunUpdate() override
    {
        if (this->GetOrbel() == nullptr)
            return;
        if (this->GetCurState() == cDemoDogHeldState) {
            const CShlGlobals* shl = g_ShlGlobals;
            const bool down = shl != nullptr && (shl->m_leftButtonHistory[0] || shl->m_rightButtonHistory[0]);
            if (this->GetGrabbing() != nullptr && this->GetGrabbing() == g_CursorSprite) {
                if (down)
                    this->RunUpdateGrabbed();
                else
                    this->SetGrabbing(nullptr, nullptr);
            }
            if (this->GetGrabbing() == nullptr && this->GetInternals().m_HoldingPet.Get() == nullptr) {
                this->NewState(0);
                Say(cDemoDogWhine);
            }
        }
        const int32_t wanted = this->GetCurState() == cDemoDogHeldState ? cDemoDogHeldAction : cDemoDogStandAction;
        if (wanted != m_Playing) {
            // A new action cuts the one playing short.
            this->ResetStack(eResetInterruptNow, 5);
            this->PushStoredAction(wanted, -1, false);
            if (wanted == cDemoDogHeldAction)
                Say(cDemoDogBark);
            m_Playing = wanted;
        } else if ((m_LastWord & 1) != 0) {
            this->PushStoredAction(wanted, -1, false);
        }
        int word = 0;
        if (!this->PopScript(&word))
            m_LastWord = word;
    }

private:
    void Say(int sound)
    {
        if (m_Files.sounds != nullptr)
            this->XSoundPlay(sound, XSoundFX(), nullptr);
    }

    const DemoPetFiles& m_Files;
    bool m_Female;
    int32_t m_Playing = -1;
    int m_LastWord = 1;
};

XDownload* NewDemoBreedItem(int32_t item)
{
    switch (item) {
    case 0:
        return new DemoPet<DogSprite>(cDemoDogFiles, true);
    case 1:
        return new DemoPet<DogSprite>(cDemoDogFiles, false);
    case 2:
        return new DemoPet<CatSprite>(cDemoCatFiles, true);
    default:
        return nullptr;
    }
}

} // namespace

DEMO_MODULE_CATALOGUE_EXPORTS

DEMO_MODULE_EXPORT XDownload* GetSprite(const LoadInfo* info, XLibraryList* list)
{
    XDownload* object = NewDemoBreedItem(info->itsItemIndex);
    // Nothing made: the list stays with the caller.
    if (object == nullptr)
        return nullptr;
    object->InitDownload(*info, list);
    return object;
}
