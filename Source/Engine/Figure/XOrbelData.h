#pragma once
// A figure's ball animation data: frame sets read from a ".bhd" header and
// ".bdt" frame-group files (layout in BallDataFormat.h).
//
// XOrbelData is one frame set. It covers the frame numbers from its first
// frame up to first + count - 1; a figure's sets are linked in one ring, the
// data base first, and a frame number belongs to the first set of the ring
// (starting at the set asked) that covers it. Group files load on the first
// fetch of one of their frames, into purgeable blocks of the ball group
// pool, and are reshaped in place right after every load (species dispatch,
// moves and projections of the figure description).
//
// XOrbelDataBase is a figure's data base: its main frame set plus optional
// breed and downloaded sets, the figure description, the pool and the
// scaled ball sizes. XOrbelQuick is a light data base that only reads a
// figure's stand frame.
//
// Every count, group end, frame offset and size-change entry is checked
// before use: a header or group file that does not hold together is
// rejected with error 9 (data corruption) and nothing past a block is read.

#include <cstdint>

#include "Figure/BallFrame.h"
#include "Foundation/PathUtil.h"
#include "Foundation/XDLink.h"
#include "Foundation/XSmartObject.h"
#include "Foundation/zqvector.h"

class BallFrameEx;
class BallState;
class Linez;
class XBallGroup;
class XBallGroupMaster;
class XLibraryList;
class XMemory;
class XOrbelDataBase;
struct BallMods;
struct BreedPlan;

class XOrbelData : public XDLink {
public:
    // Alignment values: the frame's group has not been loaded since the
    // header was read; the frame gives no usable heading.
    static constexpr int cAlignmentUnknown = 9998;
    static constexpr int cAlignmentNone = 9999;
    static constexpr int cTagSize = 32;
    // The largest number of balls of a figure, added balls included.
    static constexpr int cMaxFigureBalls = 645;

    // An empty set alone in its ring. The list (may be null) is cloned.
    XOrbelData(XOrbelDataBase* owner, const XLibraryList* list);
    XOrbelData(const XOrbelData&) = delete;
    XOrbelData& operator=(const XOrbelData&) = delete;

    // Deletes the group objects, the header block and the list copy, and
    // leaves the ring.
    ~XOrbelData() override;

    // True for a plain set, which always belongs to another set's data base.
    virtual bool _AmIChild() const { return true; }

    // Stores the description in the owner and the folder (with its trailing
    // separator) and the file name without extension. A folder, tag or
    // resulting file path too long for its buffer raises error 14.
    void InitOrbelData(const char* folder, const char* tag, Linez* linez);

    // Reads and checks the header. On failure the set covers no frames.
    void _LoadOrbelHeader();

    // Loads root path + tag + ext into the block (path buffer of cMaxPath
    // characters receives the path); error 14 when neither a file nor a
    // module resource has it.
    void _LoadData(char* pathBuffer, XMemory& block, uint32_t flags, const char* ext);

    // The set of the ring that covers the frame; null, or with doThrow
    // error 36 with the frame number.
    XOrbelData* _GetRealData(int32_t frame, bool doThrow);
    bool IsOKFrameNum(int32_t frame);

    // The raw frame, valid until the matching ReleaseRawFramePtr; every
    // fetch must be paired with one release.
    BallFrame* GetRawFramePtr(int32_t frame);
    void ReleaseRawFramePtr(int32_t frame);
    uint16_t GetBallFrameFlags(int32_t frame);

    // The frame's heading in 256ths of a turn; loads the frame's group when
    // it has not been loaded since the header was read. No heading reads 0.
    int GetAlignment(int32_t frame);
    int GetAlignment(const BallState& state);
    // alignment(a) - alignment(b); 0 when either frame has no heading.
    int CheckAlignment(int32_t a, int32_t b);
    int CheckAlignment(const BallState& a, const BallState& b);

    // The header's ball sizes into the first ball-count entries.
    void InitBallSize(zqarray<int, cMaxFigureBalls>& sizes) const;

    // Frees every loaded group block of this set (the group objects stay).
    void _PurgeAllBallData();
    // The same for every set of the ring, starting with this one.
    void PurgeAllBallData();
    // Deletes every group object, then the header block.
    void _ClearBallDataMemory();

    // ---- accessors ----
    int GetNumOrbel() const { return m_NumOrbel; }
    int32_t GetStartFrame() const { return m_StartFrame; }
    int32_t GetNumFrames() const { return m_NumFrames; }
    int GetNumGroups() const { return m_NumGroups; }
    int32_t GetStandFrame() const { return m_StandFrame < 0 ? -1 : m_StartFrame + m_StandFrame; }
    const char* GetTag() const { return m_Tag; }
    const char* GetRootPath() const { return m_RootPath; }
    XLibraryList* GetLibList() const { return m_LibList; }
    XOrbelDataBase* GetOwner() const { return m_Owner; }
    Linez* GetLinez() const;
    // The description's real plus added balls (0 without one).
    int GetTotalNumOrbel() const;
    bool IsValidBallIndex(int ball) const { return ball >= 0 && ball < GetTotalNumOrbel(); }
    XOrbelData* _Next() const { return static_cast<XOrbelData*>(static_cast<const XDLink*>(this)->next); }
    // The group of a frame (index from the first frame) and the bounds of a
    // group: its frames are [GroupStart, GroupEnd).
    int GetFrameGroup(int32_t index) const { return m_FrameGroups[index]; }
    int32_t GroupStart(int group) const { return group > 0 ? m_GroupEnds[group - 1] : 0; }
    int32_t GroupEnd(int group) const { return m_GroupEnds[group]; }
    // The group object of a group, or null.
    XBallGroup* GetGroup(int group) const { return m_Groups[group]; }
    // The stored alignment of a frame (index from the first frame).
    int GetStoredAlignment(int32_t index) const { return m_Alignments[index]; }

    // The data base whose last group load failed for a missing file.
    static XOrbelDataBase* GetOrbelGeneratingLast_bdtFileNotFound_Error()
    {
        return s_OrbelGeneratingLast_bdtFileNotFound_Error;
    }
    static void ClearOrbelGeneratingLast_bdtFileNotFound_Error()
    {
        s_OrbelGeneratingLast_bdtFileNotFound_Error = nullptr;
    }

    // ---- raw frame modifications (each on one loaded group) ----

    // The species dispatch, run after every load of a group.
    void ModifyRawOrbelData(int group);
    void BabyModifyRawOrbelData(int group);
    void BabyUpdateAlignmentList(int group);
    void PurrixUpdateAlignmentList(int group);
    void WoofelUpdateAlignmentList(int group);
    // The description's moves and projections.
    void MoveOrbel(int group);
    void ProjectOrbel(int group);
    // The per-frame leg extension of cats and dogs on an expanded frame.
    void DoSpeciesSpecificMods(BallFrameEx& frame, const BallMods& mods);

    // The cat and dog group sequences: heading, then each breed morph whose
    // description value differs from neutral, then moves and projections.
    void PurrixModifyRawOrbelData(int group);
    void WoofelModifyRawOrbelData(int group);
    // Breed morphs on every frame of one loaded group (nothing for a group
    // out of range or not loaded). A morph leaves the frames alone when the
    // set has fewer balls than the highest ball it names. Arithmetic runs
    // in 64 bits and results are clamped to the 16-bit fields.
    //   ExtendBody: the hind body moves e units away from the chest.
    //   ExtendLegLength: the legs grow by front and hind; the body follows.
    //   ExtendFace: the muzzle moves f units forward.
    //   EnlargeHead / EnlargeFeet: head balls and toes are pulled from their
    //     centre by (enlargement - the description's balance) percent.
    //   ExtendEars: the ear balls are pulled from the head by percent.
    void PurrixExtendBody(int group, int extension);
    void PurrixExtendLegLength(int group, int front, int hind);
    void PurrixExtendFace(int group, int extension);
    void PurrixEnlargeHead(int group, int enlargement);
    void PurrixExtendEars(int group, int percent);
    void PurrixEnlargeFeet(int group, int enlargement);
    void WoofelExtendBody(int group, int extension);
    void WoofelExtendLegLength(int group, int front, int hind);
    void WoofelExtendFace(int group, int extension);
    void WoofelEnlargeHead(int group, int enlargement);
    void WoofelExtendEars(int group, int percent);
    void WoofelEnlargeFeet(int group, int enlargement);
    // The leg extension on one expanded frame, as the group form does it.
    void PurrixExtendLegLength(BallFrameEx& frame, int front, int hind);
    void WoofelExtendLegLength(BallFrameEx& frame, int front, int hind);

    // The heading of the vector from back ball to front ball in the x-z
    // plane, in 256ths of a turn (-128..128), or cAlignmentNone when the
    // vector is shorter than sqrt(500).
    static int CalcAlignment(int dx, int dz);

protected:
    friend class XOrbelDataBase;

    // Runs fn(frame index, raw frame) for every frame of a loaded group, or
    // nothing when the group is not loaded.
    template <class F>
    void ForEachFrame(int group, F fn);
    // Runs fn(raw frame) once for every distinct frame record of a loaded
    // group (frames may share a record; a record is reshaped only once).
    template <class F>
    void ForEachRecord(int group, F fn);

    // Runs fn(raw frame) once for every distinct record of a loaded group
    // when the group exists and every frame holds ball highestBall.
    template <class F>
    void MorphGroup(int group, int highestBall, F fn);
    // The breed morphs and their sequence by a species' ball plan.
    void BreedModifyRawOrbelData(int group, const BreedPlan& plan);
    void BreedExtendBody(int group, const BreedPlan& plan, int extension);
    void BreedExtendLegLength(int group, const BreedPlan& plan, int front, int hind);
    void BreedExtendLegLength(BallFrameEx& frame, const BreedPlan& plan, int front, int hind);
    void BreedExtendFace(int group, const BreedPlan& plan, int extension);
    void BreedEnlargeHead(int group, const BreedPlan& plan, int enlargement);
    void BreedExtendEars(int group, const BreedPlan& plan, int percent);
    void BreedEnlargeFeet(int group, const BreedPlan& plan, int enlargement);

    // The stored alignment of a frame after loading its group when it has
    // not been loaded since the header was read.
    int _RawAlignment(int32_t frame);
    // The alignment of every frame of the group, measured between balls a
    // (front) and b (back).
    void UpdateAlignmentList(int group, int ballA, int ballB);

    // Empties the counts and tables: the set covers no frames.
    void ResetTables();
    // Checks a loaded group block: every frame record of the group inside
    // the file, size changes in range, records either shared or apart.
    // False when any fails.
    bool CheckGroupRecords(int group, const unsigned char* block, int32_t fileSize) const;

    XOrbelDataBase* m_Owner;
    XLibraryList* m_LibList = nullptr; // owned copy
    char m_RootPath[cMaxPath] = {};
    char m_Tag[cTagSize] = {};
    zqvector<int> m_FrameGroups;
    zqvector<int> m_Alignments;
    int m_NumOrbel = 0;
    int32_t m_NumFrames = 0;
    int32_t m_StartFrame = 0;
    int m_NumGroups = 0;
    int32_t m_StandFrame = -1;
    XMemory* m_Header = nullptr; // owned, not purgeable
    // Parsed from the header once it has passed its checks.
    zqvector<int32_t> m_GroupEnds;
    zqvector<uint32_t> m_FrameOffsets;
    zqvector<int> m_HeaderBallSizes;
    zqvector<XBallGroup*> m_Groups; // owned group objects, one slot per group

    static XOrbelDataBase* s_OrbelGeneratingLast_bdtFileNotFound_Error;
};

class XOrbelDataBase : public XOrbelData, public XRefCountSmartObject {
public:
    // A null owner makes the data base its own owner (a figure passes
    // itself).
    XOrbelDataBase(XOrbelDataBase* owner, const XLibraryList* list);
    // Deletes the breed and downloaded sets, empties every smart pointer
    // aimed at it, then the frame set part goes.
    ~XOrbelDataBase() override;

    bool _AmIChild() const override { return false; }

    // Reads the header, binds the description to this data (and sets its
    // real ball count), copies the ball sizes and takes the global pool.
    void LoadOrbelHeader();
    // LoadOrbelHeader, then FirstTimeBallMods.
    void DoInitOrbel();
    // The description changed: every loaded group of every set is purged
    // (so it is read and reshaped anew), then the header is read again.
    void DoReloadLinezFile(Linez* linez);
    // One-time scaling of the ball sizes by the head and feet enlargements.
    void FirstTimeBallMods();

    // A new frame set of this figure read from the header at path, attached
    // to the ring. Errors pass on after the new set is deleted.
    XOrbelData* LoadAdditionalFrames(const char* headerPath, const XLibraryList* list);
    // The downloaded frame set from the header at path; on an error the
    // present set stays.
    void LoadDownloadedFrames(const char* headerPath, const XLibraryList* list);
    // Makes `frames` (from LoadAdditionalFrames; may be null) the downloaded
    // frame set in place of the present one, which is deleted.
    void SetDownloadedFrames(XOrbelData* frames);
    // From the path, or from the description's additional frames path when
    // path is null; the data base's own library list is used.
    void LoadBreedFrames(const char* headerPath);
    void UnloadDownloadedFrames();
    void UnloadBreedFrames();
    bool IsDownloadedFrame(int32_t frame);

    int GetRealBallSize(int ball) const { return m_BallSizes[ball]; }
    zqarray<int, cMaxFigureBalls>& GetBallSizeArray() { return m_BallSizes; }
    XOrbelData* GetBreedFrames() const { return m_BreedFrames; }
    XOrbelData* GetDownloadedFrames() const { return m_DownloadedFrames; }
    XBallGroupMaster* GetPool() const { return m_Pool; }
    Linez* GetFigureDescription() const { return m_Linez; }

protected:
    friend class XOrbelData;

    XOrbelData* m_BreedFrames = nullptr;      // owned
    XOrbelData* m_DownloadedFrames = nullptr; // owned
    XBallGroupMaster* m_Pool = nullptr;
    Linez* m_Linez = nullptr;
    zqarray<int, cMaxFigureBalls> m_BallSizes; // scaled ball sizes
};

class XOrbelQuick : public XOrbelDataBase {
public:
    // The source's library list, folder and tag, no description; then
    // DoInitOrbel.
    explicit XOrbelQuick(const XOrbelDataBase& source);

    // The raw stand frame, or null when the header names none.
    BallFrame* GetRawStandFrame();
    void ReleaseRawStandFrame();
};
