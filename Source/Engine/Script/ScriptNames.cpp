/*
 * Defines the constant tables that tie script verbs and enumerated argument values to their source
 * names, plus the lookups over them in both directions. Position is the only link between a name
 * and its number, so each table must keep the order of its enum in the header. The Find functions
 * scan linearly from name to number, while VerbArgCount and ArgumentValueName index the tables
 * directly after a range check. Nothing here changes at run time, so the lookups need no set-up
 * and no order of calls.
 */
#include "Script/ScriptNames.h"

// The row index is the verb number, so a row inserted or moved without the same change to
// ScriptVerb shifts every later verb. Too many rows fail to compile, but a missing one does not:
// the last row would be zero-filled, with no arguments and an empty name.
const VerbInfo theVerbInfo[cVerbCount] = {
    {0, "", "startPos"},
    {0, "", "actionDone0"},
    {1, "a", "actionStart1"},
    {0, "", "alignScripts0"},
    {3, "b##", "alignBallToPtSetup3"},
    {0, "", "alignBallToPtGo0"},
    {0, "", "alignBallToPtStop0"},
    {2, "f#", "alignFudgeBallToPtSetup2"},
    {3, "ss#", "blendToFrame3"},
    {1, "c", "cueCode1"},
    {1, "#", "debugCode1"},
    {1, "f", "disableFudgeAim1"},
    {0, "", "disableSwing0"},
    {0, "", "doneTalking0"},
    {1, "#", "doneTalking1"},
    {1, "f", "enableFudgeAim1"},
    {1, "o", "enableSwing1"},
    {0, "", "endBlock0"},
    {0, "", "endBlockAlign0"},
    {0, "", "glueScripts0"},
    {1, "b", "glueScriptsBall1"},
    {0, "", "interruptionsDisable0"},
    {0, "", "interruptionsEnable0"},
    {2, "##", "lookAtLocation2"},
    {2, "##", "lookAtLocationEyes2"},
    {0, "", "lookAtRandomPt0"},
    {0, "", "lookAtRandomPtEyes0"},
    {1, "o", "lookAtSprite1"},
    {1, "o", "lookAtSpriteEyes1"},
    {0, "", "lookAtUser0"},
    {0, "", "lookAtUserEarCock0"},
    {0, "", "lookForward0"},
    {0, "", "lookForwardEyes0"},
    {0, "", "null0"},
    {1, "#", "null1"},
    {2, "##", "null2"},
    {3, "###", "null3"},
    {4, "####", "null4"},
    {5, "#####", "null5"},
    {6, "######", "null6"},
    {2, "a#", "playAction2"},
    {2, "a#", "playVocalAction2"},
    {2, "a#", "playActionRecall2"},
    {2, "a#", "playActionStore2"},
    {3, "a##", "playLayeredAction3"},
    {3, "a##", "playLayeredVocalAction3"},
    {4, "a##s", "playLayeredAction4"},
    {5, "laa##", "playLayeredActionCallback5"},
    {6, "laa###", "playLayeredActionCallback6"},
    {1, "a", "playTransitionToAction1"},
    {2, "##", "rand2"},
    {1, "f", "resetFudger1"},
    {1, "f", "resumeFudging1"},
    {1, "#", "resumeLayerRotation1"},
    {2, "ss", "sequence2"},
    {1, "s", "sequenceToEnd1"},
    {1, "s", "sequenceToStart1"},
    {3, "ssb", "setBlendOffset3"},
    {5, "f#####", "setFudgeAimDefaults5"},
    {2, "f#", "setFudgerDrift2"},
    {2, "f#", "setFudgerRate2"},
    {2, "f#", "setFudgerTarget2"},
    {2, "f#", "setFudgerNow2"},
    {1, "#", "setHeadTrackAcuteness1"},
    {1, "#", "setHeadTrackMode1"},
    {2, "s#", "setLayeredBaseFrame2"},
    {1, "#", "setMotionScale1"},
    {2, "s#", "setMotionScale2"},
    {1, "#", "setReverseHeadTrack1"},
    {1, "b", "setRotationPivotBall1"},
    {0, "", "soundEmptyQueue0"},
    {1, "#", "soundLoop1"},
    {1, "#", "soundSetPan1"},
    {1, "d", "soundPlay1"},
    {2, "dd", "soundPlay2"},
    {3, "ddd", "soundPlay3"},
    {4, "dddd", "soundPlay4"},
    {5, "ddddd", "soundPlay5"},
    {1, "d", "soundQueue1"},
    {2, "dd", "soundQueue2"},
    {3, "ddd", "soundQueue3"},
    {4, "dddd", "soundQueue4"},
    {5, "ddddd", "soundQueue5"},
    {1, "#", "soundSetDefltVocPitch1"},
    {1, "#", "soundSetPitch1"},
    {1, "#", "soundSetVolume1"},
    {0, "", "soundStop0"},
    {0, "", "startListening0"},
    {1, "#", "startBlockLoop1"},
    {2, "l#", "startBlockCallback2"},
    {1, "#", "startBlockChance1"},
    {0, "", "startBlockDialogSynch0"},
    {0, "", "startBlockElse0"},
    {0, "", "startBlockListen0"},
    {1, "f", "stopFudging1"},
    {1, "f", "suspendFudging1"},
    {1, "#", "suspendLayerRotation1"},
    {1, "#", "tailSetNeutral1"},
    {1, "s", "tailSetRestoreNeutral1"},
    {1, "#", "tailSetWag1"},
    {4, "o###", "targetSprite4"},
    {0, "", "throwMe0"},
    {0, "", "endPos"},
};

// Three value ranges share this array: cue codes at 0 to 27, sprite tokens at 28 to 34 and
// callback types at 35 to 37. A new name must go into its own part and raise that part's count,
// since the later bases are derived from the counts. An entry left out would leave a null pointer
// at the end, which the name comparison must not meet.
const char* const theCueName[cCueNameTableSize] = {
    // cue codes
    "introDone", "introNotDone", "grabObject", "releaseObject", "lookAtInterest",
    "lookAtInteractor", "useObject", "reachObject", "trip", "snoreActive", "snoreIn",
    "snoreOut", "snoreDream", "stepHandL", "stepHandR", "stepFootL", "stepFootR",
    "stompHandL", "stompHandR", "stompFootL", "stompFootR", "land", "scuffle",
    "eyesNormal", "diaperSound", "sayUserName", "sayAccident", "sayDirtyDiaper",
    // sprite tokens
    "NONE", "cursor", "shelf", "otherPet", "focusSprite1", "focusSprite2", "focusSprite3",
    // callback types
    "percentChance", "ifSoundAdult", "isAdoptionKit",
};

// Indexed by FudgerType, with the groups following directly after the single fudgers: "morph" is
// 67 and "bothEyelidHeights" is 68.
const char* const theFudgeName[cFudgerTypeCount] = {
    "rotation", "roll", "tilt", "headRotation", "headTilt", "headCock", "armLRotation",
    "armLTilt", "armLCock", "armRRotation", "armRTilt", "armRCock", "torsoRotation",
    "torsoTilt", "torsoCock", "rEyelidHeight", "lEyelidHeight", "rEyelidTilt",
    "lEyelidTilt", "eyeTargetX", "eyeTargetY", "XTrans", "YTrans", "scaleX", "scaleY",
    "scaleZ", "ballScale", "masterScale", "rEyeSizeXXX", "lEyeSizeXXX", "rArmSizeXXX",
    "lArmSizeXXX", "rLegSizeXXX", "lLegSizeXXX", "rHandSizeXXX", "lHandSizeXXX",
    "rFootSizeXXX", "lFootSizeXXX", "headSizeXXX", "bodyExtend", "frontLegExtend",
    "hindLegExtend", "faceExtend", "headEnlarge", "headEnlargeBalance", "earExtend",
    "footEnlarge", "footEnlargeBalance", "preRotation", "preRoll", "preTilt", "addOrbel0",
    "addOrbelFlower1", "addOrbelHeart2", "addOrbelQuestion3", "addOrbelExclamation4",
    "addOrbelLightBulbOff5", "addOrbelStickMan6", "addOrbelCrossbones7",
    "addOrbelLightning8", "addOrbelBrokenHeart9", "addOrbelSnowOne10",
    "addOrbelSnowTwo11", "addOrbelSnowThree12", "addOrbelLightBulbOn13",
    "addOrbelTears14", "addOrbelOddLove15", "morph",
    // groups
    "bothEyelidHeights", "bothEyelidTilts", "bothEyeSizes", "bothArmSizes",
    "bothLegSizes", "rightLimbSizes", "leftLimbSizes", "allLimbSizes", "bothHandSizes",
    "bothFeetSizes", "rightDigitSizes", "leftDigitSizes", "allDigitSizes", "allFudgers",
};

namespace {

// Returns an index relative to the pointer passed in, so a caller that passes the start of a part
// gets the enum value without subtracting a base. The comparison covers the text at its full
// length, so a prefix does not match.
int FindIn(const char* const* names, int count, std::string_view name)
{
    for (int i = 0; i < count; ++i)
        if (name == names[i])
            return i;
    return -1;
}

} // namespace

// The result counts elements, not words: a `rand2` element with its two bounds takes three words
// but fills one argument. For example, word 0x40000008 is verb 8, blendToFrame3, and gives 3.
int VerbArgCount(int32_t word)
{
    const int verb = VerbIndexOfWord(word);
    // A 0 does not tell a frame number from a verb without arguments such as `endBlock0`; a caller
    // that needs the difference has to test the word itself.
    return verb >= 0 ? theVerbInfo[verb].argCount : 0;
}

// Gives the verb number, not the script word: "rand2" yields 50, and VerbWord turns that into
// 0x40000032. The digit is part of the name, so "soundPlay" alone yields -1.
int FindVerbByName(std::string_view name)
{
    for (int i = 0; i < cVerbCount; ++i)
        if (name == theVerbInfo[i].name)
            return i;
    return -1;
}

// The search stops at the end of the cue part, so a sprite token such as "cursor" gives -1 here.
int FindCueByName(std::string_view name) { return FindIn(theCueName, cCueNameCount, name); }

int FindSpriteTokenByName(std::string_view name)
{
    // "otherPet" sits at table index 31, but the scan starts at 28 and so returns 3, its enum
    // value.
    return FindIn(theCueName + cSpriteTokenNameBase, cSpriteTokenNameCount, name);
}

int FindCallbackByName(std::string_view name)
{
    // Likewise "isAdoptionKit" at table index 37 comes back as 2, counted from base 35.
    return FindIn(theCueName + cCallbackNameBase, cCallbackNameCount, name);
}

// Group names are found too, so a result can be 68 or more and must not be used unchecked as an
// index into the single fudgers.
int FindFudgerByName(std::string_view name) { return FindIn(theFudgeName, cFudgerTypeCount, name); }

// The reverse of the Find functions for the letters c, o, l and f. The pointer refers to a string
// literal, so it stays valid and is not to be freed.
const char* ArgumentValueName(char letter, int32_t value)
{
    const auto pick = [value](const char* const* names, int count) -> const char* {
        // Both bounds matter in the shared table: without the upper one, sprite token 7 would read
        // "percentChance" from the callback part. The check also turns sprite identifiers from 100
        // up, and a `rand2` word standing in place of a value, into null.
        return value >= 0 && value < count ? names[value] : nullptr;
    };
    switch (letter) {
    case 'c':
        return pick(theCueName, cCueNameCount);
    case 'o':
        return pick(theCueName + cSpriteTokenNameBase, cSpriteTokenNameCount);
    case 'l':
        return pick(theCueName + cCallbackNameBase, cCallbackNameCount);
    case 'f':
        return pick(theFudgeName, cFudgerTypeCount);
    // Numbers, actions, balls, sound indices and frame numbers have no name table and end up here,
    // as does an unknown letter.
    default:
        return nullptr;
    }
}
