#pragma once
// The compiled animation script file (".scp"), read by ScriptActionTables
// (ScriptFile.cpp) and written by the script assembler (tools/scpasm).
//
// All integers are little-endian and signed. Nothing is padded, so the
// fields after the signature line are not aligned.
//
//   offset          size    field
//   0               62      signature line: cScriptSignature and its zero
//   62              4       neutral position count N (positions 0..N-1)
//   66              4       free position (reached and left without any
//                           transition; the sprite starts in it)
//   70              4       keep position (an action ending in it leaves the
//                           neutral position as it was)
//   74              4       downloaded position count M (20000..20000+M-1)
//   78              4       action count A
//   82              32 * A  action records (below)
//   82 + 32A        4       word count W
//   86 + 32A        4 * W   script words
//   86 + 32A + 4W   62      the signature line again
//
// Bytes after the closing signature are not read.
//
// Action record, 32 bytes:
//   0   int32  action number: read only in second and downloaded files, where
//              it names the built-in slot the record replaces (a number at or
//              above the built-in count appends); a main file's records take
//              slots 0..A-1 in file order
//   4   int32  variant count: 1 or more; 0 marks an empty slot of a main
//              file (a number its text leaves unused: no words, transition
//              flag 0), which is no action
//   8   int32  start position
//   12  int32  end position (may be the keep position)
//   16  int16  glue ball; cNeutralPoseGlueBall marks a neutral pose
//   18  int16  not read
//   20  int16  transition flag: non-zero makes the action the transition
//              from its start to its end position
//   22  int16  dialog mode 0..3
//   24  int16  dialog element count
//   26  int16  words source: set on loading (0 own words, 1 downloaded words)
//   28  int32  word offset of the first variant in the file's words
//
// Words of an action: its variants follow one another from the word offset.
// A variant is its length in words (the length word included), the word of
// `startPos`, its frame numbers and verbs, and the word of `endPos` as its
// last word; the next variant starts `length` words after the length word.

#include <cstddef>
#include <cstdint>

// The signature line: 61 characters, stored with a closing zero.
inline constexpr char cScriptSignature[] = "Cubbit animation script file - format 1 - little-endian words";
constexpr size_t cScriptSignatureSize = 62;
static_assert(sizeof(cScriptSignature) == cScriptSignatureSize);

constexpr size_t cScriptHeaderOffset = cScriptSignatureSize;
constexpr size_t cScriptHeaderSize = 16;
constexpr size_t cScriptActionCountOffset = cScriptHeaderOffset + cScriptHeaderSize; // 78
constexpr size_t cScriptRecordsOffset = cScriptActionCountOffset + 4;               // 82
constexpr size_t cScriptRecordSize = 32;
// The smallest file: no records, no words.
constexpr size_t cScriptMinFileSize = cScriptRecordsOffset + 4 + cScriptSignatureSize;

// Neutral positions of downloaded scripts start here; downloaded actions are
// numbered from cFirstDownloadedAction.
constexpr int32_t cFirstDownloadedPosition = 20000;
constexpr int32_t cFirstDownloadedAction = 100000;
// Position counts above these are refused: the transition matrix holds
// N * N + N * M + M * (N + M) entries.
constexpr int32_t cMaxNeutralPositions = 1024;
constexpr int32_t cMaxDownloadedPositions = 1024;
// The glue ball value that marks an action as a neutral pose.
constexpr int16_t cNeutralPoseGlueBall = -2;
// Header defaults before any file is loaded.
constexpr int32_t cDefaultFreePosition = -12;
constexpr int32_t cDefaultKeepPosition = -11;

// The four header values, in file order.
struct ScriptHeaderValues {
    int32_t neutralPosCount = 0;
    int32_t freePos = cDefaultFreePosition;
    int32_t keepPos = cDefaultKeepPosition;
    int32_t downloadedPosCount = 0;

    bool operator==(const ScriptHeaderValues&) const = default;
};

// One action record as held in memory (the fields of the file record).
struct ScriptActionRecord {
    int32_t actionNumber = 0;
    int32_t variantCount = 0;
    int32_t startPos = 0;
    int32_t endPos = 0;
    int16_t glueBall = 0;
    int16_t unused = 0;
    int16_t transitionFlag = 0;
    int16_t dialogMode = 0;
    int16_t dialogElementCount = 0;
    int16_t wordsSource = 0;
    int32_t wordOffset = 0;

    bool operator==(const ScriptActionRecord&) const = default;
};
static_assert(sizeof(ScriptActionRecord) == cScriptRecordSize);
