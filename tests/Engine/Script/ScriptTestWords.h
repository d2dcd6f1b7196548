#pragma once
// Words the script tests build stacks and scripts from, and what they read
// back from a stack.

#include <cstdint>
#include <vector>

#include "Script/ScriptNames.h"
#include "Script/Stack.h"

namespace scripttest {

using Words = std::vector<int32_t>;

constexpr int32_t W(ScriptVerb verb)
{
    return VerbWord(verb);
}

// The word that makes the interpreter choose at random among the next ones.
constexpr int32_t R = Stack::cRandomChoiceWord;
constexpr int32_t cEnd = VerbWord(ScriptVerb::endPos);

// The words of the stack from its pointer to its end.
inline Words Unread(const Stack& s)
{
    Words out;
    for (int i = s.GetStackPtr(); i < s.GetStackSize(); ++i)
        out.push_back(s.GetStackVal(i));
    return out;
}

} // namespace scripttest
