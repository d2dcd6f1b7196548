#pragma once
// The small value types that interactive objects, hosts and match predicates
// share: adjective indices, open modes, depth-fix relations, query flags and
// the kinds that the object hooks pass around.

#include <cstdint>

#include "Heredity/ChromosomeNames.h"
#include "Objects/WordConceptList.h"

// The adjectives (EAdj, 0 to 38, -1 not set) and their names
// (ToyTraitStrings) are shared with the heredity code.
constexpr int cNumAdj = eNumAdj;

// What Type (adjective 0) an object is initialised with.
using EType = int32_t;
// The Type of props: furniture and other room pieces the player can click.
constexpr EType cPropType = 4;
// The volume the room furniture plays its sounds at.
constexpr int cFurnitureSoundVolume = 100;

// How far a host lets the world into its contents.
enum EOpen : int32_t {
    eOpen_Closed = 0, // no clicks, no updates; always-run work still runs
    eOpen_Front = 1,  // only the front-most object is clicked or seen
    eOpen_Clicks = 2, // every object is clicked, none updated
    eOpen_Full = 3,   // clicks and updates reach every object
};

// The depth relation an object keeps to a partner in the same host.
enum EZFix : int32_t {
    eZFix_None = -1,
    eZFix_Behind = 0,           // somewhere behind the partner
    eZFix_DirectlyBehind = 1,   // right behind it
    eZFix_DirectlyInFront = 2,  // right in front of it
    eZFix_InFront = 3,          // somewhere in front of it
};

// Flags of the host queries.
constexpr int cHostKeepSlots = 0x1; // a deep host reports every slot, null when empty
constexpr int cHostRecurse = 0x2;   // nested hosts follow their container
constexpr int cHostReachable = 0x4; // what the open modes let through
constexpr int cHostOpenOnly = 0x8;  // only into fully open hosts
constexpr int cHostClearList = 0x10; // the output list is emptied first

// Depth bias added to an object's sort key.
using EAddY = int32_t;

// Bits of the catalogue record's flags word that objects use.
enum ELoadFlag : uint32_t {
    eLoadFlag_DontSave = 0x200, // the object must not be saved with its host
};

// Physics state of an object: 0 airborne, 1 on the floor, 2 on a ledge, 3
// levitating over objects in front.
enum PhysicsMode : int32_t {
    ePhysicsMode_Airborne = 0,
    ePhysicsMode_Floor = 1,
    ePhysicsMode_Ledge = 2,
    ePhysicsMode_Levitate = 3,
};

// The kind of item an object lives inside or around (adjective Voda values).
using EVoda = int32_t;
// The order in which a tidy-up collects objects.
using ECleanUpOrder = int32_t;
// What a container answers when an object is dropped on it.
using EDrop = int32_t;
// The foley sound kinds and materials.
using EFoleySound = int32_t;
// Foley kinds several objects play: opening (a door, a lid), dropping,
// bouncing.
constexpr EFoleySound cFoleyOpen = 0;
constexpr EFoleySound cFoleyDrop = 1;
constexpr EFoleySound cFoleyBounce = 4;
using EFlavor = int32_t;
// Where a toy drawn as a figure attaches to another figure.
using E3DToyAttach = int32_t;

// The word concepts of the speech dictionary, 0 to 165 (the list in
// Objects/WordConceptList.h); -1 means none.
#define CUBBIT_WORD_CONCEPT_ENUMERATOR(name) eWordConceptIndex_##name,
enum WordConceptIndex : int32_t {
    eWordConcept_None = -1,
    CUBBIT_WORD_CONCEPTS(CUBBIT_WORD_CONCEPT_ENUMERATOR)
    eWordConcept_Count
};
#undef CUBBIT_WORD_CONCEPT_ENUMERATOR
static_assert(eWordConcept_Count == 166);

// Events told to every character (PushEventToAllChrz). They travel as plain
// integers: the values are fixed. A negative value is no event.
enum EventName : int32_t {
    eEvent_None = -1,
    eEvent_OutOfCase = 0,       // taken out of a host (a container, the toy chest)
    eEvent_IntoCase = 1,        // put into a host
    eEvent_PickedUp = 2,        // picked up by the user
    eEvent_PutDown = 3,         // dropped gently (release speed below 30)
    eEvent_CursorWiggled = 4,   // the user wiggled the cursor
    eEvent_Thrown = 5,          // thrown (release speed 30 or more)
    eEvent_Destroyed = 11,      // a sprite is being destroyed; mice hear it first
    eEvent_Vanished = 12,       // handled like a destroyed sprite; nothing sends it
    eEvent_MadeMusic = 13,      // a toy made a musical sound or turned a page
    eEvent_Painted = 14,        // paint or water applied, to one character
    eEvent_ClothingDropped = 15, // a clothing item dropped on a character
    eEvent_ClothingOff = 16,    // clothing taken off a baby; a pet clicked
    eEvent_MadeNoise = 17,      // an object made a noise or was opened
    eEvent_CabinetShut = 18,    // a cabinet was shut
    eEvent_Appeared = 19,       // an object appeared or moved by itself
    eEvent_Noticed = 21,        // a behaviour looks at, wants or teaches about a sprite
    eEvent_Relationship = 22,   // a baby's relationship query
    eEvent_BabyToBaby1 = 24,    // passed on from one baby's event handling to another
    eEvent_BabyToBaby2 = 25,
    eEvent_Brought = 26,        // a sprite brought to a sprite
    eEvent_Tickled = 27,        // the tickling state
    eEvent_PhotoTaken = 38,     // a photograph was taken
    eEvent_PlayerIdle = 39,     // the user has been idle
    eEvent_FullscreenEntered = 40, // the full-screen area was entered
    eEvent_NamingDialog = 41,   // the dialog for naming or renaming a baby opened
    eEvent_HeardNoise = 42,     // the microphone picked up sound but no known words
    eEvent_HeardWords = 43,     // the speech engine recognised a phrase or word
};

// The private message that tells the modeless photo dialog that the set of
// objects it can photograph may have changed (an open mode changed).
constexpr uint32_t cMsgHostOpenChanged = 0x85D;
