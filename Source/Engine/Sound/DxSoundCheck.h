#pragma once
// The engine's error path inside its own sources: a failing device call has
// its result described through CDxSound::ShowDSError, then its text thrown
// as Exceptf with the source file's name and line.

#include "Sound/CDxSound.h"
#include "Sound/Exceptf.h"

#define DX_THROW(...) throw Exceptf(__FILE_NAME__, __LINE__, __VA_ARGS__)

#define DX_CHECK(call, ...)                                                    \
    do {                                                                       \
        const plat::AudioResult dxResult_ = (call);                            \
        if (plat::Failed(dxResult_)) {                                         \
            CDxSound::ShowDSError(dxResult_);                                  \
            DX_THROW(__VA_ARGS__);                                             \
        }                                                                      \
    } while (0)
