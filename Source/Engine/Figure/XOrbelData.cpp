/*
 * Turns header and group files into checked tables in memory and hands out locked pointers to raw
 * frames. _LoadOrbelHeader must succeed first: it fills the tables that map a frame to its group
 * and byte offset, and GetRawFramePtr uses them to load, check and reshape a group file when one
 * of its frames is wanted. A request for a frame is passed round the ring to the set that covers
 * it. Headings are not in the header; they are filled in when a group is loaded, so the alignment
 * queries may have to fetch a frame. The data base part owns the optional sets, links them into
 * the ring and starts afresh when the description changes.
 */
#include "Figure/XOrbelData.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "Figure/BallState.h"
#include "Figure/Linez.h"
#include "Figure/XBallGroup.h"
#include "Foundation/XApex.h"
#include "Foundation/XLibraryList.h"
#include "Foundation/XMemory.h"
#include "Sound/CDxSound.h"

using namespace BallDataFile;

// Names the owner of the set whose group file was missing. Each new group load clears it first,
// and a data base that is being destroyed clears it when it is the one named, so it does not
// dangle.
XOrbelDataBase* XOrbelData::s_OrbelGeneratingLast_bdtFileNotFound_Error = nullptr;

namespace {

// The in-memory header record (the file's header and the first frame
// offset) and raw frame record, as the debug texts report them.
constexpr long cBallDataRecordSize = cHeaderSize + 4;
constexpr long cBallFrameRecordSize = sizeof(BallFrame);

// The longest group file extension: "499.bdt".
constexpr size_t cLongestGroupExtension = 7;

} // namespace

// ---- construction ----

XOrbelData::XOrbelData(XOrbelDataBase* owner, const XLibraryList* list)
    : m_Owner(owner), m_LibList(XLibraryList::s_CopyInstanceList(list))
{
}

XOrbelData::~XOrbelData()
{
    // The group and header blocks were constructed with m_LibList, so they are deleted before the
    // list.
    _ClearBallDataMemory();
    delete m_LibList;
}

void XOrbelData::InitOrbelData(const char* folder, const char* tag, Linez* linez)
{
    if (folder == nullptr)
        folder = "";
    if (tag == nullptr)
        tag = "";
    // The >= in the test below keeps room for the terminator: a folder of 10 characters and a tag
    // of 3 need 10 + 3 + 7 = 20 characters, so cMaxPath must be at least 21.
    const size_t folderLength = std::strlen(folder);
    const size_t tagLength = std::strlen(tag);
    // The paths formed from these must fit their buffers: a name that does
    // not can name no file.
    if (folderLength + tagLength + cLongestGroupExtension >= static_cast<size_t>(cMaxPath))
        RaiseEngineError(eErrAssetNotFound, folder);
    // m_Tag holds 32 characters with its terminator, so the longest tag accepted has 31. Both
    // checks come before the first store, so a refused name leaves the set as it was.
    if (tagLength >= static_cast<size_t>(cTagSize))
        RaiseEngineError(eErrAssetNotFound, tag);
    // The description is kept once, in the owner, for all its sets. LoadAdditionalFrames passes
    // the owner's own pointer back in, so for an additional set this store changes nothing.
    if (m_Owner != nullptr)
        m_Owner->m_Linez = linez;
    SafeStringCopy(m_RootPath, folder, sizeof m_RootPath);
    SafeStringCopy(m_Tag, tag, sizeof m_Tag);
}

// ---- header ----

void XOrbelData::ResetTables()
{
    // m_Groups is left alone here because it owns objects that must be deleted first. A frame
    // count of zero is what makes _GetRealData pass the set over.
    m_NumOrbel = 0;
    m_NumFrames = 0;
    m_StartFrame = 0;
    m_NumGroups = 0;
    m_StandFrame = -1;
    m_FrameGroups.RemoveAll();
    m_Alignments.RemoveAll();
    m_GroupEnds.RemoveAll();
    m_FrameOffsets.RemoveAll();
    m_HeaderBallSizes.RemoveAll();
}

void XOrbelData::_LoadData(char* pathBuffer, XMemory& block, uint32_t flags, const char* ext)
{
    // snprintf returns the length the whole path would need, so a result of cMaxPath or more means
    // the path was cut; it is then reported and not opened.
    const int length = std::snprintf(pathBuffer, cMaxPath, "%s%s%s", m_RootPath, m_Tag, ext);
    if (length < 0 || length >= cMaxPath)
        RaiseEngineError(eErrAssetNotFound, pathBuffer);
    block.XLoadFromFile(pathBuffer, "rb", flags, true);
}

// Works in three steps: load the block, check the fields while nothing is stored, then copy the
// values into tables. Frame access reads only the tables, so the block is unlocked at the end.
void XOrbelData::_LoadOrbelHeader()
{
    _ClearBallDataMemory();
    // Until a header passes every check the set covers no frames, so no
    // group can be loaded against tables of an earlier header.
    ResetTables();

    char path[cMaxPath];
    m_Header = new XMemory(m_LibList);
    try {
        _LoadData(path, *m_Header, 0, ".bhd");
    } catch (...) {
        // A block whose file could not be loaded goes at once; one that loads but fails a check
        // stays owned by m_Header until the next _ClearBallDataMemory.
        delete m_Header;
        m_Header = nullptr;
        throw;
    }

    const auto* p = static_cast<const unsigned char*>(m_Header->XLock());
    if (p == nullptr)
        RaiseEngineError(eErrFileNotFound, path);
    const int32_t size = m_Header->GetSize();
    // Does not return: the error is thrown, and the catch at the end empties the tables and
    // unlocks the block.
    auto corrupt = [&]() { RaiseEngineError(eErrDataCorruption, path); };

    try {
        // Only the bytes up to the version field are required at first, so a short file with
        // another version number is reported by its version and not by its size.
        if (size < cOffVersion + 2) {
            CDxSound::dsprintf("###ERROR!  File %s is corrupt.  It holds only %ld bytes", path, static_cast<long>(size));
            corrupt();
        }
        const int version = ReadI16(p + cOffVersion);
        if (version != cVersion) {
            CDxSound::dsprintf("###ERROR!  File %s is corrupt.  Verison number is %ld and should be %ld", path,
                static_cast<long>(version), static_cast<long>(cVersion));
            corrupt();
        }
        if (size < cHeaderSize) {
            CDxSound::dsprintf("###ERROR!  File %s is corrupt.  It holds only %ld bytes", path, static_cast<long>(size));
            corrupt();
        }
        const int groups = ReadI16(p + cOffGroupCount);
        if (groups >= cGroupLimit) {
            CDxSound::dsprintf("#### BIG 'OL ERROR:  You have %d groups -- TOO MANY", groups);
            corrupt();
        }
        const int headerSize = ReadI16(p + cOffHeaderSize);
        if (headerSize != cHeaderSize) {
            CDxSound::dsprintf("#### ERROR: ballData->headerSize (%ld) != sizeof(*ballData) (%ld)",
                static_cast<long>(headerSize), cBallDataRecordSize);
            corrupt();
        }
        const int frameHeaderSize = ReadI16(p + cOffFrameHeaderSize);
        if (frameHeaderSize != cFrameHeaderSize) {
            CDxSound::dsprintf("#### ERROR: ballData->BallFrameHeaderSize (%ld) != sizeof(BallFrame) (%ld)",
                static_cast<long>(frameHeaderSize), cBallFrameRecordSize);
            corrupt();
        }

        // Beyond the format's own checks: everything the tables are built
        // from must hold together.
        const int balls = ReadI16(p + cOffBallCount);
        const int32_t first = ReadI32(p + cOffFirstFrame);
        const int32_t frames = ReadI32(p + cOffFrameCount);
        const int32_t stand = ReadI32(p + cOffStandFrame);
        // Keeps the first fault found. The last frame number is computed in 64 bits and must fit
        // 32: a first frame of 2147483600 with 100 frames would end at 2147483699, above
        // 2147483647, and is refused. A negative stand frame is no fault; it means there is none.
        const char* fault = nullptr;
        if (balls < 1 || balls > cMaxBalls)
            fault = "ball count";
        else if (frames < 0 || groups < 0)
            fault = "frame or group count";
        else if (static_cast<int64_t>(first) + frames - 1 > INT32_MAX)
            fault = "frame numbers";
        else if (static_cast<int64_t>(cOffFrameOffsets) + 4 * static_cast<int64_t>(frames) > size)
            fault = "frame offset table";
        else if (stand >= frames)
            fault = "stand frame";
        if (fault == nullptr) {
            // Group ends are running totals: they may not fall, and the last must equal the frame
            // count. With 8 frames, ends of 3, 3, 8 give the groups [0,3), an empty one and [3,8).
            // A header without groups passes only if it has no frames either.
            int32_t previous = 0;
            for (int g = 0; g < groups && fault == nullptr; ++g) {
                const int32_t end = ReadI16(p + cOffGroupEnds + 2 * g);
                if (end < previous)
                    fault = "group ends";
                previous = end;
            }
            if (fault == nullptr && previous != frames)
                fault = "group ends";
        }
        if (fault != nullptr) {
            CDxSound::dsprintf("###ERROR!  File %s is corrupt.  Bad %s", path, fault);
            corrupt();
        }

        m_HeaderBallSizes.SetSize(balls);
        for (int b = 0; b < balls; ++b)
            m_HeaderBallSizes[b] = ReadI16(p + cOffBallSizes + 2 * b);
        m_GroupEnds.SetSize(groups);
        for (int g = 0; g < groups; ++g)
            m_GroupEnds[g] = ReadI16(p + cOffGroupEnds + 2 * g);
        m_FrameOffsets.SetSize(frames);
        for (int32_t i = 0; i < frames; ++i)
            m_FrameOffsets[i] = ReadU32(p + cOffFrameOffsets + 4 * i);
        m_FrameGroups.SetSize(frames);
        // k runs on from group to group, so ends of 3, 3, 8 mark frames 0 to 2 with group 0 and
        // frames 3 to 7 with group 2. The check that the last end equals the frame count ensures
        // that every entry is filled.
        int32_t k = 0;
        for (int g = 0; g < groups; ++g)
            for (; k < m_GroupEnds[g]; ++k)
                m_FrameGroups[k] = g;
        m_Alignments.SetSize(frames);
        for (int32_t i = 0; i < frames; ++i)
            m_Alignments[i] = cAlignmentUnknown;
        m_Groups.SetSize(groups);
        for (int g = 0; g < groups; ++g)
            m_Groups[g] = nullptr;

        // The counts are set last, so the set covers frames only once all its tables have their
        // full size.
        m_NumOrbel = balls;
        m_NumFrames = frames;
        m_StartFrame = first;
        m_NumGroups = groups;
        // Kept as an index from the first frame; GetStandFrame adds m_StartFrame.
        m_StandFrame = stand < 0 ? -1 : stand;
    } catch (...) {
        ResetTables();
        m_Groups.RemoveAll();
        m_Header->XUnlock();
        throw;
    }
    m_Header->XUnlock();
}

// The counts and tables stay as they are, so a caller that keeps the set must call ResetTables
// next; otherwise frame numbers would still resolve to slots of the emptied m_Groups.
void XOrbelData::_ClearBallDataMemory()
{
    for (int32_t g = 0; g < m_Groups.GetSize(); ++g) {
        XBallGroup* group = m_Groups[g];
        // Emptied before the delete, so that the table does not hold a pointer to a deleted group
        // at any moment.
        m_Groups[g] = nullptr;
        delete group;
    }
    m_Groups.RemoveAll();
    delete m_Header;
    m_Header = nullptr;
}

// The tables and headings stay valid. The next fetch of a frame whose block was freed loads and
// reshapes its file again.
void XOrbelData::_PurgeAllBallData()
{
    for (int32_t g = 0; g < m_Groups.GetSize(); ++g)
        if (m_Groups[g] != nullptr && m_Groups[g]->IsAllocated())
            m_Groups[g]->FreeMyMemory();
}

void XOrbelData::PurgeAllBallData()
{
    // A set that is alone is its own successor, so the loop body runs once for it.
    XOrbelData* set = this;
    do {
        set->_PurgeAllBallData();
        set = set->_Next();
    } while (set != this);
}

void XOrbelData::InitBallSize(zqarray<int, cMaxFigureBalls>& sizes) const
{
    // Bounded by both the header table and the fixed array. Entries past the ball count keep the
    // values they had.
    for (int b = 0; b < m_NumOrbel && b < cMaxFigureBalls; ++b)
        sizes[b] = m_HeaderBallSizes[b];
}

// ---- frames ----

XOrbelData* XOrbelData::_GetRealData(int32_t frame, bool doThrow)
{
    XOrbelData* set = this;
    do {
        // The distance is taken in 64 bits because a first frame may be negative: frame 2147483647
        // counted from -100 is 2147483747, which does not fit 32 bits.
        if (set->m_NumFrames > 0 && frame >= set->m_StartFrame
            && static_cast<int64_t>(frame) - set->m_StartFrame < set->m_NumFrames)
            return set;
        set = set->_Next();
    } while (set != this);
    if (doThrow)
        RaiseEngineErrorNumber(eErrBadFrame, frame);
    return nullptr;
}

bool XOrbelData::IsOKFrameNum(int32_t frame)
{
    return _GetRealData(frame, false) != nullptr;
}

bool XOrbelData::CheckGroupRecords(int group, const unsigned char* block, int32_t fileSize) const
{
    std::vector<std::pair<int64_t, int64_t>> records; // [offset, end)
    records.reserve(static_cast<size_t>(GroupEnd(group) - GroupStart(group)));
    for (int32_t i = GroupStart(group); i < GroupEnd(group); ++i) {
        // Widened to 64 bits so that adding a record size to a large unsigned offset cannot wrap
        // round and pass the size test.
        const int64_t offset = m_FrameOffsets[i];
        // The size is tested in two steps. The record must first fit without any size changes, so
        // that its change count can be read; then it must fit with the changes it declares.
        if (offset < cGroupHeaderSize || offset + FrameRecordSize(m_NumOrbel, 0) > fileSize)
            return false;
        const unsigned char* frame = block + offset;
        const int changes = BallFrame::At(frame)->GetSizeChangeCount(m_NumOrbel);
        if (changes < 0 || changes > cMaxSizeChanges)
            return false;
        const int64_t end = offset + FrameRecordSize(m_NumOrbel, changes);
        if (end > fileSize)
            return false;
        // The ball numbers are checked here because they come from the file and later serve as
        // indices.
        for (int c = 0; c < changes; ++c) {
            int ball = 0;
            int change = 0;
            BallFrame::At(frame)->GetSizeChange(m_NumOrbel, c, ball, change);
            if (ball < 0 || ball >= m_NumOrbel)
                return false;
        }
        records.emplace_back(offset, end);
    }
    // Frames may share one record; records that merely overlap would be
    // reshaped twice where they meet.
    std::sort(records.begin(), records.end());
    // After sorting, comparing neighbours is enough, since records with the same offset also have
    // the same end. For [40,100), [40,100), [90,150) the second is a shared record and is skipped,
    // while the third starts before 100 and fails the group.
    for (size_t r = 1; r < records.size(); ++r) {
        if (records[r].first == records[r - 1].first)
            continue;
        if (records[r].first < records[r - 1].second)
            return false;
    }
    return true;
}

// On success the group is left locked once for the caller. A frame of another set is passed on to
// that set, so everything after the first test can use this set's own tables.
BallFrame* XOrbelData::GetRawFramePtr(int32_t frame)
{
    XOrbelData* set = _GetRealData(frame, true);
    if (set != this)
        return set->GetRawFramePtr(frame);

    const int32_t index = frame - m_StartFrame;
    const int g = m_FrameGroups[index];
    XBallGroup* group = m_Groups[g];
    auto* block = group != nullptr ? static_cast<unsigned char*>(group->XLock()) : nullptr;

    if (block == nullptr) {
        // Never loaded, freed by the pool or discarded: load the group.
        s_OrbelGeneratingLast_bdtFileNotFound_Error = nullptr;
        // A purge leaves the group object in its slot, so a new one is needed only on the first
        // fetch or after a rejected file.
        if (group == nullptr) {
            group = new XBallGroup(m_LibList, m_Owner != nullptr ? m_Owner->m_Pool : nullptr);
            m_Groups[g] = group;
        }
        char path[cMaxPath];
        char ext[32];
        std::snprintf(ext, sizeof ext, "%ld.bdt", static_cast<long>(g));
        try {
            _LoadData(path, *group, XMemory::cPurgeable, ext);
        } catch (ErrorType code) {
            // Only a missing file becomes eErrFileNotFound2 with the owner recorded, which lets a
            // caller learn whose frames are missing; any other error goes on unchanged. The
            // earlier error is cleared before the new one is raised.
            if (code != eErrFileNotFound && code != eErrAssetNotFound)
                throw;
            XApex::ClearError();
            CDxSound::dsprintf("*********************************************");
            CDxSound::dsprintf("*                                           *");
            CDxSound::dsprintf("*     didnt find BDT file number %d         *", g);
            CDxSound::dsprintf("*                                           *");
            CDxSound::dsprintf("*********************************************");
            s_OrbelGeneratingLast_bdtFileNotFound_Error = m_Owner;
            RaiseEngineError(eErrFileNotFound2, path);
        }
        block = static_cast<unsigned char*>(group->XLock());
        if (block == nullptr)
            RaiseEngineError(eErrFileNotFound, path);

        // A group file that fails a check is dropped whole; the next fetch
        // tries the file again.
        auto reject = [&](ErrorType code) {
            // The lock taken after loading is given back before the group is deleted. The raise at
            // the end throws, so the code below runs only for a group that has passed.
            group->XUnlock();
            m_Groups[g] = nullptr;
            delete group;
            RaiseEngineError(code, path);
        };
        const int32_t size = group->GetSize();
        // The block may be longer than the size the file records for itself, but not shorter: with
        // 1000 recorded, 1200 bytes pass and 900 fail. Records are then checked against the
        // recorded size.
        const int32_t fileSize = size >= 4 ? ReadI32(block + cOffFileSize) : 0;
        if (size < 4 || size < fileSize) {
            CDxSound::dsprintf("###ERROR:  file %s is corrupt.  Size if %ld and should be %ld", path,
                static_cast<long>(size), static_cast<long>(fileSize));
            reject(eErrDataCorruption);
        }
        if (size < cOffGroupVersion + 2) {
            CDxSound::dsprintf("###ERROR:  file %s is corrupt.  It holds only %ld bytes", path, static_cast<long>(size));
            reject(eErrDataCorruption);
        }
        const int version = ReadI16(block + cOffGroupVersion);
        if (version != cVersion) {
            CDxSound::dsprintf("###ERROR:  file %s is corrupt.  Version number is %ld and should be %ld", path,
                static_cast<long>(version), static_cast<long>(cVersion));
            reject(eErrIncompatibleVersion);
        }
        // The size test stands first so that the comparison does not read past the end of a short
        // block.
        if (size < cGroupHeaderSize || std::memcmp(block + cOffSignature, cSignature, cSignatureSize) != 0) {
            CDxSound::dsprintf("###ERROR:  file %s has bad copywright string", path);
            reject(eErrDataCorruption);
        }
        if (!CheckGroupRecords(g, block, fileSize)) {
            CDxSound::dsprintf("###ERROR:  file %s is corrupt.  A frame record lies outside the file", path);
            reject(eErrDataCorruption);
        }

        // Must follow the checks, because it works on the frame records in place. The changes
        // exist only in this block, so they are made again after every load. _RawAlignment relies
        // on this step to store the group's headings.
        ModifyRawOrbelData(g);
    }

    if (m_Owner != nullptr && m_Owner->m_Pool != nullptr)
        group->Add();
    return BallFrame::At(block + m_FrameOffsets[index]);
}

void XOrbelData::ReleaseRawFramePtr(int32_t frame)
{
    // The set is looked up again from the frame number, so release a frame through the set it was
    // fetched from, and before sets are added to or removed from the ring; otherwise the unlock
    // could reach a different group.
    XOrbelData* set = _GetRealData(frame, true);
    if (set != this) {
        set->ReleaseRawFramePtr(frame);
        return;
    }
    XBallGroup* group = m_Groups[m_FrameGroups[frame - m_StartFrame]];
    if (group != nullptr)
        group->XUnlock();
}

uint16_t XOrbelData::GetBallFrameFlags(int32_t frame)
{
    // The flags are copied out first, since the frame pointer is valid only until the release.
    const uint16_t flags = GetRawFramePtr(frame)->GetFlags();
    ReleaseRawFramePtr(frame);
    return flags;
}

// ---- alignment ----

int XOrbelData::_RawAlignment(int32_t frame)
{
    XOrbelData* set = _GetRealData(frame, true);
    const int32_t index = frame - set->m_StartFrame;
    // The fetch is made for its side effect: loading the group stores its headings. They outlive a
    // purge of the block, so later queries need no file access until the header is read again.
    if (set->m_Alignments[index] == cAlignmentUnknown) {
        set->GetRawFramePtr(frame);
        set->ReleaseRawFramePtr(frame);
    }
    return set->m_Alignments[index];
}

int XOrbelData::GetAlignment(int32_t frame)
{
    const int alignment = _RawAlignment(frame);
    // "No heading" and a true heading of 0 look the same to the caller here; code that must tell
    // them apart uses _RawAlignment.
    return alignment == cAlignmentNone ? 0 : alignment;
}

int XOrbelData::GetAlignment(const BallState& state)
{
    return GetAlignment(state.m_Frame);
}

int XOrbelData::CheckAlignment(int32_t a, int32_t b)
{
    // Raw values are needed because GetAlignment would turn a missing heading into 0: a heading of
    // 64 against a frame without one gives 0, not 64. The difference is not brought back into one
    // turn, so 120 and -120 give 240.
    const int first = _RawAlignment(a);
    const int second = _RawAlignment(b);
    if (first == cAlignmentNone || second == cAlignmentNone)
        return 0;
    return first - second;
}

int XOrbelData::CheckAlignment(const BallState& a, const BallState& b)
{
    return CheckAlignment(a.m_Frame, b.m_Frame);
}

// ---- description ----

Linez* XOrbelData::GetLinez() const
{
    return m_Owner != nullptr ? m_Owner->m_Linez : nullptr;
}

int XOrbelData::GetTotalNumOrbel() const
{
    const Linez* linez = GetLinez();
    return linez != nullptr ? linez->GetTotalNumOrbel() : 0;
}

// ---- XOrbelDataBase ----

XOrbelDataBase::XOrbelDataBase(XOrbelDataBase* owner, const XLibraryList* list)
    : XOrbelData(owner != nullptr ? owner : this, list)
{
}

XOrbelDataBase::~XOrbelDataBase()
{
    // The optional sets point to this data base as their owner, so they are deleted while it is
    // still whole.
    UnloadBreedFrames();
    UnloadDownloadedFrames();
    if (s_OrbelGeneratingLast_bdtFileNotFound_Error == this)
        s_OrbelGeneratingLast_bdtFileNotFound_Error = nullptr;
}

void XOrbelDataBase::LoadOrbelHeader()
{
    // A bad header throws here, before the description is bound and before the ball sizes and the
    // pool are touched.
    _LoadOrbelHeader();
    if (m_Linez != nullptr)
        m_Linez->SetOrbel(this);
    // Writes the unscaled sizes over any earlier ones. DoInitOrbel and DoReloadLinezFile both call
    // FirstTimeBallMods afterwards, so a reload does not scale sizes that were already scaled.
    InitBallSize(m_BallSizes);
    m_Pool = &XBallGroupMaster::s_Global;
}

void XOrbelDataBase::DoInitOrbel()
{
    LoadOrbelHeader();
    FirstTimeBallMods();
}

void XOrbelDataBase::DoReloadLinezFile(Linez* linez)
{
    // The purge covers the whole ring because the blocks of the additional sets were also shaped
    // by the old description. Only this set's header is read again, and the new description must
    // be in m_Linez before that, since LoadOrbelHeader binds it.
    PurgeAllBallData();
    m_Linez = linez;
    LoadOrbelHeader();
    FirstTimeBallMods();
}

XOrbelData* XOrbelDataBase::LoadAdditionalFrames(const char* headerPath, const XLibraryList* list)
{
    if (headerPath == nullptr)
        headerPath = "";
    // Folder (with its separator) and file name without extension.
    char folder[cMaxPath];
    char name[cMaxPath];
    SafeStringCopy(folder, headerPath, sizeof folder);
    // For "data\cats\walk.bhd" split ends at 10, which gives the folder "data\cats\" and the name
    // "walk". The dot is searched for in the name alone, so a dot in a folder name does no harm;
    // _LoadData puts the extension back.
    size_t split = 0; // just after the last separator
    for (size_t i = 0; folder[i] != '\0'; ++i)
        if (folder[i] == '\\' || folder[i] == '/')
            split = i + 1;
    SafeStringCopy(name, folder + split, sizeof name);
    if (char* dot = std::strrchr(name, '.'))
        *dot = '\0';
    folder[split] = '\0';

    // Owns the new set until it has passed every check, so a failure at any point deletes it
    // before it has joined the ring.
    std::unique_ptr<XOrbelData> set;
    try {
        // The copies above are cut to their buffers, so an overlong path is refused here, inside
        // the try, where the failure also gets the warning text.
        if (std::strlen(headerPath) >= static_cast<size_t>(cMaxPath))
            RaiseEngineError(eErrAssetNotFound, folder);
        set = std::make_unique<XOrbelData>(m_Owner, list);
        set->InitOrbelData(folder, name, m_Owner->m_Linez);
        set->_LoadOrbelHeader();
        // The ring shares one description and one array of ball sizes, so every set in it must
        // have the same number of balls.
        if (set->GetNumOrbel() != GetNumOrbel())
            RaiseEngineError(eErrDataCorruption, folder);
    } catch (ErrorType) {
        set.reset();
        CDxSound::dsprintf("#### WARNING: LoadAdditionalFrames failed:");
        CDxSound::dsprintf("\"%s%s.bhd\"", folder, name);
        throw;
    }
    // Behind this set's successor (behind this set when it is alone).
    XDLink& successor = *static_cast<XOrbelData*>(this)->_Next();
    static_cast<XDLink*>(set.get())->AttachTo(successor);
    // The ring only links its members and does not own them; the caller must keep the pointer and
    // delete the set.
    return set.release();
}

void XOrbelDataBase::LoadDownloadedFrames(const char* headerPath, const XLibraryList* list)
{
    // Loaded before the present set goes, so a failure leaves it in place.
    SetDownloadedFrames(LoadAdditionalFrames(headerPath, list));
}

void XOrbelDataBase::SetDownloadedFrames(XOrbelData* frames)
{
    // Without this test, setting the present set again would delete it and then store the dead
    // pointer.
    if (frames == m_DownloadedFrames)
        return;
    UnloadDownloadedFrames();
    m_DownloadedFrames = frames;
}

void XOrbelDataBase::LoadBreedFrames(const char* headerPath)
{
    // Unlike the downloaded set, the old breed set goes before the new one is read, so a failed
    // load leaves the figure without breed frames.
    UnloadBreedFrames();
    if (headerPath == nullptr)
        headerPath = m_Linez != nullptr ? m_Linez->m_AdditionalFrames : "";
    m_BreedFrames = LoadAdditionalFrames(headerPath, m_LibList);
}

void XOrbelDataBase::UnloadDownloadedFrames()
{
    // The set's destructor takes it out of the ring, so its frame numbers then fall to another set
    // that covers them, or to none. Deleting null does nothing.
    delete m_DownloadedFrames;
    m_DownloadedFrames = nullptr;
}

void XOrbelDataBase::UnloadBreedFrames()
{
    delete m_BreedFrames;
    m_BreedFrames = nullptr;
}

bool XOrbelDataBase::IsDownloadedFrame(int32_t frame)
{
    // The search starts at the downloaded set itself, so the answer is true for every frame it
    // covers, even one that the main set covers too.
    return m_DownloadedFrames != nullptr && m_DownloadedFrames->_GetRealData(frame, false) == m_DownloadedFrames;
}

// ---- XOrbelQuick ----

XOrbelQuick::XOrbelQuick(const XOrbelDataBase& source) : XOrbelDataBase(nullptr, source.GetLibList())
{
    // With a null owner this object is its own data base, with its own header and group blocks
    // apart from the source's. No description is bound, so GetTotalNumOrbel gives 0 here.
    InitOrbelData(source.GetRootPath(), source.GetTag(), nullptr);
    DoInitOrbel();
}

BallFrame* XOrbelQuick::GetRawStandFrame()
{
    const int32_t stand = GetStandFrame();
    return stand < 0 ? nullptr : GetRawFramePtr(stand);
}

void XOrbelQuick::ReleaseRawStandFrame()
{
    // Does nothing when there is no stand frame, which matches GetRawStandFrame returning null
    // without taking a lock, so the two calls can be paired in either case.
    const int32_t stand = GetStandFrame();
    if (stand >= 0)
        ReleaseRawFramePtr(stand);
}
