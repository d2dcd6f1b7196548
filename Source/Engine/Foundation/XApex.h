#pragma once
// The engine's error convention: the failing code stores an error number and
// up to two text parameters in the global error state (XApex), then throws
// the number as an ErrorType value. The text shown for error N is string
// 5599 + N of the program module; it may hold up to two "%s" placeholders.

#include <cstdint>
#include <source_location>

enum ErrorType : int32_t {
    eErrNone = 0,
    eErrOutOfMemory = 1,
    eErrGDI = 2,
    eErrLockHandle = 3,
    eErrResourceNotFound = 4,
    eErrResourceDidntLoad = 5,
    eErrFileNotFound = 6,
    eErrFileNotFound2 = 7,
    eErrReadingFile = 8,
    eErrDataCorruption = 9,
    eErrIncompatibleVersion = 10,
    eErrUndefined = 11,
    eErrUserInterruption = 12,
    eErrCopyOntoItself = 13,
    eErrAssetNotFound = 14,
    eErrSoundInit = 16,
    eErrMoveToReturned = 17,
    eErrCopyPet = 18,
    eErrNameTagInUse = 19,
    eErrNothingToAdopt = 20,
    eErrNoWebBrowser = 21,
    eErrBrowserResources = 22,
    eErrUrlFileMissing = 23,
    eErrBrowserLaunch = 24,
    eErrDisplayPropertiesOpen = 26,
    eErrWallpaperNot8Bit = 27,
    eErrEmptyName = 28,
    eErrDuplicateName = 29,
    eErrPictureMemory = 30,
    eErrSavingPicture = 31,
    eErrNobodyToPhotograph = 32,
    eErrTooManyPhotos = 33,
    eErrBuildingMenu = 34,
    eErrTooFewColors = 35,
    eErrBadFrame = 36,
    eErrNoPetForPlaypen = 37,
    eErrNoPhotosHere = 38,
    eErrAdoptionKitMissing = 39,
    eErrRunawayFolder = 40,
    eErrWfl3Missing = 41,
    eErrPrx3Missing = 42,
    eErrNoPcmConverter = 44,
    eErrBreedMissingOriginal = 45,
    eErrBreedMissingAdded = 46,
    eErrAdoptedFolderChanged = 47,
    eErrNoPcmConverterDialog = 48,
    eErrCodecCheck = 49,
    eErr8BitSoundCard = 50,
    eErrCantSave = 51,
    eErrConfirmCopy = 52,
    eErrExecutableRenamed = 53,
    eErrCopySucceeded = 55,
    eErrTwoMothers = 58,
    eErrSpaying = 59,
    eErrSpaying2 = 60,
    eErrImportNeedsSex = 61,
    eErrWebFunPack = 62,
    eErrBmpNot8Bit = 63,
    eErrBmpRle = 64,
    eErrBmpInvalid = 65,
    eErrBmpWrongSize = 66,
    eErrWorkAreaSmall = 67,
    eErrImportBreedMissing = 68,
    eErrImportDamaged = 69,
    eErrAncestorBreedMissing = 70,
    eErrAllHidden = 71,
    eErrDisplayChanged = 72,
    eErrReturnWhileOut = 73,
    eErrEmptyBabyName = 74,
    eErrEmptyUserName = 76,
    eErrThreeAdopted = 77,
    eErrOnlyBaby = 78,
    eErrNoSpeechKitRegistry = 79,
    eErrTooManyOut = 80,
    eErrSpeechEngineOff = 81,
    eErrMicrophoneOff = 82,
    eErrNoSpeechKit = 83,
    eErrUnpronounceableName = 84,
    eErrNoFamilyModel = 85,
    eErrDuplicateBabyName = 86,
    eErrDuplicateObjectName = 87,
    eErrNameTooLong = 88,
    eErrWayTooManyOut = 89,
    eErrTooManyToys = 90,
    eErrMicrophoneSetup = 91,
    eErrMicrophoneProblem = 92,
    eErrConfirmCleanUp = 93,
    eErrScreenTooSmall = 94,
    eErrMidiDirectory = 95,
    eErrMidiGeneral = 96,
    eErrConfirmDeletePhoto = 97,
    eErrConfirmDeletePage = 98,
    eErrUserNameTooLong = 99,
    eErrBabyBookFull = 100,
    eErrBabyBookFullMove = 102,
    // A baby book whose folder or file cannot be made, read or written.
    eErrBabyBookUnusable = 105,
    // The player's files that could not be read and were kept aside.
    eErrSettingsReset = 103,
    eErrSavedContentsReset = 104,
    // Something the player made could not be saved; the file on disk stays.
    eErrSaveFailed = 106,
    // A baby file of the current format whose breed is not installed.
    eErrBreedMissing = 107,
    // A baby file whose name its baby could not be saved under.
    eErrBabyFileNameRefused = 108,
    // The naming dialogs' refusals of a name that cannot name a baby's
    // file: a name of dots alone, and one too long or holding a control
    // character.
    eErrDotsOnlyName = 109,
    eErrUnfileableName = 110,
};

// String id of the text of an error: 5599 + code (code 1 is string 5600).
constexpr int ErrorTextStringId(ErrorType code) { return 5599 + static_cast<int>(code); }

// The holder of the error state. It has no instance data: copying or
// assigning an XApex changes nothing.
class XApex {
public:
    static constexpr int cParamStringSize = 1024;

    static ErrorType theirError;
    static ErrorType lastClearedError;
    static char theirErrorParamString1[cParamStringSize];
    static char theirErrorParamString2[cParamStringSize];

    // Marks the current error as dealt with: lastClearedError = theirError,
    // theirError = 0.
    static void ClearError();
};

// Stores the given parameter texts (null leaves a parameter as it is; longer
// texts are cut to 1023 characters), sets the code, sends the debug trace and
// throws the code.
[[noreturn]] void RaiseEngineError(ErrorType code, const char* param1 = nullptr,
    const char* param2 = nullptr,
    std::source_location where = std::source_location::current());

// The same with a number as parameter 1, written with "%ld".
[[noreturn]] void RaiseEngineErrorNumber(ErrorType code, long number,
    std::source_location where = std::source_location::current());
