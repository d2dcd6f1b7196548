// The record colour table's calls at start-up and shut-down, while it is a
// stand-in: each call is recorded.

#include "Shell/StandInCalls.h"
#include "World/RecordColorTable.h"

void RecordColorTable::Load()
{
    RecordStandInCall("RecordColorTable::Load");
}

void RecordColorTable::AddNewSongs()
{
    RecordStandInCall("RecordColorTable::AddNewSongs");
}

void RecordColorTable::Save()
{
    RecordStandInCall("RecordColorTable::Save");
}
