#pragma once
// A character's table of named chances: the percentages behind its chance
// decisions. Behaviour code rolls ZuraSprite::percentChance with a default
// and a label; the roll registers the label on first use and then rolls
// with whatever the table holds for it, so every named chance of a
// character can be listed and retuned in one place.
//
// Labels are kept in registration order (a label's index is its position)
// and compared exactly, with case. Each label is owned by its table: a
// copied table has labels of its own. A label's text stays at the same
// address while the label exists, also when SetLabelValue moves it. The
// table is not saved and only grows. The virtual operations keep their slot
// order.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Foundation/zqvector.h"

class StochasticsManager {
public:
    StochasticsManager() = default;
    StochasticsManager(const StochasticsManager& other);
    StochasticsManager& operator=(const StochasticsManager& other);
    virtual ~StochasticsManager();

    // Nothing to do.
    virtual void InitStochasticsManager() {}
    // A text not yet in the table is appended with the value: true. An
    // existing label keeps its value: true when the given value equals it
    // or is 0, false otherwise. A null text is refused (false).
    virtual bool RegisterLabel(const char* label, int value);
    // The text of the label at the index; null outside the table.
    virtual char* GetLabelString(int index);
    // The value of the first label with the text; 0 when there is none.
    virtual int GetLabelValue(const char* label);
    // Empties the list, then appends every label's text in table order; the
    // number of labels.
    virtual int GetAllLabelStrings(zqvector<char*>& labels);
    // Inserts a label with the text and value 0 at the index (0..N), the
    // later labels moving up. False, with nothing changed, for an index
    // outside 0..N or a null text.
    virtual bool SetLabelString(int index, const char* label);
    // Gives the label at the index the value and moves it to the end of the
    // table. False, with nothing changed, outside the table.
    virtual bool SetLabelValue(int index, int value);
    // The index of the first label with the text; -1 when there is none.
    virtual int FindLabelByName(const char* label);

    int GetNumLabels() const { return static_cast<int>(m_Labels.size()); }

private:
    struct Label {
        std::string text;
        int32_t value = 0;
    };
    std::vector<std::unique_ptr<Label>> m_Labels;
};
