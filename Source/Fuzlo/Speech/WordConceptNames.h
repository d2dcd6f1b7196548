#pragma once
// The word concepts the baby's speech, favourites and wants name: talking
// to the baby (0 to 8), the first concept a teaching conversation can be
// about, and the ranges of the house's toys (88 to 107) and foods (108 to
// 116; the last, veggie, is never picked as a favourite).

#include "Objects/ObjectTypes.h"

constexpr WordConceptIndex eWordConceptIndex_heardNotRecognised = static_cast<WordConceptIndex>(-2);
constexpr WordConceptIndex eWordConceptIndex_generalSound = static_cast<WordConceptIndex>(0);
constexpr WordConceptIndex eWordConceptIndex_myName = static_cast<WordConceptIndex>(1);
constexpr WordConceptIndex eWordConceptIndex_otherName = static_cast<WordConceptIndex>(2);
constexpr WordConceptIndex eWordConceptIndex_positiveFeedback = static_cast<WordConceptIndex>(3);
constexpr WordConceptIndex eWordConceptIndex_negativeFeedback = static_cast<WordConceptIndex>(4);
constexpr WordConceptIndex eWordConceptIndex_currentBookPage = static_cast<WordConceptIndex>(5);
constexpr WordConceptIndex eWordConceptIndex_getAttention = static_cast<WordConceptIndex>(6);
constexpr WordConceptIndex eWordConceptIndex_shhh = static_cast<WordConceptIndex>(7);
constexpr WordConceptIndex eWordConceptIndex_shutUp = static_cast<WordConceptIndex>(8);
// Concepts above this one can start a teaching conversation.
constexpr WordConceptIndex cLastTalkingConcept = static_cast<WordConceptIndex>(30);
constexpr WordConceptIndex eWordConceptIndex_ball = static_cast<WordConceptIndex>(88);
constexpr WordConceptIndex eWordConceptIndex_purrixPlush = static_cast<WordConceptIndex>(107);
constexpr WordConceptIndex eWordConceptIndex_lactobot = static_cast<WordConceptIndex>(108);
constexpr WordConceptIndex eWordConceptIndex_applesauce = static_cast<WordConceptIndex>(115);
constexpr WordConceptIndex eWordConceptIndex_veggie = static_cast<WordConceptIndex>(116);
