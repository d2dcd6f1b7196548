/*
 * Turns two compact text tables into parent and child links between balls, and answers whether two
 * balls are directly joined. Get makes a species' skeleton on the first request; its constructor
 * parses the texts once through TheTables and hands the rows to _initTree, which fills a slot
 * array indexed by ball number. Balls without a row keep an empty slot, which GetNode reports as
 * null and CanAttach takes as unattached. The built skeletons sit in s_Skeletons until FreeAll.
 */
#include "Figure/XSkeleton.h"

#include <cstdlib>
#include <vector>

zqarray<XSkeleton*, 4> XSkeleton::s_Skeletons;

namespace {

// The trees, written as "parent: children" groups.
const char c_CatTree[] =
    "2: 3, 6; 3: 25, 26, 43; 6: 36, 38, 39; 36: 24; 24: 4, 5, 8, 10, 14, 15, 30, 31, 40; "
    "8: 9; 10: 11; 14: 27; 15: 28; 40: 29, 37, 55, 56; 29: 7; 38: 12; 12: 63; 63: 22; "
    "22: 16, 17, 18; 39: 13; 13: 64; 64: 23; 23: 19, 20, 21; 25: 32; 32: 0; 0: 41; 41: 34; "
    "34: 49, 50, 51; 26: 33; 33: 1; 1: 42; 42: 35; 35: 52, 53, 54; 43: 44; 44: 45; 45: 46; "
    "46: 47; 47: 48";
constexpr int32_t c_CatRoot = 2;

const char c_DogTree[] =
    "48: 49, 50; 49: 19, 43, 57; 50: 18, 42, 54; 54: 52; "
    "52: 1, 2, 3, 6, 8, 15, 25, 26, 27, 30, 32, 39, 56; 6: 4, 5; 8: 14; 30: 28, 29; 32: 38; "
    "56: 53, 55, 63, 64; 53: 51; 55: 17, 41; 19: 16; 16: 0; 0: 12; 12: 20, 21, 22; 43: 40; "
    "40: 24; 24: 36; 36: 44, 45, 46; 18: 7; 7: 23; 23: 13; 13: 9, 10, 11; 42: 31; 31: 47; "
    "47: 37; 37: 33, 34, 35; 57: 58; 58: 59; 59: 60; 60: 61; 61: 62";
constexpr int32_t c_DogRoot = 48;

// The table rows of a tree: the root first, then every child with its parent.
std::vector<XSkeleton::STreeInfo> Rows(const char* tree, int32_t root)
{
    // For "2: 3, 6; 3: 25" with root 2 the rows come out as {2, -1}, {3, 2}, {6, 2}, {25, 3}. The
    // text must be well formed, as nothing here checks the separators.
    std::vector<XSkeleton::STreeInfo> rows{{root, -1}};
    const char* p = tree;
    while (*p != '\0') {
        char* end = nullptr;
        const auto parent = static_cast<int32_t>(std::strtol(p, &end, 10));
        p = end + 1; // past ':'
        for (;;) {
            const auto child = static_cast<int32_t>(std::strtol(p, &end, 10));
            rows.push_back({child, parent});
            p = end;
            if (*p != ',')
                break;
            ++p;
        }
        while (*p == ';' || *p == ' ')
            ++p;
    }
    return rows;
}

struct Tables {
    std::vector<XSkeleton::STreeInfo> cat = Rows(c_CatTree, c_CatRoot);
    std::vector<XSkeleton::STreeInfo> dog = Rows(c_DogTree, c_DogRoot);
};

const Tables& TheTables()
{
    static const Tables s_Tables;
    return s_Tables;
}

// Deletes the trees at program exit.
struct SkeletonCleanup {
    // s_Cleanup is defined after s_Skeletons, so it is destroyed first and FreeAll still finds the
    // array alive.
    ~SkeletonCleanup() { XSkeleton::FreeAll(); }
} s_Cleanup;

} // namespace

XSkeleton::XSkeleton(ESpecies species)
    : m_Species(species), m_Nodes(species == eSpecies_Cat || species == eSpecies_Dog ? 67 : 120),
      m_SlotCount(m_Nodes.GetCapacity())
{
    const Tables& t = TheTables();
    // A baby shares the dog's table but gets 120 slots instead of 67. Species 0 matches neither
    // branch and keeps root -1 and no nodes.
    if (species == eSpecies_Cat)
        _initTree(c_CatRoot, t.cat.data(), static_cast<int32_t>(t.cat.size()));
    else if (species == eSpecies_Dog || species == eSpecies_Baby)
        _initTree(c_DogRoot, t.dog.data(), static_cast<int32_t>(t.dog.size()));
}

XSkeleton::~XSkeleton()
{
    m_Nodes.DeleteAll();
}

const XSkeleton& XSkeleton::Get(ESpecies species)
{
    if (species < eSpecies_None || species > eSpecies_Baby)
        species = eSpecies_None;
    if (s_Skeletons[species] == nullptr)
        s_Skeletons[species] = new XSkeleton(species);
    return *s_Skeletons[species];
}

void XSkeleton::FreeAll()
{
    for (int32_t i = 0; i < s_Skeletons.GetSize(); ++i) {
        delete s_Skeletons[i];
        // Clearing the slot makes a second call harmless and lets a later Get build the tree
        // again.
        s_Skeletons[i] = nullptr;
    }
}

const XSkeleton::Node* XSkeleton::GetNode(int32_t ball) const
{
    if (ball < 0 || ball >= m_Nodes.GetSize())
        return nullptr;
    return m_Nodes[ball];
}

bool XSkeleton::CanAttach(int32_t a, int32_t b) const
{
    const Node* na = GetNode(a);
    const Node* nb = GetNode(b);
    if (na == nullptr || nb == nullptr)
        return false;
    // Both balls have nodes here, so neither is negative and the root's parent of -1 can't match.
    return na->parent == b || nb->parent == a;
}

void XSkeleton::_setNode(const STreeInfo& row)
{
    Node* node = new Node;
    node->parent = row.parent;
    delete m_Nodes[row.ball];
    m_Nodes[row.ball] = node;
}

void XSkeleton::_initTree(int32_t root, const STreeInfo* table, int32_t rows)
{
    m_Nodes.SetSize(m_SlotCount);
    // Walking backwards means that if a ball had two rows, the earlier one would win, since
    // _setNode replaces the node.
    for (int32_t i = rows - 1; i >= 0; --i)
        _setNode(table[i]);
    m_Root = root;
    std::vector<int32_t> counts(static_cast<size_t>(m_SlotCount), 0);
    for (int32_t ball = 0; ball < m_SlotCount; ++ball) {
        const Node* node = m_Nodes[ball];
        if (node != nullptr && node->parent >= 0)
            ++counts[static_cast<size_t>(node->parent)];
    }
    for (int32_t ball = 0; ball < m_SlotCount; ++ball) {
        if (m_Nodes[ball] != nullptr)
            m_Nodes[ball]->children.SetCapacity(counts[static_cast<size_t>(ball)]);
    }
    // Going up by ball number, not table order, is what keeps each child list ascending. Every
    // parent named in a row needs a node of its own, because it is dereferenced unchecked.
    for (int32_t ball = 0; ball < m_SlotCount; ++ball) {
        const Node* node = m_Nodes[ball];
        if (node != nullptr && node->parent >= 0)
            m_Nodes[node->parent]->children.Append(ball);
    }
}
