#pragma once
// The record closet's part of the house-objects demo: a record rack on the
// playroom's wall shows a record for every song of the song folder; the
// hand goes over a record (the banner names its song), presses it, carries
// the new record into the room and lets it fall to the floor. When the part
// is over, the rack and the record leave the room.

class HouseObjectsDemoScene;

// The rack's picture and its spots: ten columns of two rows.
constexpr const char* cRecordRackFilm = "\\Art\\Sprites\\Area\\Furniture\\Furniture_RecordCloset.flm";
constexpr int cRecordRackColumns = 10;
constexpr int cRecordRackRows = 2;
// The spot whose record the hand takes.
constexpr int cRecordTakenSpot = 2;

// Appends the part's segments: "records" (the hand over a record, the press
// and the carry; shows the song's caption), "records-rest" (the record on
// the floor, the hand away) and "records-away" (the rack and the record
// leave the room).
void AddRecordClosetSegments(HouseObjectsDemoScene& scene);
