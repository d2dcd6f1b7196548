// The pet demo's breed: a code add-on module on the pattern of the adoption
// centre's fixture breed. Item 0 makes a female dog, item 1 a male dog, both
// of the starter dog's figure, script and sounds; item 2 a cat with no
// figure, for the species tests; any other item nothing. The open slots
// bring a pet to life: its record, its figure (adult and young blended by
// its age), its script sprite and script, and its biorhythms; only then
// does it join the world, so a pet whose files fail is never half added.
// Per frame the dog stands about, and paddles its paws while the player
// holds it up. Built for the pet demo's and its test's program folders
// only: the game offers no pet.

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

constexpr const char* cDemoDogFolder = "\\FzlFiles\\Dog\\";
constexpr const char* cDemoDogFigure = "\\FzlFiles\\Dog\\mutt.lnz";
constexpr const char* cDemoDogTag = "dog";
constexpr const char* cDemoDogScript = "\\FzlFiles\\Dog\\dog.scp";
constexpr const char* cDemoDogSounds = "\\Art\\Sounds\\DemoDog\\Sounds_DemoDog.txt";
// The script's actions (content/scripts/dog/dog.txt).
constexpr int32_t cDemoDogStandAction = 0;
constexpr int32_t cDemoDogHeldAction = 1;
// The sound list's entries.
constexpr int cDemoDogBark = 0;
constexpr int cDemoDogWhine = 1;
// The state of a pet the player holds up.
constexpr int cDemoDogHeldState = 9;

class DemoDog : public DogSprite {
public:
    explicit DemoDog(bool female) : m_Female(female) {}

    void InitBreedSprite(const LoadInfo& info, bool hidden) override
    {
        InitZuraSprite(info, 0);
        FuzloInfo* record = GetFuzloInfo();
        record->m_IsFemale = m_Female;
        record->m_SoundListPath = cDemoDogSounds;
        SetPersonality(new Personality(XTSmartPtr<ZuraSprite*>(this)));
        LoadLinezFileStuff(cDemoDogFigure);
        // The figure's size as the description gives it.
        const Linez& linez = record->GetLnzInfo().GetLinez();
        record->m_Scale = linez.m_DefaultScales[0];
        record->m_Scale2 = linez.m_DefaultScales[1];
        InitScriptSprite(cDemoDogFolder, linez, cDemoDogTag, static_cast<int32_t>(sizeof(DemoDog)), eInitModeFull);
        LoadScripts(cDemoDogScript, nullptr, nullptr, 0);
        LoadPetBiorhythms();
        InitBreedBiorhythms();
        // The figure as old as the biorhythms say.
        UpdateLinezFileStuff();
        GetNextBallState() = GetCurBallState();
        g_Oberon.AddZura(*this);
        if (!hidden && g_Oberon.HasHere())
            g_Oberon.MoveZuraToHere(*this, -1);
    }
    void InitBreedBiorhythms() override {}
    void PushBreedLayeredAction(int, int, int) override {}

    // Stands about. Held up by the player's right press, it barks, follows
    // the pointer while a button stays down and paddles its paws; let go,
    // it whines and stands again.
    void RunUpdate() override
    {
        if (GetOrbel() == nullptr)
            return;
        if (GetCurState() == cDemoDogHeldState) {
            const CShlGlobals* shl = g_ShlGlobals;
            const bool down = shl != nullptr && (shl->m_leftButtonHistory[0] || shl->m_rightButtonHistory[0]);
            if (GetGrabbing() != nullptr && GetGrabbing() == g_CursorSprite) {
                if (down)
                    RunUpdateGrabbed();
                else
                    SetGrabbing(nullptr, nullptr);
            }
            if (GetGrabbing() == nullptr && GetInternals().m_HoldingPet.Get() == nullptr) {
                NewState(0);
                XSoundPlay(cDemoDogWhine, XSoundFX(), nullptr);
            }
        }
        const int32_t wanted = GetCurState() == cDemoDogHeldState ? cDemoDogHeldAction : cDemoDogStandAction;
        if (wanted != m_Playing) {
            // A new action cuts the one playing short.
            ResetStack(eResetInterruptNow, 5);
            PushStoredAction(wanted, -1, false);
            if (wanted == cDemoDogHeldAction)
                XSoundPlay(cDemoDogBark, XSoundFX(), nullptr);
            m_Playing = wanted;
        } else if ((m_LastWord & 1) != 0) {
            PushStoredAction(wanted, -1, false);
        }
        int word = 0;
        if (!PopScript(&word))
            m_LastWord = word;
    }

private:
    bool m_Female;
    int32_t m_Playing = -1;
    int m_LastWord = 1;
};

// A cat of no figure: the kind tests' species.
class DemoCat : public CatSprite {
public:
    void InitBreedSprite(const LoadInfo& info, bool hidden) override
    {
        InitZuraSprite(info, 0);
        SetPersonality(new Personality(XTSmartPtr<ZuraSprite*>(this)));
        g_Oberon.AddZura(*this);
        if (!hidden && g_Oberon.HasHere())
            g_Oberon.MoveZuraToHere(*this, -1);
    }
    void InitBreedBiorhythms() override {}
    void PushBreedLayeredAction(int, int, int) override {}
};

XDownload* NewDemoBreedItem(int32_t item)
{
    switch (item) {
    case 0:
        return new DemoDog(true);
    case 1:
        return new DemoDog(false);
    case 2:
        return new DemoCat;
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
