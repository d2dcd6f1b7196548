#pragma once
// The small value types that interactive objects, hosts and match predicates
// share: adjective indices, open modes, depth-fix relations, query flags and
// the kinds that the object hooks pass around.

#include <cstdint>

#include "Heredity/ChromosomeNames.h"

// The adjectives (EAdj, 0 to 38, -1 not set) and their names
// (ToyTraitStrings) are shared with the heredity code.
constexpr int cNumAdj = eNumAdj;

// What Type (adjective 0) an object is initialised with.
using EType = int32_t;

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
using EFlavor = int32_t;
// Where a toy drawn as a figure attaches to another figure.
using E3DToyAttach = int32_t;

// The speech word concepts that name objects; -1 means none.
enum WordConceptIndex : int32_t {
    eWordConcept_None = -1,
};

// Events that objects tell every character about.
enum EventName : int32_t {
    eEvent_OutOfCase = 0,
    eEvent_IntoCase = 1,
    eEvent_PickedUp = 2,
    eEvent_PutDown = 3,
    eEvent_CursorWiggled = 4,
    eEvent_Thrown = 5,
    eEvent_Destroyed = 11,
    eEvent_PlayerIdle = 39,
};

// The private message that tells the modeless photo dialog that the set of
// objects it can photograph may have changed (an open mode changed).
constexpr uint32_t cMsgHostOpenChanged = 0x85D;
