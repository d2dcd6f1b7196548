#pragma once
// A character's table of named chances: behaviour code asks for "the chance
// to do X", registering its default the first time, and the table keeps the
// value it was first given (or one set later). Stand-in of the characters'
// chance table: labels and values only; nothing tunes them yet.

#include <string>
#include <utility>
#include <vector>

class StochasticsManager {
public:
    StochasticsManager() = default;
    virtual ~StochasticsManager();

    // Adds the label with the value when it is not in the table yet; a label
    // already present keeps its value. True when the label was added. A
    // null label is refused.
    bool RegisterLabel(const char* label, int value);
    // The label's value; 0 (with a debug note) for a label not in the table.
    int GetLabelValue(const char* label) const;
    // Changes a registered label's value; false when the label is absent.
    bool SetLabelValue(const char* label, int value);
    int GetNumLabels() const { return static_cast<int>(m_Labels.size()); }

private:
    // The label's place in the table, or -1.
    int IndexOf(const char* label) const;

    // In the order registered; labels compare with case.
    std::vector<std::pair<std::string, int>> m_Labels;
};
