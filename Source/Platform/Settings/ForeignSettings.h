#pragma once
// Settings of other programs: the keys outside the program's own that the
// game reads (where another program says it is installed). Nothing on this
// platform writes them, so every query finds nothing unless a test has
// planted a value. They are only read: no query creates a key, here or in
// the program's own settings store.

#include <cstddef>
#include <string_view>

namespace plat {

// Copies the named value of the key (both compared without regard to ASCII
// case) into the buffer, terminated. False, leaving the buffer alone, when
// there is no such value or it does not fit with its terminator.
bool ReadForeignSetting(std::string_view key, std::string_view name, char* buffer, size_t size);

// Tests: a value that the queries find from now on; forgetting them all.
void PlantForeignSettingForTesting(std::string_view key, std::string_view name, std::string_view value);
void ForgetForeignSettingsForTesting();

} // namespace plat
