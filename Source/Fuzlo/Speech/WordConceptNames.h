#pragma once
// Word concepts by meaning beyond their names (the names are the
// enumerators of WordConceptIndex, Objects/ObjectTypes.h): the concept a
// heard but unrecognised phrase stands for before the dictionary maps it,
// the last concept of talking to the baby and of the shapes, numbers,
// letters and colours (concepts above it can start a teaching
// conversation), and the ranges of the house's toys (88 to 107) and foods
// (108 to 116; the last, veggie, is never picked as a favourite).

#include "Objects/ObjectTypes.h"

constexpr WordConceptIndex eWordConceptIndex_heardNotRecognised = static_cast<WordConceptIndex>(-2);
constexpr WordConceptIndex cLastTalkingConcept = eWordConceptIndex_yellow;
static_assert(cLastTalkingConcept == 30 && eWordConceptIndex_ball == 88 && eWordConceptIndex_purrixPlush == 107 &&
              eWordConceptIndex_lactobot == 108 && eWordConceptIndex_applesauce == 115 &&
              eWordConceptIndex_veggie == 116);
