#pragma once
// The parts a baby's record owns beside its figure and mind. Stand-ins of
// the baby records: the owner's name and the comments are empty until the
// record's files carry them; the older-format transfer data holds the values
// an imported older file hands over until the baby's genome is built. The
// health log is the pets' and babies' shared VeterinaryHistory.

#include <cstdint>

#include "Records/VeterinaryHistory.h"

// The owner's name as the baby book shows it. Stand-in: empty.
class TextInfo {};

// A comment of the baby book. Stand-in: empty.
class CommentInfo {};

// The 14 values an older-format file hands over to the baby's record; the
// baby frees them once its genome is built.
struct FuzloInfoV2TransferData {
    static constexpr int32_t c_NumValues = 14;
    int32_t m_Values[c_NumValues] = {};
};
