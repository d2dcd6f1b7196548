#pragma once
// The vocabulary of the animation scripts: the verb table that gives every
// verb its argument count, and the names of the enumerated argument values
// (cue codes, sprite tokens, callback types, fudger types) as script sources
// write them. The engine reads only the argument counts; the names serve the
// script assembler, which shares this one copy with the engine.
//
// A script word below cVerbWordBase is a frame number; cVerbWordBase + n is
// verb n of theVerbInfo, followed by exactly theVerbInfo[n].argCount
// argument elements. The word of `rand2` followed by a low and a high bound
// is a random element, read as one value wherever a value goes.

#include <cstdint>
#include <string_view>

// ---- verbs ----

// The verb numbers, in table order. The trailing digit of every name but
// `startPos` and `endPos` is the verb's argument count.
enum class ScriptVerb : int32_t {
    startPos = 0,
    actionDone0 = 1,
    actionStart1 = 2,
    alignScripts0 = 3,
    alignBallToPtSetup3 = 4,
    alignBallToPtGo0 = 5,
    alignBallToPtStop0 = 6,
    alignFudgeBallToPtSetup2 = 7,
    blendToFrame3 = 8,
    cueCode1 = 9,
    debugCode1 = 10,
    disableFudgeAim1 = 11,
    disableSwing0 = 12,
    doneTalking0 = 13,
    doneTalking1 = 14,
    enableFudgeAim1 = 15,
    enableSwing1 = 16,
    endBlock0 = 17,
    endBlockAlign0 = 18,
    glueScripts0 = 19,
    glueScriptsBall1 = 20,
    interruptionsDisable0 = 21,
    interruptionsEnable0 = 22,
    lookAtLocation2 = 23,
    lookAtLocationEyes2 = 24,
    lookAtRandomPt0 = 25,
    lookAtRandomPtEyes0 = 26,
    lookAtSprite1 = 27,
    lookAtSpriteEyes1 = 28,
    lookAtUser0 = 29,
    lookAtUserEarCock0 = 30,
    lookForward0 = 31,
    lookForwardEyes0 = 32,
    null0 = 33,
    null1 = 34,
    null2 = 35,
    null3 = 36,
    null4 = 37,
    null5 = 38,
    null6 = 39,
    playAction2 = 40,
    playVocalAction2 = 41,
    playActionRecall2 = 42,
    playActionStore2 = 43,
    playLayeredAction3 = 44,
    playLayeredVocalAction3 = 45,
    playLayeredAction4 = 46,
    playLayeredActionCallback5 = 47,
    playLayeredActionCallback6 = 48,
    playTransitionToAction1 = 49,
    rand2 = 50,
    resetFudger1 = 51,
    resumeFudging1 = 52,
    resumeLayerRotation1 = 53,
    sequence2 = 54,
    sequenceToEnd1 = 55,
    sequenceToStart1 = 56,
    setBlendOffset3 = 57,
    setFudgeAimDefaults5 = 58,
    setFudgerDrift2 = 59,
    setFudgerRate2 = 60,
    setFudgerTarget2 = 61,
    setFudgerNow2 = 62,
    setHeadTrackAcuteness1 = 63,
    setHeadTrackMode1 = 64,
    setLayeredBaseFrame2 = 65,
    setMotionScale1 = 66,
    setMotionScale2 = 67,
    setReverseHeadTrack1 = 68,
    setRotationPivotBall1 = 69,
    soundEmptyQueue0 = 70,
    soundLoop1 = 71,
    soundSetPan1 = 72,
    soundPlay1 = 73,
    soundPlay2 = 74,
    soundPlay3 = 75,
    soundPlay4 = 76,
    soundPlay5 = 77,
    soundQueue1 = 78,
    soundQueue2 = 79,
    soundQueue3 = 80,
    soundQueue4 = 81,
    soundQueue5 = 82,
    soundSetDefltVocPitch1 = 83,
    soundSetPitch1 = 84,
    soundSetVolume1 = 85,
    soundStop0 = 86,
    startListening0 = 87,
    startBlockLoop1 = 88,
    startBlockCallback2 = 89,
    startBlockChance1 = 90,
    startBlockDialogSynch0 = 91,
    startBlockElse0 = 92,
    startBlockListen0 = 93,
    stopFudging1 = 94,
    suspendFudging1 = 95,
    suspendLayerRotation1 = 96,
    tailSetNeutral1 = 97,
    tailSetRestoreNeutral1 = 98,
    tailSetWag1 = 99,
    targetSprite4 = 100,
    throwMe0 = 101,
    endPos = 102,
};

struct VerbInfo {
    // Argument elements that follow the verb word. This count governs every
    // skip over a verb, also where the letters say otherwise.
    int32_t argCount;
    // One letter per argument, NUL-padded: '#' number, 'a' action, 'b' ball,
    // 'c' cue code, 'd' sound index, 'f' fudger type, 'o' sprite token,
    // 's' frame number, 'l' callback type.
    char argLetters[10];
    // The verb's name in script sources, NUL-padded.
    char name[34];
};

constexpr int32_t cVerbWordBase = 0x40000000;
constexpr int cVerbCount = 103;

extern const VerbInfo theVerbInfo[cVerbCount];

// The script word of a verb.
constexpr int32_t VerbWord(ScriptVerb verb) { return cVerbWordBase + static_cast<int32_t>(verb); }
// Whether a word is a verb word (frame words lie below the base).
constexpr bool IsVerbWord(int32_t word) { return word >= cVerbWordBase; }
// The verb number of a word, or -1 when it names no verb of the table.
constexpr int VerbIndexOfWord(int32_t word)
{
    return word >= cVerbWordBase && word - cVerbWordBase < cVerbCount ? word - cVerbWordBase : -1;
}
// The argument count of a verb word; 0 for a word that is no verb.
int VerbArgCount(int32_t word);

// ---- enumerated argument values ----

// Cue codes (argument letter 'c'): bit numbers of a sprite's cue bits.
enum CueType : int32_t {
    introDone = 0,
    introNotDone = 1,
    grabObject = 2,
    releaseObject = 3,
    lookAtInterest = 4,
    lookAtInteractor = 5,
    useObject = 6,
    reachObject = 7,
    trip = 8,
    snoreActive = 9,
    snoreIn = 10,
    snoreOut = 11,
    snoreDream = 12,
    stepHandL = 13,
    stepHandR = 14,
    stepFootL = 15,
    stepFootR = 16,
    stompHandL = 17,
    stompHandR = 18,
    stompFootL = 19,
    stompFootR = 20,
    land = 21,
    scuffle = 22,
    eyesNormal = 23,
    diaperSound = 24,
    sayUserName = 25,
    sayAccident = 26,
    sayDirtyDiaper = 27,
};
constexpr int cCueNameCount = 28;

// Sprite tokens (argument letter 'o'); values from 100 up are session
// identifiers of sprites.
enum EScriptSpriteToken : int32_t {
    NONE = 0,
    cursor = 1,
    shelf = 2,
    otherPet = 3,
    focusSprite1 = 4,
    focusSprite2 = 5,
    focusSprite3 = 6,
};
constexpr int cSpriteTokenNameCount = 7;

// Callback types (argument letter 'l').
enum CallbackType : int32_t {
    percentChance = 0,
    ifSoundAdult = 1,
    isAdoptionKit = 2,
};
constexpr int cCallbackNameCount = 3;

// Fudger types (argument letter 'f'): the 68 fudgers of a script sprite,
// then the groups that name sets of them.
enum FudgerType : int32_t {
    rotation = 0,
    roll = 1,
    tilt = 2,
    headRotation = 3,
    headTilt = 4,
    headCock = 5,
    armLRotation = 6,
    armLTilt = 7,
    armLCock = 8,
    armRRotation = 9,
    armRTilt = 10,
    armRCock = 11,
    torsoRotation = 12,
    torsoTilt = 13,
    torsoCock = 14,
    rEyelidHeight = 15,
    lEyelidHeight = 16,
    rEyelidTilt = 17,
    lEyelidTilt = 18,
    eyeTargetX = 19,
    eyeTargetY = 20,
    XTrans = 21,
    YTrans = 22,
    scaleX = 23,
    scaleY = 24,
    scaleZ = 25,
    ballScale = 26,
    masterScale = 27,
    rEyeSizeXXX = 28,
    lEyeSizeXXX = 29,
    rArmSizeXXX = 30,
    lArmSizeXXX = 31,
    rLegSizeXXX = 32,
    lLegSizeXXX = 33,
    rHandSizeXXX = 34,
    lHandSizeXXX = 35,
    rFootSizeXXX = 36,
    lFootSizeXXX = 37,
    headSizeXXX = 38,
    bodyExtend = 39,
    frontLegExtend = 40,
    hindLegExtend = 41,
    faceExtend = 42,
    headEnlarge = 43,
    headEnlargeBalance = 44,
    earExtend = 45,
    footEnlarge = 46,
    footEnlargeBalance = 47,
    preRotation = 48,
    preRoll = 49,
    preTilt = 50,
    addOrbel0 = 51,
    addOrbelFlower1 = 52,
    addOrbelHeart2 = 53,
    addOrbelQuestion3 = 54,
    addOrbelExclamation4 = 55,
    addOrbelLightBulbOff5 = 56,
    addOrbelStickMan6 = 57,
    addOrbelCrossbones7 = 58,
    addOrbelLightning8 = 59,
    addOrbelBrokenHeart9 = 60,
    addOrbelSnowOne10 = 61,
    addOrbelSnowTwo11 = 62,
    addOrbelSnowThree12 = 63,
    addOrbelLightBulbOn13 = 64,
    addOrbelTears14 = 65,
    addOrbelOddLove15 = 66,
    morph = 67,
    bothEyelidHeights = 68,
    bothEyelidTilts = 69,
    bothEyeSizes = 70,
    bothArmSizes = 71,
    bothLegSizes = 72,
    rightLimbSizes = 73,
    leftLimbSizes = 74,
    allLimbSizes = 75,
    bothHandSizes = 76,
    bothFeetSizes = 77,
    rightDigitSizes = 78,
    leftDigitSizes = 79,
    allDigitSizes = 80,
    allFudgers = 81,
};
constexpr int cFudgerCount = 68;
constexpr int cFudgerTypeCount = 82;

// How ResetStack returns a sprite to a neutral position.
enum ResetType : int32_t {
    eResetFinishAction = 0, // let the current action finish, then go neutral
    eResetInterruptible = 1, // interrupt when the action allows it, else as 0
    eResetInterruptNow = 2, // interrupt at once
};

// Stack sizes, stack-list length and layered tracks of a script sprite.
enum ScriptSpriteInitMode : int32_t {
    eInitModeFull = 0, // babies, the bunny: 5000 words, 6 stacks, 5 tracks
    eInitModeSmall = 1, // mice: 5000 words, 2 stacks, 2 tracks
    eInitModeToy = 2, // dolls and three-dimensional toys: 1000 words, 1 stack
};

// The name tables, stored one behind the other: theCueName holds the cue
// codes, then the sprite tokens, then the callback types; theFudgeName the
// fudger types. The index in a part is the value it names.
constexpr int cCueNameTableSize = cCueNameCount + cSpriteTokenNameCount + cCallbackNameCount;
constexpr int cSpriteTokenNameBase = cCueNameCount;
constexpr int cCallbackNameBase = cCueNameCount + cSpriteTokenNameCount;
extern const char* const theCueName[cCueNameTableSize];
extern const char* const theFudgeName[cFudgerTypeCount];

// ---- lookups by name (exact, case-sensitive as the sources write them) ----
// Each gives the value, or -1 for a name the table does not hold.
int FindVerbByName(std::string_view name);
int FindCueByName(std::string_view name);
int FindSpriteTokenByName(std::string_view name);
int FindCallbackByName(std::string_view name);
int FindFudgerByName(std::string_view name);

// The name of a value of an argument kind (by its letter), or null when the
// kind has no names or the value is outside the table.
const char* ArgumentValueName(char letter, int32_t value);

