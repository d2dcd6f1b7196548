#pragma once
// The baby's face layers: the layered-action tracks it uses, the parts a
// layer plays through and the layer types. One table answers every lookup
// (BabyLayering.cpp).

#include <cstdint>

// A layered-action track of the baby's script sprite.
enum EBabyLayerChannel : int32_t {
    eBabyLayerChannel_Voice = 0,      // voice and crying mouth motions, pushed directly
    eBabyLayerChannel_Mouth = 1,      // layer types 7..18
    eBabyLayerChannel_Face = 2,       // layer types 0..6
    eBabyLayerChannel_Reach = 3,      // the reach for a sprite the cursor holds
    eBabyLayerChannel_Chew = 4        // chewing while feeding
};

// The part of a layer a script plays.
enum EAnimLayerPart : int32_t {
    eAnimLayerPart_LeadIn = 0,
    eAnimLayerPart_Hold = 1,
    eAnimLayerPart_LeadOut = 2
};

// A face layer; -1 none. 0..18 play scripts, 19..24 set the eyelids.
enum EBabyLayerType : int32_t {
    eBabyLayer_None = -1,
    eBabyLayer_FirstFace = 0,
    eBabyLayer_RestingFace = 2,
    eBabyLayer_LastFace = 6,
    eBabyLayer_FirstMouth = 7,
    eBabyLayer_RestingMouth = 11,
    eBabyLayer_ChewingMouth = 17,
    eBabyLayer_MouthOpenForFood = 18,
    eBabyLayer_EyesNormal = 19,
    eBabyLayer_EyesClosed = 20,
    eBabyLayer_EyesWideOpen = 21,
    eBabyLayer_EyesSad = 22,
    eBabyLayer_EyesMean = 23,
    eBabyLayer_EyesFullyOpen = 24,
    eBabyLayer_Count = 25
};

// Where a sprite stands against the play area.
enum ScreenArea : int32_t {
    eScreenArea_Anywhere = 0,  // as an arrival requirement only
    eScreenArea_Inside = 1,
    eScreenArea_NearEdge = 2,
    eScreenArea_Outside = 3
};

// Whether the baby cries.
enum BabyCryingStage : int32_t {
    eBabyCrying_None = -1,
    eBabyCrying_Crying = 0
};
