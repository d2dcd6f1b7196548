#pragma once
// Plain records the baby holds by value.
//
// FacialExpressionToken: the expression on the face (an expression id,
// -1 none, and its intensity).
// BabyLayerToken: one animation-layer channel's request: the channel, the
// hold script wanted on it and the one it plays (-1 none). Its destructor
// is its only virtual operation.
// RelationshipType: how the baby relates to a sprite (attitude 0..100,
// whether it knows the sprite, and the affinity).

#include <cstdint>

#include "Characters/AssociationMatrix.h"

class FacialExpressionToken {
public:
    FacialExpressionToken() = default;
    FacialExpressionToken(int32_t expression, int32_t intensity) : m_expression(expression), m_intensity(intensity) {}
    void Clear()
    {
        m_expression = -1;
        m_intensity = 0;
    }
    bool operator==(const FacialExpressionToken&) const = default;

    int32_t m_expression = -1;
    int32_t m_intensity = 0;
};

class BabyLayerToken {
public:
    BabyLayerToken() = default;
    BabyLayerToken(const BabyLayerToken&) = default;
    BabyLayerToken& operator=(const BabyLayerToken&) = default;
    virtual ~BabyLayerToken() = default;

    // A channel already at its target.
    void Init(int32_t channel, int32_t script)
    {
        m_channel = channel;
        m_targetScript = script;
        m_currentScript = script;
    }
    bool operator==(const BabyLayerToken& other) const
    {
        return m_channel == other.m_channel && m_targetScript == other.m_targetScript &&
               m_currentScript == other.m_currentScript;
    }

    int32_t m_channel = -1;
    int32_t m_targetScript = -1;
    int32_t m_currentScript = -1;
};

struct RelationshipType {
    int32_t m_attitude = 50;
    bool m_known = false;
    AffinityDescriptor m_affinity;
};
