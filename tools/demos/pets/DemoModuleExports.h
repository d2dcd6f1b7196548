#pragma once
// What both of the pet demo's plug-ins export beside their factory: their
// version and their catalogue entries, read from their own item table.

#include "Foundation/DownloadInfo.h"
#include "Foundation/LoadInfo.h"
#include "Foundation/XDownload.h"
#include "Foundation/XLibraryList.h"

#define DEMO_MODULE_EXPORT extern "C" __attribute__((visibility("default")))

#define DEMO_MODULE_CATALOGUE_EXPORTS                                                                      \
    DEMO_MODULE_EXPORT int GetDLLVersion() { return 1; }                                                   \
    DEMO_MODULE_EXPORT bool GetLoadInfo(DownloadInfo& catalogue, ELoadType type, const char* dllName,     \
                                        XLibraryList* list)                                                \
    {                                                                                                      \
        const bool added = XDownload::GetDefaultLoadInfoFromDLL(catalogue, type, dllName, list);           \
        delete list;                                                                                       \
        return added;                                                                                      \
    }
