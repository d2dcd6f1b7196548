#pragma once
// The values an older-format file hands over to the baby's record: they stay
// with the record until the baby's genome is built.

#include <cstdint>

// The 14 values an older-format file hands over to the baby's record; the
// baby frees them once its genome is built.
struct FuzloInfoV2TransferData {
    static constexpr int32_t c_NumValues = 14;
    int32_t m_Values[c_NumValues] = {};
};
