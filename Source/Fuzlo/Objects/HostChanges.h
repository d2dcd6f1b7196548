#pragma once
// A count of the changes of what any host holds or lets through: an object
// came into a host or left it, a host dropped its marked objects, was set
// up, took another host's state or changed its open mode, or an object was
// marked for deletion. An answer about the world's hosts (how many babies
// the current room holds) kept with this count holds while it is the same.

#include <cstdint>

uint64_t HostWorldChanges();
void NoteHostWorldChange();
