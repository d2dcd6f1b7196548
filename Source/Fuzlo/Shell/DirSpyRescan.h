#pragma once
// The rescans behind the folder watchers' reports, as plain functions of a
// folder so they run without a watcher: the catalogue rescan of an add-on
// folder and the rescan of the adopted-babies folder. Main thread only.

#include <cstdint>

#include "Foundation/DownloadInfo.h"

// The scan mark of the catalogue rescan: bit 8 of a record's flags.
constexpr uint32_t cLoadInfoFlag_ScanMark = 0x100;

// What one catalogue rescan works on: the catalogue, the modules' pattern,
// the kind passed to the loader and which unmarked records it may remove.
struct CatalogueRescan {
    DownloadInfo& catalogue;
    const char* pattern;
    ELoadType type;
    bool (*removable)(const LoadInfo& info);
};

// The four rescans of the watched add-on folders.
CatalogueRescan ToyRescan();
CatalogueRescan ClothesRescan();
CatalogueRescan ZedUzozadRescan();
CatalogueRescan AreaRescan();

// Brings the catalogue in line with the folder (relative to the program
// folder): the records of modules still there stay, a module not yet
// catalogued is loaded (skipped with the loader's warning when it fails its
// checks), and the removable records of modules gone are removed. The
// storage is shrunk to the count and every catalogue sorted.
void RescanCatalogue(const char* folder, const CatalogueRescan& rescan);

// Takes the adopted-babies folder's changes into the adopted tables: older
// files that fail their check are moved away, a copied baby file becomes a
// further baby, a new one is added, and when the set changed every baby is
// saved (so a deleted file is written again) with the changed-babies warning
// unless `skipWarning`. True when the set changed.
bool RescanAdoptedBabies(const char* folder, bool skipWarning);
