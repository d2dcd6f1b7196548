#pragma once
// The record of an adopted baby and the tables of adopted babies. Stand-in of
// the baby records: the tables, the dependent flag, the unborn offspring,
// the baby's figure record and its mind (association matrix, sprite and
// goal attitudes), each created with the record and deleted with it;
// saving and reading the mind arrive with the baby records;
// reading the adopted-babies folder arrives with the baby records.

#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Figure/BallState.h"
#include "Figure/Clothing.h"
#include "Figure/LnzInfo.h"
#include "Figure/PetSavedColorInfo.h"
#include "Records/BabyRecordParts.h"
#include "Foundation/LoadInfo.h"
#include "Foundation/XGUID.h"
#include "Foundation/XSmartObject.h"
#include "Foundation/XApex.h"
#include "Foundation/XTSmartPtr.h"
#include "Foundation/zqvector.h"
#include "Characters/XBrain.h"
#include "Speech/WordTokens.h"

class AncestryInfo;
class AssociationMatrix;
class Genome;
class VeterinaryHistory;
class GoalDescriptor;
class XDib;
class SpriteDescriptor;

class FuzloInfo : public XSmartObject {
public:
    FuzloInfo();
    ~FuzloInfo() override;

    FuzloInfo(const FuzloInfo&) = delete;
    FuzloInfo& operator=(const FuzloInfo&) = delete;

    // Loads every saved baby of the adopted-babies folder into the tables;
    // reads the new-day flag of the shell settings. Loads nothing yet: the
    // tables keep what they hold.
    static void LoadAdoptedPets();
    // Saves every adopted baby that is not dependent. Stand-in: records
    // the file of each (s_StandInSaves) and writes nothing, so that no
    // unreadable ".baby" file lands in a player's folder before the saved
    // baby file exists.
    static void SaveAdoptedPets();
    // Saves one baby's file into the adopted-babies folder. Stand-in as
    // above: records "Adopted Cubbit\<name>.baby" and writes nothing; false,
    // with nothing recorded, for a name that cannot name a file and for a
    // record still holding older-format transfer data (its older file stays).
    static bool SaveAnAdoptedPet(const LoadInfo& info, FuzloInfo& record, bool);
    // Deletes every adopted record (the tables own them) and empties both
    // tables, at the end of the run.
    static void DeallocateFuzloInfoArray();
    // Finishes the babies imported from the older file format
    // (OlderBabyFile.cpp).
    static void FixUpVersionIIFuzlo(bool);
    // The per-session update of every adopted record. Stand-in: records its
    // call (StandInCalls.h) and changes nothing.
    static void UpdatePetsStuff();
    // Whether one of the adopted tables' records is this one.
    static bool IsAdoptedRecord(const FuzloInfo* record);

    // Reads one baby file (path relative to the program folder): its header
    // into `info` and, unless `headerOnly`, its body into `record`; the file
    // time, when asked for, is the later of its modification and status
    // times. Only a regular file is read, never waited on. A file that
    // cannot be opened, or whose header is short or of an unknown version,
    // gives false after the loader's warning naming it (none while the
    // program runs as the screen saver). An older-format file is read whole
    // (OlderBabyFile.h); one whose breed is not installed is moved to
    // "\Fuzlo Missing Breedz" with the import warning. Stand-in for the body
    // of a current file: a whole load gives an empty record, or what a test
    // said the file stands for (s_StandInFiles).
    static bool LoadAnAdoptedPet(const char* path, LoadInfo& info, FuzloInfo& record, int32_t* fileTime,
        bool headerOnly);
    // Classifies a baby file of the older format without loading it: -1 when
    // it is not a valid one, 7 when its breed is not installed, otherwise a
    // load type (OlderBabyFile.cpp).
    static int32_t CheckForValidV2Pet(const char* path);
    // Moves a file into a folder (both relative to the program folder),
    // creating the folder and replacing a file of the same name there.
    // Nothing is reported; a file that cannot be moved stays where it was.
    static void MoveBadFuzloFile(const char* file, const char* folder);

    // What a baby file stands for in the stand-in's whole load.
    enum class StandInFile {
        Baby,             // an empty record
        Damaged,          // the body cannot be read: false after the warning
        WithSecondRecord, // a record carrying a second, dependent record
    };
    // File names compared without regard to ASCII case.
    struct FileNameLess {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    // By file name without folder.
    static std::map<std::string, StandInFile, FileNameLess> s_StandInFiles;

    bool GetIsDependent() const { return m_IsDependent; }
    // The age (stat record 8) of a pet adopted as a juvenile.
    static int32_t GetJuvenileAge() { return 12; }
    // The age tests over biorhythm 8 (the age; 0 while the record has no
    // such biorhythm). GetIsJuvenile draws a die each time inside the
    // juvenile band: true with (age - 12) * 100 / 18 percent.
    int32_t GetAge() const;
    bool GetIsNewborn() const;
    bool GetIsInfant() const;
    bool GetIsJuvenile() const;
    bool GetIsAdult() const;
    bool GetIsAtBreedableAge() const;
    // Expecting offspring: the pending genome is set.
    bool IsPregnant() const { return m_PendingGenome != nullptr; }

    // The baby's figure record; the saved baby file streams it at its place.
    LnzInfo& GetLnzInfo() { return *m_LnzInfo; }
    const LnzInfo& GetLnzInfo() const { return *m_LnzInfo; }

    // The baby's learned associations and inherited attitudes; never null
    // (a new record holds an empty matrix and don't-care attitudes).
    AssociationMatrix* GetAssociationMatrix() const { return m_AssociationMatrix.get(); }
    SpriteDescriptor* GetSpriteAttitudes() const { return m_SpriteAttitudes.get(); }
    GoalDescriptor* GetGoalAttitudes() const { return m_GoalAttitudes.get(); }

    // The clothes the baby wears.
    Clothing& GetClothing() { return m_Clothing; }

    // The baby's nine biorhythms, in the order of BabyBiorhythm (0 Energy to
    // 8 Age): default brains in a new record. Their saving arrives with the
    // saved baby file.
    static constexpr int32_t c_NumBiorhythms = 9;
    zqvector<XBrain>& GetBiorhythms() { return m_Biorhythms; }
    const zqvector<XBrain>& GetBiorhythms() const { return m_Biorhythms; }

    // The biorhythms new babies and adoptions set: the fatness and the age.
    static constexpr int c_FatnessBiorhythm = 2;
    static constexpr int c_AgeBiorhythm = 8;
    int32_t GetBiorhythmValue(int which) const { return m_Biorhythms[which].GetVal(); }
    void SetBiorhythmValue(int which, int32_t value) { m_Biorhythms[which].SetVal(value); }

    bool m_IsDependent = false;
    // Set for a female.
    bool m_IsFemale = false;
    // The identity stamp: the low 32 bits of the high-resolution counter,
    // taken whenever the record gets a new GUID.
    uint32_t m_UniqueNumber = 0;
    // The record of a dependent baby saved inside this one's file (a
    // mother's link to her newborn's record); null when none. Deleted with
    // this record unless an adopted table holds it (the tables own theirs).
    XTSmartPtr<FuzloInfo*> m_SecondRecord;
    // Who adopted the baby, as the player last entered it.
    std::string m_AdoptionText;
    // The fatness the baby was born with: tiring and hunger do not take
    // the fatness below it.
    int32_t m_BirthFatness = 0;
    Clothing m_Clothing;

    std::unique_ptr<LnzInfo> m_LnzInfo;
    std::unique_ptr<AssociationMatrix> m_AssociationMatrix;
    std::unique_ptr<SpriteDescriptor> m_SpriteAttitudes;
    std::unique_ptr<GoalDescriptor> m_GoalAttitudes;
    zqvector<XBrain> m_Biorhythms;

    // ---- what a pet keeps in its record ----
    bool m_IsSpayed = false;
    // The expected offspring while pregnant (both owned; null otherwise):
    // its genome, set 0 from the mother's gamete and set 1 from the
    // father's, and its figure record mixed from both parents.
    std::unique_ptr<Genome> m_PendingGenome;
    std::unique_ptr<LnzInfo> m_PendingFigure;
    // True in a new record: the next biorhythm load sets them afresh.
    bool m_ResetBiorhythms = true;
    // Calendar seconds of the last save (SaveAnAdoptedPet stamps it).
    int64_t m_SaveTime = 0;
    // The figure's seed as saved.
    uint32_t m_SavedSeed = 0;
    PetSavedColorInfo m_SavedColors;
    // The figure's two scales (a ball state's m_Scale and m_BallScale).
    int32_t m_Scale = 256;
    int32_t m_Scale2 = 256;
    // The pose of the head shot and the head shot itself (owned; null
    // until the first head shot).
    BallState m_ThumbnailPose;
    std::unique_ptr<XDib> m_Thumbnail;
    // The pet's sound list (program-relative path); empty for none.
    std::string m_SoundListPath;

    // ---- mating and birth (the pending genome and figure are above) ----
    // The pet's own genome (owned); null in a new record: a pet without one
    // cannot mate.
    std::unique_ptr<Genome> m_Genome;
    // The expected offspring's ancestry (owned; null when none): its sex,
    // the figure mixer's flag, its identifier and breed.
    std::unique_ptr<AncestryInfo> m_PendingAncestry;
    // Calendar seconds of the conception; 0 when none.
    int32_t m_ConceptionTime = 0;
    // The expected offspring is female.
    bool m_OffspringFemale = false;
    // The veterinary samples (owned); a new record holds an empty history,
    // a record without one takes no samples.
    std::unique_ptr<VeterinaryHistory> m_VeterinaryHistory;
    // An offspring is expected: the pending genome, ancestry and figure are
    // all present.
    bool HasPendingOffspring() const;
    // Destroys the pending genome, ancestry and figure, clears the
    // offspring's sex and sets the conception time to 0.
    void ClearPendingOffspring();
    // Points the dependent-record link (m_SecondRecord) at the record; a
    // record linked before goes unless an adopted table holds it.
    void SetDependentRecord(FuzloInfo* record);
    // ---- what a baby keeps in its record ----
    // The genome and the health log are the record's own (above, with mating
    // and birth): a baby's first initialisation builds its genome unless its
    // file brought one, and a new baby's record gets a fresh health log.
    // Set when the record was aged at the first start of a calendar day.
    bool m_NewDayFlag = false;
    // 840-frame periods in play today, and the days of play so far.
    int32_t m_OutTodayCount = 0;
    int32_t m_DevelopmentCount = 0;
    // The opening values of a new baby, in record order.
    int32_t m_ValueA = 0;
    int32_t m_PlayNeglectStep = 0;
    int32_t m_FeedNeglectStep = 0;
    int32_t m_ValueB = 0;
    int32_t m_PlayRelief = 0;
    int32_t m_NeglectAlarm = 0;
    int32_t m_PlayNeglectLimit = 0;
    int32_t m_FeedNeglectLimit = 0;
    int32_t m_RunawayThreshold = 0;
    bool m_ByteD = false;
    // Wall-clock seconds (0: never).
    int32_t m_LastPlayedTime = 0;
    int32_t m_PlayNeglectMark = 0;
    int32_t m_LastFedTime = 0;
    int32_t m_FeedNeglectMark = 0;
    int32_t m_TimeE = 0;
    int32_t m_LastTouchedTime = 0;
    // The six-digit identification number of a new baby.
    int32_t m_IdNumber = 0;
    // The two session times, stamped when the baby is initialised.
    int32_t m_SessionTimes[2] = {};
    bool m_ByteG = false;
    int32_t m_BirthDate = 0;
    // The owner's name and the main comment (owned; null until the baby's
    // initialisation makes them).
    std::unique_ptr<TextInfo> m_TextInfo;
    std::unique_ptr<CommentInfo> m_CommentInfo;
    // Left by an older-format import (owned); freed once the genome is built.
    std::unique_ptr<FuzloInfoV2TransferData> m_V2TransferData;
    // One stage (0..9) per development skill.
    static constexpr int32_t c_NumDevelopmentSkills = 4;
    int32_t m_DevelopmentStages[c_NumDevelopmentSkills] = {};
    // The diaper: game ticks until the next need, the wet flag and the
    // wall-clock time it became wet (or was changed).
    int32_t m_DiaperTimer = 0;
    bool m_DiaperWet = false;
    int32_t m_DiaperTime = 0;
    // What the biorhythms keep between runs: the fever is rising, how many
    // pox spots are chosen (17 when all), and how often the baby was loaded.
    bool m_FeverRising = false;
    int32_t m_PoxSpotsChosen = 0;
    int32_t m_LoadCount = 0;
    // Chicken-pox spots: once chosen, 17 sizes (positive shown, negative
    // hidden) and the figure paint ball of each spot; both empty before.
    zqvector<int32_t> m_PoxSpotSizes;
    zqvector<int32_t> m_PoxSpotBalls;
    // The other babies this one has met, one entry each (found by the other
    // baby's identifier, the first match).
    struct Relationship {
        XGUID m_other;
        int32_t m_lastInteraction = 0; // wall-clock seconds; 0 never
        int32_t m_value = 0;
    };
    std::vector<Relationship> m_Relationships;
    // The relationship list's stream form: an int32 count, then one 24-byte
    // block per entry (the other baby's 16 identifier bytes, the last
    // interaction as 32-bit wall-clock seconds, the value), little-endian.
    // The time stays 4 bytes so that files move between installations; it
    // wraps in 2038. StreamIn refuses a negative count, or one that needs
    // more bytes than the stream holds, before taking any memory; on any
    // failure the stream is left failed and the list keeps what it held.
    // Duplicate identifiers are kept (the first one answers).
    static constexpr int32_t c_RelationshipBlockSize = 24;
    void StreamOutRelationships(std::ostream& os) const;
    void StreamInRelationships(std::istream& is);
    // A link to another baby, the element of the meetings list: the other
    // baby's identifier, a time (calendar seconds, unsigned so that it holds
    // past 2038; before then its bytes equal a signed field) and a value.
    // 24 bytes in the stream.
    struct LinkRecord {
        XGUID m_other;
        uint32_t m_time = 0;
        int32_t m_value = 0;
    };
    // The meetings with other babies: a record per throw that hit a baby,
    // read by the goal choice for the time of the last one. Not yet saved.
    std::vector<LinkRecord> m_thrownAtBabies;
    // ---- favourites (word concepts; -1 none) ----
    // The current favourites with the wall-clock seconds of their last pick.
    int32_t m_favoriteToy = -1;
    int32_t m_favoriteToyTime = 0;
    int32_t m_favoriteFood = -1;
    int32_t m_favoriteFoodTime = 0;
    int32_t m_favoriteWord = -1; // a baby-talk word index
    int32_t m_favoriteWordTime = 0;
    // Liked and hated toys and foods. Any stored value is only compared and
    // copied, never used as an index.
    zqvector<int32_t> m_favoriteToyList;
    zqvector<int32_t> m_favoriteFoodList;
    zqvector<int32_t> m_hatedToyList;
    zqvector<int32_t> m_hatedFoodList;
    // The baby-talk words the baby has learned, with their strengths.
    BabyTalkWordMemory m_learnedWords;
    // Wall-clock seconds of the last meal (32 bits).
    int32_t m_LastMealTime = 0;
    // Item names of the flat diaper and socks worn.
    static constexpr int32_t c_WornNameSize = 128;
    char m_DiaperWorn[c_WornNameSize] = {};
    char m_SocksWorn[c_WornNameSize] = {};

    static zqvector_safe<XTSmartPtr<FuzloInfo*>> s_AdoptedPetFuzloInfo;
    static zqvector_unsafe<LoadInfo> s_AdoptedPetLoadInfo;
    // The files the stand-in saves would have written, in order, and for
    // each the number of stand-in calls recorded before it (StandInCalls.h:
    // a save inside the watcher's lock follows its lock call).
    // Tests: an error the stand-in save raises (before recording) instead
    // of saving; eErrNone saves.
    static ErrorType s_StandInSaveError;
    static std::vector<std::string> s_StandInSaves;
    static std::vector<size_t> s_StandInSaveCallCounts;
};
