#pragma once
// A script sprite's loaded scripts: the header values, the built-in,
// downloaded and backup action tables, the word arrays, the transition
// matrix and the last-variant array, with the loading of a main script file
// and its second file, and of downloaded script files from add-ons.
//
// Script files are outside input. A file is read and checked whole before
// anything here changes, so a failed load leaves the earlier scripts (or
// none) as they were. Errors take the engine's error path: 14 for a missing
// main or downloaded file, 10 for a wrong signature line, 9 for anything
// else that is damaged, each with the file's path. The layout is in
// ScriptFileFormat.h.

#include <cstdint>
#include <span>
#include <vector>

#include "Script/ScriptFileFormat.h"

class BallState;
class XLibraryList;
class XOrbelDataBase;

// The transition matrix: the action that leads from one neutral position to
// another, 0 for none. Built-in positions 0..N-1 and downloaded positions
// 20000..20000+M-1 are held in three row-major blocks:
//   block 1  N x N      built-in to built-in      a * N + b
//   block 2  N x M      built-in to downloaded    a * M + (b - 20000)
//   block 3  M x (N+M)  downloaded to any         (a - 20000) * (N + M) + b'
// with b' = b for a built-in b, else N + (b - 20000).
class TransitionMatrix {
public:
    // Block 1 becomes n x n zeros, blocks 2 and 3 are sized for m downloaded
    // positions and zeroed.
    void Reset(int32_t n, int32_t m);
    // Blocks 2 and 3 sized for m downloaded positions and zeroed.
    void ResizeDownloaded(int32_t m);
    // Block 1 zeroed.
    void ClearBuiltIn();

    // The entry of a pair; null unless both are valid positions.
    int32_t* Entry(int32_t from, int32_t to);
    // The action of a pair; 0 (no link) unless both are valid positions.
    int32_t Lookup(int32_t from, int32_t to) const;

    bool IsValidPosition(int32_t pos) const;
    int32_t GetBuiltInCount() const { return m_N; }
    int32_t GetDownloadedCount() const { return m_M; }

    std::vector<int32_t> m_Block1;
    std::vector<int32_t> m_Block2;
    std::vector<int32_t> m_Block3;

private:
    // The block (1 to 3) that holds (from, to), with the entry's index in
    // it; 0 when either position is not valid.
    int Locate(int32_t from, int32_t to, size_t& index) const;

    int32_t m_N = 0;
    int32_t m_M = 0;
};

// A script file read and checked whole (ReadScriptFile).
struct ScriptFileImage {
    ScriptHeaderValues header;
    std::vector<ScriptActionRecord> records;
    std::vector<int32_t> words;
};

// What a file's action numbers mean: a main file's records fill the slots
// in order (their numbers are not read); a second or downloaded file's
// records name the slot they replace, so a negative number is refused.
enum class ScriptFileKind { Main, Numbered };

// Reads a whole script file: the leading signature (error 10), the header,
// records and words, each record's variants inside the words, at least
// three words long and ending with `endPos` (error 9), and the closing
// signature (error 10). Every error carries `path`.
ScriptFileImage ReadScriptFile(std::span<const uint8_t> bytes, const char* path, ScriptFileKind kind);
// The leading signature alone: error 10 with `path` when it is wrong, 9
// when the file is too short to hold it.
void CheckScriptSignature(std::span<const uint8_t> bytes, const char* path);

// The figure whose downloaded frame set goes with downloaded scripts, and
// the sprite's two ball states, which must not be left on frames that
// unloading removes. Any pointer may be null (no figure yet).
struct ScriptFigureRef {
    XOrbelDataBase* figure = nullptr;
    BallState* current = nullptr;
    BallState* next = nullptr;
};

class ScriptActionTables {
public:
    // Loads a main script file and, when `secondPath` is given, the second
    // file that overrides and extends it; or, when data or size is not
    // zero, takes the main file from those bytes (no second file then). The
    // files are opened with XMemory::XLoadFromFile in mode "rb" with the
    // library list, so a module resource of type "scp" can stand for one.
    // A second file that does not load gives a debug warning only.
    void LoadScripts(const char* mainPath, const char* secondPath, const unsigned char* data, int size,
        const XLibraryList* list);

    // Replaces any downloaded scripts by the file's (which must exist);
    // with `loadFrames` the figure also loads the downloaded frame set of
    // that path (its ".bhd" beside it). True when the file added at least
    // one action. A damaged or missing file changes nothing; a frame set
    // that fails to load leaves no downloaded scripts at all.
    bool LoadDownloadedScripts(const char* path, bool loadFrames, const XLibraryList* list,
        const ScriptFigureRef& figure);
    // Drops the downloaded actions, positions, transitions and frames; the
    // built-in records that downloaded ones replaced come back, and so do
    // their transitions.
    void UnloadDownloadedScripts(const ScriptFigureRef& figure);
    // Asks for the unload at the next safe action end.
    void RequestUnloadDownloadedScripts();
    bool HasDownloadedScripts() const { return m_DownloadedActionCount > 0; }
    bool GetHasRemoveDownloadActionReqest() const { return m_HasRemoveDownloadActionReqest; }

    // 0 <= a < action count, or a downloaded action number that exists.
    bool IsOKAction(int32_t action) const;
    // A built-in position 0..N-1 or a downloaded one.
    bool IsOKNeutral(int32_t pos) const;

    // The record of a valid action; null otherwise.
    const ScriptActionRecord* GetActionRecord(int32_t action) const;
    // The words of one variant of an action (length word first, `endPos`
    // last); empty for an invalid action or variant.
    std::span<const int32_t> GetVariantWords(int32_t action, int variant) const;

    // The variant last stored for a built-in action; other actions are
    // ignored (and read as -1).
    void SetLastScriptIndex(int32_t action, int32_t variant);
    int32_t GetLastScriptIndex(int32_t action) const;

    // Header values (0, -12, -11, 0 before any file is loaded).
    ScriptHeaderValues m_Header;

    // Downloaded-script state.
    bool m_PreviousEndWasSafe = true;
    bool m_HasRemoveDownloadActionReqest = false;
    int32_t m_DownloadedActionCount = 0;
    std::vector<int32_t> m_DownloadedWords;

    // Built-in actions: the table holds the records of both files, of which
    // the first m_ActionCount are actions.
    int32_t m_ActionCount = 0;
    std::vector<ScriptActionRecord> m_Actions;
    std::vector<ScriptActionRecord> m_DownloadedActions;
    std::vector<ScriptActionRecord> m_BackupActions;
    std::vector<int32_t> m_Words;
    TransitionMatrix m_Transitions;

    // One entry per built-in action, -1 while no variant was stored.
    std::vector<int32_t> m_LastVariant;

private:
    // Enters every built-in transition action into block 1: the first action
    // that claims a pair keeps it.
    void FillBuiltInTransitions();
};
