#pragma once
// The complete record of one baby, in three layers: FuzloInfoPOD (plain
// values, the nine biorhythms and the saved colours), FuzloInfoPODandThumb
// (adds the thumbnail picture) and FuzloInfo (adds the owned sub-records,
// the lists and the watchable-object base), with the tables of adopted
// babies. A baby character holds its record through an XTSmartPtr; the
// adopted tables own the records of all adopted babies.
//
// The saved baby file (SavedBabyFile.cpp) is the record's stream form with
// its header and pictures; the adopted-babies folder is read and written by
// AdoptedBabies.cpp.

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "Figure/BallState.h"
#include "Figure/Clothing.h"
#include "Figure/LnzInfo.h"
#include "Figure/PetSavedColorInfo.h"
#include "Records/BabyRecordParts.h"
#include "Records/TextInfo.h"
#include "Foundation/LoadInfo.h"
#include "Foundation/XGUID.h"
#include "Foundation/XSmartObject.h"
#include "Foundation/XApex.h"
#include "Foundation/XTSmartPtr.h"
#include "Foundation/zqvector.h"
#include "Characters/XBrain.h"
#include "Speech/WordTokens.h"
#include "Platform/Handles.h"

class AncestryInfo;
class AssociationMatrix;
class Genome;
class VeterinaryHistory;
class GoalDescriptor;
class XDib;
class SpriteDescriptor;

// The plain values of a baby's record, copied by value. Times are calendar
// seconds held in 32 bits as the saved file keeps them (0: never).
class FuzloInfoPOD {
public:
    FuzloInfoPOD();
    FuzloInfoPOD(const FuzloInfoPOD&) = default;
    FuzloInfoPOD& operator=(const FuzloInfoPOD&) = default;
    virtual ~FuzloInfoPOD();

    // The plain values' part of the saved body (SavedBabyFile.cpp). A read
    // that fails leaves the stream failed; the record may then hold part of
    // what was read and is discarded by the caller.
    virtual void StreamOut(std::ostream& os) const;
    virtual void StreamIn(std::istream& is);

    // Set when the record was aged at the first start of a calendar day;
    // true in a new record.
    bool m_NewDayFlag = true;
    // 840-frame periods in play today, and the days of play so far.
    int32_t m_OutTodayCount = 0;
    int32_t m_DevelopmentCount = 0;
    // The neglect rules' values (a new baby's are set by InitNewBabySprite).
    // Value A and value B are kept but read by nothing.
    int32_t m_ValueA = 0;
    int32_t m_PlayNeglectStep = 0;
    int32_t m_FeedNeglectStep = 0;
    int32_t m_ValueB = 0;
    int32_t m_PlayRelief = 0;
    int32_t m_NeglectAlarm = 0;
    // Not part of the saved file: a record read from a file holds 0.
    int32_t m_PlayNeglectLimit = 0;
    int32_t m_FeedNeglectLimit = 0;
    int32_t m_RunawayThreshold = 0;
    bool m_ByteD = false;
    int32_t m_LastPlayedTime = 0;
    int32_t m_PlayNeglectMark = 0;
    // Set to now whenever the baby eats.
    int32_t m_LastFedTime = 0;
    int32_t m_FeedNeglectMark = 0;
    int32_t m_TimeE = 0;
    int32_t m_LastTouchedTime = 0;
    // The last save (SaveAnAdoptedPet stamps it).
    int32_t m_SaveTime = 0;
    // The figure's seed as saved (the 32-bit field of the file).
    uint32_t m_SavedSeed = 0;
    // Kept and saved unchanged; filled only by the older-format import.
    int32_t m_Block[8][5][3][5] = {};

    // The baby's nine biorhythms, in the order of BabyBiorhythm (0 Energy to
    // 8 Age); a new record holds 50, 50, 50, then 0 up to the newborn age.
    static constexpr int32_t c_NumBiorhythms = 9;
    static constexpr int c_FatnessBiorhythm = 2;
    static constexpr int c_NeglectBiorhythm = 7;
    static constexpr int c_AgeBiorhythm = 8;
    zqvector<XBrain>& GetBiorhythms() { return m_Biorhythms; }
    const zqvector<XBrain>& GetBiorhythms() const { return m_Biorhythms; }
    int32_t GetBiorhythmValue(int which) const { return m_Biorhythms[which].GetVal(); }
    void SetBiorhythmValue(int which, int32_t value) { m_Biorhythms[which].SetVal(value); }
    zqvector<XBrain> m_Biorhythms;

    // The identity stamp: the low 32 bits of the high-resolution counter,
    // taken whenever the record gets a new GUID.
    uint32_t m_UniqueNumber = 0;
    PetSavedColorInfo m_SavedColors;
};

// Adds the baby's thumbnail. A copy owns a duplicate of the picture.
class FuzloInfoPODandThumb : public FuzloInfoPOD {
public:
    FuzloInfoPODandThumb();
    FuzloInfoPODandThumb(const FuzloInfoPODandThumb& source);
    FuzloInfoPODandThumb& operator=(const FuzloInfoPODandThumb& source);
    ~FuzloInfoPODandThumb() override;

    // The plain values and the thumbnail placeholder (always written as 0,
    // read and ignored): the picture itself follows the body in the file.
    void StreamOut(std::ostream& os) const override;
    void StreamIn(std::istream& is) override;

    // The picture's bitmap, or null without a picture.
    plat::BitmapHandle GetThumbnailBitmap() const;

    // The head shot (owned; null until the first one).
    std::unique_ptr<XDib> m_Thumbnail;
};

class FuzloInfo : public FuzloInfoPODandThumb, public XSmartObject {
public:
    FuzloInfo();
    // Deletes the owned sub-records in this order: health log, association
    // matrix, sprite attitudes, goal attitudes, genome, unborn genome,
    // unborn ancestry, unborn figure, owner's name, main comment, the
    // comments of the list, the second record (unless an adopted table
    // holds it), the transfer data; then the lists, the learned words, the
    // figure description, the watchers' pointers (emptied) and the picture.
    ~FuzloInfo() override;

    FuzloInfo(const FuzloInfo&) = delete;
    FuzloInfo& operator=(const FuzloInfo&) = delete;

    // Whether the record is an adopted one; the base record never is.
    virtual bool IsAdopted() const { return false; }

    // The whole body of the saved file (layout in SavedBabyFile.cpp). A
    // part the reader always reads but the record lacks (health log,
    // genome, attitudes, matrix, owner's name, main comment) is written in
    // its empty form, so every written body reads back. StreamIn makes the
    // owned sub-records afresh; a second record inside a second record, a
    // wrong marker or a refused count fails the stream.
    void StreamOut(std::ostream& os) const override;
    void StreamIn(std::istream& is) override;

    // The largest saved baby file the loader reads: the header, a body of
    // at most c_MaxBodySize bytes and two pictures of the picture reader's
    // largest size. A longer file fails its load.
    static constexpr size_t c_MaxBodySize = 32u << 20;
    static size_t MaxSavedFileSize();

    // Writes a baby's file (path relative to the program folder): the
    // header (a copy of `info` with the version and both checksums set),
    // the body, the picture marker and the thumbnail, and the second
    // record's picture when there is one. The bytes are made in memory and
    // replace the file through the atomic write, so a failure leaves the
    // old file as it was and no temporary file. False when the record (or
    // its second record) has no thumbnail or the write failed.
    static bool SaveAPet(const char* path, const LoadInfo& info, FuzloInfo& record);
    // The bytes SaveAPet writes; false (nothing made) without a thumbnail.
    static bool MakeSavedFile(const LoadInfo& info, FuzloInfo& record, std::string& bytes);
    // Reads a baby file from its start: the header (checked against its
    // checksum; its checksum field left 0) and, unless `headerOnly`, the
    // body (checked against the body checksum by streaming the loaded
    // record again), the day shift of the health log and the pictures. An
    // older file (version 1235) goes to the older-format reader. The
    // header's module path is never taken as given: the breed is found by
    // name among the installed catalogue entries of its load type; a file
    // that names a module of a breed not installed sets `breedMissing`.
    // `spare` is never written.
    static bool LoadAPet(std::istream& in, LoadInfo& info, FuzloInfo& record, bool headerOnly, bool& spare,
        bool& breedMissing);

    // Loads every saved baby of the adopted-babies folder into the tables
    // (AdoptedBabies.cpp): identities made unique, a second record as a
    // dependent entry, new session identifiers saved at once inside the
    // watcher's lock, the neglect rules and, on a new day (the shell's
    // m_newDay), the daily ageing.
    static void LoadAdoptedPets();
    // Saves every adopted baby that is not dependent, after UpdatePetsStuff,
    // creating the folder when it is missing. A record still holding
    // older-format transfer data keeps its older file.
    static void SaveAdoptedPets();
    // Saves one baby's file into the adopted-babies folder, the name made
    // into a path only by MakeAdoptedBabyPath. With `refresh` the living
    // baby of the entry first writes its state into the record. A failed
    // write asks Retry/Cancel outside a frame (inside one the warning is
    // deferred); false when nothing was written, the old file unchanged.
    static bool SaveAnAdoptedPet(const LoadInfo& info, FuzloInfo& record, bool refresh);
    // Deletes every adopted record (the tables own them) and empties both
    // tables, at the end of the run.
    static void DeallocateFuzloInfoArray();
    // Finishes the babies imported from the older file format
    // (OlderBabyFile.cpp).
    static void FixUpVersionIIFuzlo(bool);
    // The per-save update: the daily biorhythm snapshot and each pet's own
    // save of its state, then the neglect marks of every adopted record.
    // False (nothing done) before the shell allows saving.
    static bool UpdatePetsStuff();
    // Whether one of the adopted tables' records is this one.
    static bool IsAdoptedRecord(const FuzloInfo* record);
    // Makes a new entry's GUID unique among the entries: of it and the first
    // entry with an equal GUID, the one whose file is later (the new one on
    // a tie) gets a new GUID and its record a new identity stamp.
    static void FixUpGuids(LoadInfo& info, FuzloInfo* record, int32_t& fileTime, zqvector<int32_t>& fileTimes);
    // The first entry with the session identifier, or the entry count when
    // none has it (callers check the result against the count).
    static int SessionIDtoIndex(int16_t sessionID);
    // The visual breed name of a valid entry index; empty for another.
    static const char* GetBreedText(int index);

    // Reads one baby file (path relative to the program folder): its header
    // into `info` and, unless `headerOnly`, its body into `record`; the file
    // time, when asked for, is the later of its modification and status
    // times (0x7FFFFFFF when it cannot be asked). Only a regular file is
    // read, never waited on. A file that cannot be read gives the "file not
    // found" warning, a damaged one the "data corruption" warning, both
    // naming it; an older-format file whose breed is not installed is moved
    // to "\Fuzlo Missing Breedz" with the import warning; no warning while
    // the program runs as the screen saver. The file stays where it is.
    static bool LoadAnAdoptedPet(const char* path, LoadInfo& info, FuzloInfo& record, int32_t* fileTime,
        bool headerOnly);
    // Classifies a baby file of the older format without loading it: -1 when
    // it is not a valid one, 7 when its breed is not installed, otherwise a
    // load type (OlderBabyFile.cpp).
    static int32_t CheckForValidV2Pet(const char* path);
    // Moves a file into a folder (both relative to the program folder),
    // creating the folder. A file already there is never replaced: the
    // moved file takes the first free name of "<name>.baby",
    // "<name> 2.baby", "<name> 3.baby", ... True once moved, with the native
    // path it was moved to in `moved` (optional); a file that cannot be
    // moved stays where it was.
    // Whether a baby file of the adopted-babies folder has a name its baby
    // can be saved under again (IsSafeBabyFileName of the name without
    // ".baby"). A file that has not is left as it is and the player is told
    // (once per file name in a run) which file and why; its baby is not
    // brought in, so no change to it can be lost.
    static bool AcceptBabyFileName(const char* folder, const char* fileName);

    static bool MoveBadFuzloFile(const char* file, const char* folder, std::string* moved = nullptr);

    // Ages in days (biorhythm 8) at which the life stages begin.
    static int32_t GetNewbornAge() { return 0; }
    static int32_t GetInfantAge() { return 6; }
    static int32_t GetJuvenileAge() { return 12; }
    static int32_t GetAdultAge() { return 30; }
    // The life-stage tests over the age. GetIsJuvenile draws anew at every
    // call inside the juvenile band: true with (age - 12) * 100 / 18 percent
    // (never at 12); GetIsAdult is its complement from 12 on. The "Really"
    // tests are the bands themselves. The age is 0 in a biorhythm list cut
    // short.
    int32_t GetAge() const
    {
        return m_Biorhythms.GetSize() > c_AgeBiorhythm ? m_Biorhythms[c_AgeBiorhythm].GetVal() : 0;
    }
    bool GetIsNewborn() const;
    bool GetIsInfant() const;
    bool GetIsReallyJuvenile() const;
    bool GetIsJuvenile() const;
    bool GetIsAdult() const;
    bool GetIsReallyAdult() const;
    bool GetIsAtBreedableAge() const;
    bool GetIsDependent() const { return m_IsDependent; }
    // True when the neglect level has reached the runaway threshold and the
    // record neither is a dependent nor carries one. A record that is or
    // carries a dependent never runs away: its neglect level drops to 0.
    bool GetIsRunaway();
    // Expecting offspring: the unborn genome is set.
    bool IsPregnant() const { return m_PendingGenome != nullptr; }

    // The baby's figure record; the saved baby file streams it at its place.
    LnzInfo& GetLnzInfo() { return m_LnzInfo; }
    const LnzInfo& GetLnzInfo() const { return m_LnzInfo; }

    // The baby's learned associations and inherited attitudes; never null
    // (a new record holds an empty matrix and don't-care attitudes).
    AssociationMatrix* GetAssociationMatrix() const { return m_AssociationMatrix.get(); }
    SpriteDescriptor* GetSpriteAttitudes() const { return m_SpriteAttitudes.get(); }
    GoalDescriptor* GetGoalAttitudes() const { return m_GoalAttitudes.get(); }

    // The owner's name; empty while the record has none.
    const char* GetOwnerName() const { return m_TextInfo != nullptr ? m_TextInfo->GetText() : TextInfo::s_NullText; }
    // Replaces the owner's name (a null name empties it), making the name
    // record when the record has none yet.
    void AdoptOwnerName(const char* name);
    // Takes ownership of a comment and appends it to the comment list.
    void AppendComment(std::unique_ptr<CommentInfo> comment);
    // Deletes every comment of the list and empties it.
    void DeleteComments();

    // How many chicken-pox spots are chosen: the length of the first spot
    // list (17 when all are), so that only saved fields decide the pox.
    int32_t GetPoxSpotsChosen() const { return m_PoxSpotSizes.GetSize(); }

    // The clothes the baby wears.
    Clothing& GetClothing() { return m_Clothing; }

    // An offspring is expected: the pending genome, ancestry and figure are
    // all present.
    bool HasPendingOffspring() const;
    // Destroys the pending genome, ancestry and figure, clears the
    // offspring byte and sets the conception time to 0.
    void ClearPendingOffspring();
    // Points the dependent-record link (m_SecondRecord) at the record; a
    // record linked before goes unless an adopted table holds it.
    void SetDependentRecord(FuzloInfo* record);

    // A link to another baby, the element of every link list: the other
    // baby's identifier, a time (calendar seconds, unsigned so that it holds
    // past 2038; before then its bytes equal a signed field) and a value.
    struct LinkRecord {
        XGUID m_other;
        uint32_t m_time = 0;
        int32_t m_value = 0;
    };
    // The stream form of a link list: an int32 count, then one 24-byte block
    // per record (the other baby's 16 identifier bytes, the time, the value),
    // little-endian. StreamInLinks refuses a negative count, one above
    // c_MaxLinkRecords or one that needs more bytes than the stream holds,
    // before taking any memory; on any failure the stream is left failed
    // and the list keeps what it held. Duplicate identifiers are kept (the
    // first one answers).
    static constexpr int32_t c_LinkRecordSize = 24;
    static constexpr int32_t c_MaxLinkRecords = 1 << 16;
    static void StreamOutLinks(std::ostream& os, const std::vector<LinkRecord>& links);
    static void StreamInLinks(std::istream& is, std::vector<LinkRecord>& links);
    void StreamOutRelationships(std::ostream& os) const { StreamOutLinks(os, m_Relationships); }
    void StreamInRelationships(std::istream& is) { StreamInLinks(is, m_Relationships); }

    // ---- the record's fields, in the saved record's order ----
    LnzInfo m_LnzInfo;
    // The health log (owned); a new baby's record gets an empty one, a
    // record without one takes no samples.
    std::unique_ptr<VeterinaryHistory> m_VeterinaryHistory;
    std::unique_ptr<AssociationMatrix> m_AssociationMatrix;
    std::unique_ptr<SpriteDescriptor> m_SpriteAttitudes;
    std::unique_ptr<GoalDescriptor> m_GoalAttitudes;
    // The baby's own genome (owned); null in a new record: a pet without
    // one cannot mate.
    std::unique_ptr<Genome> m_Genome;
    // The expected offspring while pregnant (all owned; null otherwise):
    // its genome (set 0 from the mother's gamete, set 1 from the father's),
    // its ancestry (its sex, the figure mixer's flag, its identifier and
    // breed), the conception time (0 when none), the offspring byte (set
    // for a female offspring) and its figure record mixed from both parents.
    std::unique_ptr<Genome> m_PendingGenome;
    std::unique_ptr<AncestryInfo> m_PendingAncestry;
    int32_t m_ConceptionTime = 0;
    bool m_OffspringFemale = false;
    std::unique_ptr<LnzInfo> m_PendingFigure;
    // A newborn's ancestry (its parents' names and breeds), handed over by
    // the mother at the delivery for the birth greeting. Not part of the
    // saved file: a record read from a file holds null.
    std::unique_ptr<AncestryInfo> m_BirthAncestry;
    bool m_IsFemale = true;
    bool m_IsSpayed = false;
    // The second record of another baby, saved inside that baby's file.
    bool m_IsDependent = false;
    // The owner's name and the main comment (owned; null until the baby's
    // initialisation makes them).
    std::unique_ptr<TextInfo> m_TextInfo;
    std::unique_ptr<CommentInfo> m_CommentInfo;
    // The player's comments (owned: AppendComment, DeleteComments).
    zqvector<CommentInfo*> m_Comments;
    // The six-digit identification number of a new baby.
    int32_t m_IdNumber = 0;
    // The two times, stamped when the baby is initialised.
    int32_t m_SessionTimes[2] = {};
    bool m_ByteG = false;
    // Three further lists of links, kept and saved but read by nothing.
    static constexpr int32_t c_NumLinkLists = 3;
    std::vector<LinkRecord> m_LinkLists[c_NumLinkLists];
    // Shown by the profile dialog.
    int32_t m_BirthDate = 0;
    // The record of a dependent baby saved inside this one's file (a
    // mother's link to her newborn's record); null when none. Deleted with
    // this record unless an adopted table holds it (the tables own theirs).
    XTSmartPtr<FuzloInfo*> m_SecondRecord;
    // Left by an older-format import (owned); freed once the genome is built.
    std::unique_ptr<FuzloInfoV2TransferData> m_V2TransferData;
    // The baby-talk words the baby has learned, with their strengths.
    BabyTalkWordMemory m_learnedWords;
    // One stage (0..9) per development skill.
    static constexpr int32_t c_NumDevelopmentSkills = 4;
    int32_t m_DevelopmentStages[c_NumDevelopmentSkills] = {};
    // The diaper: game ticks until the next need, the wet flag and the
    // calendar time it became wet (or was changed); a new record takes the
    // time of its construction.
    int32_t m_DiaperTimer = 0;
    bool m_DiaperWet = false;
    int32_t m_DiaperTime = 0;
    // Chicken-pox spots: once chosen, 17 sizes (positive shown, negative
    // hidden) and the figure paint ball of each spot; both empty before.
    zqvector<int32_t> m_PoxSpotSizes;
    zqvector<int32_t> m_PoxSpotBalls;
    // The outings count: raised once per biorhythm load.
    int32_t m_LoadCount = 0;
    // The sick flag: the fever is rising.
    bool m_FeverRising = false;
    // The tiredness limit: the fatness the baby was born with, which tiring
    // and hunger do not take the fatness below.
    int32_t m_BirthFatness = 0;
    // ---- favourites (word concepts; -1 none) ----
    // The current favourites with the calendar seconds of their last pick.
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
    // The other babies this one has met, one entry each (found by the other
    // baby's identifier, the first match): the time of the last interaction
    // and the relationship value.
    std::vector<LinkRecord> m_Relationships;
    // The meetings with other babies: a record per throw that hit a baby,
    // read by the goal choice for the time of the last one.
    std::vector<LinkRecord> m_thrownAtBabies;
    // Item names of the flat diaper and socks worn.
    static constexpr int32_t c_WornNameSize = 128;
    char m_DiaperWorn[c_WornNameSize] = {};
    char m_SocksWorn[c_WornNameSize] = {};

    // ---- what the pets keep beside the saved record ----
    // What a baby wears. Once the baby has put the saved clothes on from the
    // figure record's references (m_WearsOwnClothing), this set is the one
    // place that says what is worn, and every save writes the references
    // from it.
    Clothing m_Clothing;
    bool m_WearsOwnClothing = false;
    // True in a new record: the next biorhythm load sets them afresh.
    bool m_ResetBiorhythms = true;
    // The figure's two scales (a ball state's m_Scale and m_BallScale).
    int32_t m_Scale = 256;
    int32_t m_Scale2 = 256;
    // The pose of the head shot.
    BallState m_ThumbnailPose;
    // The pet's sound list (program-relative path); empty for none.
    std::string m_SoundListPath;

    static zqvector_safe<XTSmartPtr<FuzloInfo*>> s_AdoptedPetFuzloInfo;
    static zqvector_unsafe<LoadInfo> s_AdoptedPetLoadInfo;

    // Tests: called with the path (relative to the program folder) of each
    // file SaveAnAdoptedPet has written; null for none.
    using SavedFileObserver = void (*)(const std::string& path);
    static SavedFileObserver s_SavedFileObserverForTesting;

private:
    // The body at a depth: a second record (nested) writes no second record
    // of its own and refuses one when reading.
    void StreamOutBody(std::ostream& os, bool nested) const;
    void StreamInBody(std::istream& is, bool nested);
};
