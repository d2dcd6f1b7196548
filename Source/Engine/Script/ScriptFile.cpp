/*
 * Reads binary script files into action records and one flat array of words, and keeps the tables
 * that map action numbers to variants and pairs of positions to transition actions. Bytes go
 * through ReadScriptFile, which checks the layout, then CheckVariantStarts, and only then into the
 * tables. LoadScripts installs the built-in actions and a backup of them; LoadDownloadedScripts
 * lays a further file over them, and UnloadDownloadedScripts restores the backup. The built-in set
 * should be loaded first, since its action count decides which downloaded records replace an
 * action and which get a new number. The queries index without further bounds checks on the words
 * and depend on the checks made while loading.
 */
#include "Script/ScriptFile.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "Figure/BallState.h"
#include "Figure/XOrbelData.h"
#include "Foundation/XApex.h"
#include "Foundation/XMemory.h"
#include "Platform/Files/ByteStream.h"
#include "Script/ScriptNames.h"
#include "Sound/CDxSound.h"

namespace {

constexpr int32_t cStartPosWord = VerbWord(ScriptVerb::startPos);
constexpr int32_t cEndPosWord = VerbWord(ScriptVerb::endPos);
// The shortest variant: its length word, `startPos` and `endPos`.
constexpr int32_t cMinVariantLength = 3;

// Lets a null path reach the messages, where a null for %s would be undefined behaviour.
const char* PathText(const char* path) { return path != nullptr ? path : ""; }

// Control does not come back from here, so the callers' checks need no else branch and the code
// after them may take the condition as met.
[[noreturn]] void Corrupt(const char* path, const char* what)
{
    CDxSound::dsprintf("###WARNING: script file \"%s\" is damaged: %s", PathText(path), what);
    RaiseEngineError(eErrDataCorruption, PathText(path));
}

[[noreturn]] void WrongSignature(const char* path)
{
    RaiseEngineError(eErrIncompatibleVersion, PathText(path));
}

bool SignatureAt(std::span<const uint8_t> bytes, size_t at)
{
    // The position is compared with the size first, because the unsigned subtraction after it
    // would wrap for a position past the end.
    return at <= bytes.size() && bytes.size() - at >= cScriptSignatureSize
        && std::memcmp(bytes.data() + at, cScriptSignature, cScriptSignatureSize) == 0;
}

// Every variant of the record lies inside the words, is long enough for its
// `startPos` and `endPos`, and ends with `endPos`. A main file may hold empty
// slots (no variants, not a transition): numbers its text leaves unused.
void CheckVariantBounds(const ScriptActionRecord& record, const std::vector<int32_t>& words, const char* path,
    ScriptFileKind kind)
{
    if (kind == ScriptFileKind::Main && record.variantCount == 0 && record.transitionFlag == 0)
        return;
    if (record.variantCount < 1)
        Corrupt(path, "an action without variants");
    const int64_t wordCount = static_cast<int64_t>(words.size());
    // Variants lie one after another, each opening with its own length, which counts that word
    // too. From offset 10, lengths 5 and 4 cover words 10 to 14 and 15 to 18, so words 14 and 18
    // must be endPos. The position is 64-bit so that a damaged offset or length cannot overflow
    // it.
    int64_t pos = record.wordOffset;
    for (int32_t v = 0; v < record.variantCount; ++v) {
        if (pos < 0 || pos >= wordCount)
            Corrupt(path, "a variant outside the words");
        const int64_t length = words[static_cast<size_t>(pos)];
        if (length < cMinVariantLength || length > wordCount - pos)
            Corrupt(path, "a variant length outside the words");
        if (words[static_cast<size_t>(pos + length - 1)] != cEndPosWord)
            Corrupt(path, "a variant that does not end with endPos");
        pos += length;
    }
}

// The second word of every variant of the first `count` records must be
// `startPos`; the first that is not is reported with its action and variant.
void CheckVariantStarts(const std::vector<ScriptActionRecord>& records, int32_t count,
    const std::vector<int32_t>& words, const char* path)
{
    for (int32_t a = 0; a < count; ++a) {
        const ScriptActionRecord& record = records[static_cast<size_t>(a)];
        // CheckVariantBounds has already passed these records, so the walk indexes the words
        // directly. An empty slot may carry any offset, which is harmless as its loop does not
        // run.
        size_t pos = static_cast<size_t>(record.wordOffset);
        for (int32_t v = 0; v < record.variantCount; ++v) {
            if (words[pos + 1] != cStartPosWord) {
                CDxSound::dsprintf("###WARNING corruption (action = %d script = %d)", a, v);
                RaiseEngineError(eErrDataCorruption, PathText(path));
            }
            pos += static_cast<size_t>(words[pos]);
        }
    }
}

// The bytes of a loaded block, locked while the view lives.
class LockedBytes {
public:
    explicit LockedBytes(XMemory& block) : m_Block(block)
    {
        // A lock that yields no data leaves the span empty; CheckScriptSignature then reports the
        // file as empty, and the destructor skips the unlock.
        const void* data = block.XLock();
        if (data != nullptr)
            m_Bytes = {static_cast<const uint8_t*>(data), static_cast<size_t>(block.GetSize())};
    }
    ~LockedBytes()
    {
        if (m_Bytes.data() != nullptr)
            m_Block.XUnlock();
    }
    LockedBytes(const LockedBytes&) = delete;
    LockedBytes& operator=(const LockedBytes&) = delete;
    std::span<const uint8_t> Get() const { return m_Bytes; }

private:
    // Held by reference, so the block must outlive the view. Users declare the block first, which
    // makes the view unlock it before it is destroyed.
    XMemory& m_Block;
    std::span<const uint8_t> m_Bytes;
};

void ReportUnplacedTransition(int32_t action, const ScriptActionRecord& record)
{
    CDxSound::dsprintf("###WARNING: transition action %d from %d to %d skipped: not a neutral position", action,
        record.startPos, record.endPos);
}

// Reads a whole file through the library list (error 14 when it is
// missing).
ScriptFileImage LoadScriptFile(const char* path, const XLibraryList* list, ScriptFileKind kind)
{
    XMemory block(list);
    block.XLoadFromFile(PathText(path), "rb", 0, true);
    const LockedBytes bytes(block);
    return ReadScriptFile(bytes.Get(), path, kind);
}

} // namespace

// ---- transition matrix ----

void TransitionMatrix::Reset(int32_t n, int32_t m)
{
    // Set before ResizeDownloaded runs, because two of the blocks there are sized from it. A
    // negative count becomes 0.
    m_N = n > 0 ? n : 0;
    m_Block1.assign(static_cast<size_t>(m_N) * static_cast<size_t>(m_N), 0);
    ResizeDownloaded(m);
}

void TransitionMatrix::ResizeDownloaded(int32_t m)
{
    m_M = m > 0 ? m : 0;
    const size_t n = static_cast<size_t>(m_N);
    const size_t dl = static_cast<size_t>(m_M);
    // The three blocks together form one square matrix. With 3 built-in and 2 downloaded positions
    // they hold 9, 3 * 2 = 6 and 2 * 5 = 10 entries, which is 5 * 5 in all. The assign also zeroes
    // them, so transitions from or to downloaded positions are lost on each resize, even to the
    // same size.
    m_Block2.assign(n * dl, 0);
    m_Block3.assign(dl * (n + dl), 0);
}

void TransitionMatrix::ClearBuiltIn() { std::fill(m_Block1.begin(), m_Block1.end(), 0); }

bool TransitionMatrix::IsValidPosition(int32_t pos) const
{
    return (pos >= 0 && pos < m_N) || (pos >= cFirstDownloadedPosition && pos - cFirstDownloadedPosition < m_M);
}

// Returns the number of the block that holds the pair, with the index in it, or 0 when either
// position is invalid; index is then left untouched.
int TransitionMatrix::Locate(int32_t from, int32_t to, size_t& index) const
{
    if (!IsValidPosition(from) || !IsValidPosition(to))
        return 0;
    const size_t n = static_cast<size_t>(m_N);
    const size_t dl = static_cast<size_t>(m_M);
    const bool fromBuiltIn = from < m_N;
    const bool toBuiltIn = to < m_N;
    const size_t a = fromBuiltIn ? static_cast<size_t>(from) : static_cast<size_t>(from - cFirstDownloadedPosition);
    const size_t b = toBuiltIn ? static_cast<size_t>(to) : static_cast<size_t>(to - cFirstDownloadedPosition);
    if (fromBuiltIn && toBuiltIn) {
        index = a * n + b;
        return 1;
    }
    if (fromBuiltIn) {
        index = a * dl + b;
        return 2;
    }
    // A row of the third block has the built-in targets first and the downloaded ones after them.
    // With 3 built-in and 2 downloaded positions, going from downloaded position 1 to downloaded
    // position 0 gives 1 * 5 + 3 + 0 = 8.
    index = a * (n + dl) + (toBuiltIn ? b : n + b);
    return 3;
}

// The pointer leads into a vector, so it must not be kept across Reset or ResizeDownloaded.
int32_t* TransitionMatrix::Entry(int32_t from, int32_t to)
{
    size_t index = 0;
    switch (Locate(from, to, index)) {
    case 1: return &m_Block1[index];
    case 2: return &m_Block2[index];
    case 3: return &m_Block3[index];
    default: return nullptr;
    }
}

int32_t TransitionMatrix::Lookup(int32_t from, int32_t to) const
{
    size_t index = 0;
    switch (Locate(from, to, index)) {
    case 1: return m_Block1[index];
    case 2: return m_Block2[index];
    case 3: return m_Block3[index];
    // An invalid pair reads the same as a pair without a transition: both give 0.
    default: return 0;
    }
}

// ---- reading a file ----

void CheckScriptSignature(std::span<const uint8_t> bytes, const char* path)
{
    if (bytes.empty())
        Corrupt(path, "empty");
    if (bytes.size() < cScriptSignatureSize) {
        // A cut signature that agrees so far is a truncated file.
        if (std::memcmp(bytes.data(), cScriptSignature, bytes.size()) != 0)
            WrongSignature(path);
        Corrupt(path, "shorter than its signature");
    }
    if (!SignatureAt(bytes, 0))
        WrongSignature(path);
}

ScriptFileImage ReadScriptFile(std::span<const uint8_t> bytes, const char* path, ScriptFileKind kind)
{
    CheckScriptSignature(bytes, path);
    plat::ByteReader reader(bytes);
    reader.Skip(cScriptSignatureSize);

    ScriptFileImage image;
    image.header.neutralPosCount = reader.I32();
    image.header.freePos = reader.I32();
    image.header.keepPos = reader.I32();
    image.header.downloadedPosCount = reader.I32();
    const int32_t actionCount = reader.I32();
    if (!reader.Ok())
        Corrupt(path, "the header is cut");
    if (image.header.neutralPosCount < 0 || image.header.neutralPosCount > cMaxNeutralPositions)
        Corrupt(path, "a neutral position count out of range");
    if (image.header.downloadedPosCount < 0 || image.header.downloadedPosCount > cMaxDownloadedPositions)
        Corrupt(path, "a downloaded position count out of range");
    // The records, the word count and the closing signature must all fit.
    if (actionCount < 0
        || static_cast<uint64_t>(actionCount) * cScriptRecordSize + 4 + cScriptSignatureSize > reader.Remaining())
        Corrupt(path, "an action count out of range");

    // Sized only after the count was checked against the bytes left, so a damaged count cannot ask
    // for far more memory than the file could fill.
    image.records.resize(static_cast<size_t>(actionCount));
    for (ScriptActionRecord& record : image.records) {
        // The order and widths of these reads are the file format: five 32-bit and six 16-bit
        // fields, 32 bytes a record, with the word offset last.
        record.actionNumber = reader.I32();
        record.variantCount = reader.I32();
        record.startPos = reader.I32();
        record.endPos = reader.I32();
        record.glueBall = reader.I16();
        record.unused = reader.I16();
        record.transitionFlag = reader.I16();
        record.dialogMode = reader.I16();
        record.dialogElementCount = reader.I16();
        record.wordsSource = reader.I16();
        record.wordOffset = reader.I32();
    }
    const int32_t wordCount = reader.I32();
    if (!reader.Ok() || wordCount < 0
        || static_cast<uint64_t>(wordCount) * 4 + cScriptSignatureSize > reader.Remaining())
        Corrupt(path, "a word count out of range");
    image.words.resize(static_cast<size_t>(wordCount));
    for (int32_t& word : image.words)
        word = reader.I32();
    if (!reader.Ok())
        Corrupt(path, "the words are cut");
    // The closing signature must follow the last word directly. Bytes after it are not looked at.
    if (!SignatureAt(bytes, reader.Position()))
        WrongSignature(path);

    for (const ScriptActionRecord& record : image.records) {
        // The number of such a record is later used as an index whenever it is below the built-in
        // action count, a test that a negative number would pass. Records of a main file are
        // placed by their order instead.
        if (kind == ScriptFileKind::Numbered && record.actionNumber < 0)
            Corrupt(path, "a negative action number");
        CheckVariantBounds(record, image.words, path, kind);
    }
    return image;
}

// ---- loading ----

void ScriptActionTables::LoadScripts(const char* mainPath, const char* secondPath, const unsigned char* data,
    int size, const XLibraryList* list)
{
    // Both files are read and checked whole before anything changes.
    ScriptFileImage main;
    // Stays empty when there is no second file, so the merge below then adds nothing.
    ScriptFileImage second;
    bool haveSecond = false;
    if (data == nullptr && size == 0) {
        XMemory mainBlock(list);
        mainBlock.XLoadFromFile(PathText(mainPath), "rb", 0, true);
        XMemory secondBlock(list);
        if (secondPath != nullptr) {
            // The second file is optional: a failed load is logged and the main file is used
            // alone.
            haveSecond = secondBlock.XLoadFromFile(secondPath, "rb", 0, false) == eErrNone;
            if (!haveSecond)
                CDxSound::dsprintf("#####WARNING:  Child script file \"%s\" didn't load", secondPath);
        }
        const LockedBytes mainBytes(mainBlock);
        const LockedBytes secondBytes(secondBlock);
        // Both signatures are checked before either file is parsed, so a wrong signature in the
        // second file is reported ahead of damage further inside the main one.
        CheckScriptSignature(mainBytes.Get(), mainPath);
        if (haveSecond)
            CheckScriptSignature(secondBytes.Get(), secondPath);
        main = ReadScriptFile(mainBytes.Get(), mainPath, ScriptFileKind::Main);
        if (haveSecond)
            second = ReadScriptFile(secondBytes.Get(), secondPath, ScriptFileKind::Numbered);
    } else {
        if (data == nullptr || size <= 0)
            Corrupt(mainPath, "no bytes");
        main = ReadScriptFile({data, static_cast<size_t>(size)}, mainPath, ScriptFileKind::Main);
    }

    const int64_t a1 = static_cast<int64_t>(main.records.size());
    const int64_t a2 = static_cast<int64_t>(second.records.size());
    // Built-in numbers have to stay below the first downloaded number, since the queries tell the
    // two ranges apart by value alone.
    if (a1 + a2 >= cFirstDownloadedAction)
        Corrupt(mainPath, "more actions than built-in numbers");
    if (main.words.size() + second.words.size() > static_cast<size_t>(INT32_MAX))
        Corrupt(mainPath, "more words than a word offset reaches");

    // Built aside so that an error raised by CheckVariantStarts leaves the tables in use as they
    // were.
    ScriptActionTables fresh;
    // The second file's header replaces the main file's whole.
    fresh.m_Header = haveSecond ? second.header : main.header;
    fresh.m_Actions.resize(static_cast<size_t>(a1 + a2));
    std::copy(main.records.begin(), main.records.end(), fresh.m_Actions.begin());
    fresh.m_ActionCount = static_cast<int32_t>(a1);
    const int32_t mainWordCount = static_cast<int32_t>(main.words.size());
    for (ScriptActionRecord record : second.records) {
        // The second file's words are appended after the main file's, so its offsets move up by
        // that count: offset 20 behind 1000 main words becomes 1020. The limit on the total word
        // count above keeps the sum within 32 bits.
        record.wordOffset += mainWordCount;
        // A number below the main file's count replaces that action; any other record is appended
        // and its own number is dropped. With 100 main actions, number 5 takes slot 5 and number
        // 200 becomes action 100. Replacements leave spare records at the end of the vector, so
        // m_ActionCount, not the vector's size, is the number of actions.
        if (record.actionNumber < a1)
            fresh.m_Actions[static_cast<size_t>(record.actionNumber)] = record;
        else
            fresh.m_Actions[static_cast<size_t>(fresh.m_ActionCount++)] = record;
    }
    fresh.m_Words = std::move(main.words);
    fresh.m_Words.insert(fresh.m_Words.end(), second.words.begin(), second.words.end());
    // Whatever the file held here is overwritten, because GetVariantWords reads 0 as a record
    // whose words are in m_Words.
    for (ScriptActionRecord& record : fresh.m_Actions)
        record.wordsSource = 0;
    CheckVariantStarts(fresh.m_Actions, fresh.m_ActionCount, fresh.m_Words, mainPath);

    // Nothing below can fail: the sprite takes the new scripts. Downloaded
    // actions stay; the downloaded blocks of the matrix are sized from the
    // new header and start empty.
    m_Header = fresh.m_Header;
    m_Actions = std::move(fresh.m_Actions);
    m_ActionCount = fresh.m_ActionCount;
    m_Words = std::move(fresh.m_Words);
    m_Transitions.Reset(m_Header.neutralPosCount, m_Header.downloadedPosCount);
    FillBuiltInTransitions();
    // -1 means that no variant has been recorded for the action yet.
    m_LastVariant.assign(static_cast<size_t>(m_ActionCount), -1);
    // Taken before a downloaded file can replace any of these records, and put back by
    // UnloadDownloadedScripts.
    m_BackupActions = m_Actions;
}

void ScriptActionTables::FillBuiltInTransitions()
{
    m_Transitions.ClearBuiltIn();
    for (int32_t a = 0; a < m_ActionCount; ++a) {
        const ScriptActionRecord& record = m_Actions[static_cast<size_t>(a)];
        // An action that ends where it starts is no transition, even with its flag set.
        if (record.startPos == record.endPos || record.transitionFlag == 0)
            continue;
        // The first action found for a pair keeps it, and later ones are only logged. A downloaded
        // action, by contrast, overwrites the entry.
        int32_t* entry = m_Transitions.Entry(record.startPos, record.endPos);
        if (entry == nullptr)
            ReportUnplacedTransition(a, record);
        else if (*entry == 0)
            *entry = a;
        else
            CDxSound::dsprintf("action %d is the duplicate", a);
    }
}

bool ScriptActionTables::LoadDownloadedScripts(const char* path, bool loadFrames, const XLibraryList* list,
    const ScriptFigureRef& figure)
{
    // The file is read and checked before the present downloaded scripts go.
    ScriptFileImage image = LoadScriptFile(path, list, ScriptFileKind::Numbered);
    CheckVariantStarts(image.records, static_cast<int32_t>(image.records.size()), image.words, path);
    if (image.records.size() >= static_cast<size_t>(cFirstDownloadedAction))
        Corrupt(path, "more actions than downloaded numbers");

    // The frame set is loaded aside as well: a missing or damaged one raises
    // its error while the scripts and frames loaded before are still whole.
    std::unique_ptr<XOrbelData> frames;
    if (loadFrames && figure.figure != nullptr)
        frames.reset(figure.figure->LoadAdditionalFrames(path, list));
    // Has to come before the new frames are handed over, since it also unloads the figure's
    // downloaded frames and would take the new ones with it.
    UnloadDownloadedScripts(figure);
    if (frames != nullptr)
        figure.figure->SetDownloadedFrames(frames.release());

    const int32_t m = image.header.downloadedPosCount;
    // Must precede the loop below: the unload shrank the downloaded blocks to nothing, and Entry
    // would return null for each downloaded position.
    m_Transitions.ResizeDownloaded(m);
    m_Header.downloadedPosCount = m;

    m_DownloadedActions.assign(image.records.size(), ScriptActionRecord{});
    for (ScriptActionRecord record : image.records) {
        // With 120 built-in actions, a record numbered 7 replaces action 7, while one numbered 500
        // gets the next free downloaded number, starting at cFirstDownloadedAction. The number in
        // the file is not kept for lookups in that case.
        const bool replaces = record.actionNumber < m_ActionCount;
        const int32_t number = replaces ? record.actionNumber : cFirstDownloadedAction + m_DownloadedActionCount;
        if (record.startPos != record.endPos && record.transitionFlag != 0) {
            if (int32_t* entry = m_Transitions.Entry(record.startPos, record.endPos))
                *entry = number;
            else
                ReportUnplacedTransition(number, record);
        }
        // Set for replacements as well: such a record sits among the built-in actions but its
        // words stay in m_DownloadedWords, so its offset needs no shift.
        record.wordsSource = 1;
        if (replaces)
            m_Actions[static_cast<size_t>(number)] = record;
        else
            m_DownloadedActions[static_cast<size_t>(m_DownloadedActionCount++)] = record;
    }
    m_DownloadedWords = std::move(image.words);
    // False does not mean a failed load: a file whose records all replace built-in actions also
    // ends with a count of 0.
    return m_DownloadedActionCount > 0;
}

void ScriptActionTables::UnloadDownloadedScripts(const ScriptFigureRef& figure)
{
    m_HasRemoveDownloadActionReqest = false;
    m_DownloadedActionCount = 0;
    m_DownloadedWords.clear();
    m_Transitions.ResizeDownloaded(0);
    m_Header.downloadedPosCount = 0;
    // Without a built-in set there is no backup to restore and no transition to rebuild.
    if (m_ActionCount > 0) {
        m_Actions = m_BackupActions;
        // Downloaded transitions between built-in positions go with them.
        FillBuiltInTransitions();
    }
    m_DownloadedActions.clear();

    if (figure.figure == nullptr)
        return;
    figure.figure->UnloadDownloadedFrames();
    // With the downloaded frames gone, a ball state may name a frame that no longer exists. The
    // current state is put right first because the next one falls back to its frame.
    if (figure.current != nullptr && figure.figure->_GetRealData(figure.current->m_Frame, false) == nullptr)
        figure.current->m_Frame = 0;
    if (figure.next != nullptr && figure.figure->_GetRealData(figure.next->m_Frame, false) == nullptr)
        figure.next->m_Frame = figure.current != nullptr ? figure.current->m_Frame : 0;
}

void ScriptActionTables::RequestUnloadDownloadedScripts()
{
    // Only records the wish; scripts and frames stay in place until UnloadDownloadedScripts runs,
    // which clears this flag again.
    m_HasRemoveDownloadActionReqest = true;
    m_PreviousEndWasSafe = false;
}

// ---- queries ----

bool ScriptActionTables::IsOKAction(int32_t action) const
{
    // An empty slot of the main file is no action.
    return (action >= 0 && action < m_ActionCount && m_Actions[static_cast<size_t>(action)].variantCount > 0)
        || (action >= cFirstDownloadedAction && action - cFirstDownloadedAction < m_DownloadedActionCount);
}

bool ScriptActionTables::IsOKNeutral(int32_t pos) const
{
    return (pos >= 0 && pos < m_Header.neutralPosCount)
        || (pos >= cFirstDownloadedPosition && pos - cFirstDownloadedPosition < m_Header.downloadedPosCount);
}

const ScriptActionRecord* ScriptActionTables::GetActionRecord(int32_t action) const
{
    // This test also makes the comparison below sufficient: an accepted number is either under
    // m_ActionCount or in the downloaded range. The pointer returned is good until the tables are
    // next loaded or unloaded.
    if (!IsOKAction(action))
        return nullptr;
    if (action < m_ActionCount)
        return &m_Actions[static_cast<size_t>(action)];
    return &m_DownloadedActions[static_cast<size_t>(action - cFirstDownloadedAction)];
}

std::span<const int32_t> ScriptActionTables::GetVariantWords(int32_t action, int variant) const
{
    const ScriptActionRecord* record = GetActionRecord(action);
    if (record == nullptr || variant < 0 || variant >= record->variantCount)
        return {};
    const std::vector<int32_t>& words = record->wordsSource == 0 ? m_Words : m_DownloadedWords;
    // Every variant was checked to lie inside its words when it was loaded.
    size_t pos = static_cast<size_t>(record->wordOffset);
    // Variants have no index of their own, so the ones before are skipped by their lengths. From
    // offset 10 with lengths 5 and 4, variant 1 starts at word 15, and the span returned has 4
    // words, its length word and endPos included.
    for (int v = 0; v < variant; ++v)
        pos += static_cast<size_t>(words[pos]);
    return std::span<const int32_t>(words).subspan(pos, static_cast<size_t>(words[pos]));
}

void ScriptActionTables::SetLastScriptIndex(int32_t action, int32_t variant)
{
    // Remembered for built-in numbers alone; a downloaded number is ignored here, and
    // GetLastScriptIndex answers -1 for it.
    if (action >= 0 && action < m_ActionCount && static_cast<size_t>(action) < m_LastVariant.size())
        m_LastVariant[static_cast<size_t>(action)] = variant;
}

int32_t ScriptActionTables::GetLastScriptIndex(int32_t action) const
{
    if (action >= 0 && static_cast<size_t>(action) < m_LastVariant.size())
        return m_LastVariant[static_cast<size_t>(action)];
    return -1;
}
