#pragma once
// The attachment tree of a species: which ball hangs from which. One tree per
// species is built on first use from a fixed table and shared by all figures.

#include <cstdint>

#include "Figure/BodyPlan.h"
#include "Foundation/zqvector.h"

class XSkeleton {
public:
    // One row of a skeleton table: a ball and its parent (-1 for the root).
    struct STreeInfo {
        int32_t ball;
        int32_t parent;
    };

    // One ball of the tree.
    struct Node {
        int32_t parent;
        zqvector<int32_t> children; // ascending
    };

    explicit XSkeleton(ESpecies species);
    ~XSkeleton();
    XSkeleton(const XSkeleton&) = delete;
    XSkeleton& operator=(const XSkeleton&) = delete;

    // The species' tree, built on first use. A species outside 0..3 gets the
    // empty tree of species 0.
    static const XSkeleton& Get(ESpecies species);
    // Deletes every built tree (program exit).
    static void FreeAll();

    // True when one of the two balls is the other's parent. Balls outside the
    // tree attach to nothing.
    bool CanAttach(int32_t a, int32_t b) const;

    ESpecies GetSpecies() const { return m_Species; }
    int32_t GetRoot() const { return m_Root; }
    int32_t GetSlotCount() const { return m_SlotCount; }
    // The ball's node, or null when the ball is not in the tree.
    const Node* GetNode(int32_t ball) const;

    void _initTree(int32_t root, const STreeInfo* table, int32_t rows);
    void _setNode(const STreeInfo& row);

    static zqarray<XSkeleton*, 4> s_Skeletons;

private:
    ESpecies m_Species;
    zqvector<Node*> m_Nodes;
    int32_t m_SlotCount;
    int32_t m_Root = -1;
};
