/*
 * Holds the fixed table of the 66 books and hands it out whole or one entry at a time. CanonBooks
 * gives a view over the table and FindCanonBook scans the same table for an OSIS identifier, so
 * both refer into one constant array that lives as long as the program. Callers can keep the
 * pointers and must not free them.
 */
#include "books.hpp"

#include <array>

namespace lectio::pack {
namespace {

// kHistory serves both testaments: Josh to Esth and Acts share it, so the group name alone does
// not tell which testament a book is in.
constexpr std::string_view kLaw = "Law", kHistory = "History", kPoetry = "Poetry", kMajor = "Major Prophets",
                           kMinor = "Minor Prophets", kGospels = "Gospels", kPauline = "Pauline Epistles",
                           kGeneral = "General Epistles", kProphecy = "Prophecy";

// Entries stand in number order, so book n sits at index n - 1: Rom, number 45, is at index 44. An
// extra row would not compile, while a dropped one would leave a zeroed entry at the end.
constexpr std::array<CanonBook, 66> kBooks{{
    {1, "Gen", "OT", kLaw},         {2, "Exod", "OT", kLaw},        {3, "Lev", "OT", kLaw},
    {4, "Num", "OT", kLaw},         {5, "Deut", "OT", kLaw},        {6, "Josh", "OT", kHistory},
    {7, "Judg", "OT", kHistory},    {8, "Ruth", "OT", kHistory},    {9, "1Sam", "OT", kHistory},
    {10, "2Sam", "OT", kHistory},   {11, "1Kgs", "OT", kHistory},   {12, "2Kgs", "OT", kHistory},
    {13, "1Chr", "OT", kHistory},   {14, "2Chr", "OT", kHistory},   {15, "Ezra", "OT", kHistory},
    {16, "Neh", "OT", kHistory},    {17, "Esth", "OT", kHistory},   {18, "Job", "OT", kPoetry},
    {19, "Ps", "OT", kPoetry},      {20, "Prov", "OT", kPoetry},    {21, "Eccl", "OT", kPoetry},
    {22, "Song", "OT", kPoetry},    {23, "Isa", "OT", kMajor},      {24, "Jer", "OT", kMajor},
    {25, "Lam", "OT", kMajor},      {26, "Ezek", "OT", kMajor},     {27, "Dan", "OT", kMajor},
    {28, "Hos", "OT", kMinor},      {29, "Joel", "OT", kMinor},     {30, "Amos", "OT", kMinor},
    {31, "Obad", "OT", kMinor},     {32, "Jonah", "OT", kMinor},    {33, "Mic", "OT", kMinor},
    {34, "Nah", "OT", kMinor},      {35, "Hab", "OT", kMinor},      {36, "Zeph", "OT", kMinor},
    {37, "Hag", "OT", kMinor},      {38, "Zech", "OT", kMinor},     {39, "Mal", "OT", kMinor},
    {40, "Matt", "NT", kGospels},   {41, "Mark", "NT", kGospels},   {42, "Luke", "NT", kGospels},
    {43, "John", "NT", kGospels},   {44, "Acts", "NT", kHistory},   {45, "Rom", "NT", kPauline},
    {46, "1Cor", "NT", kPauline},   {47, "2Cor", "NT", kPauline},   {48, "Gal", "NT", kPauline},
    {49, "Eph", "NT", kPauline},    {50, "Phil", "NT", kPauline},   {51, "Col", "NT", kPauline},
    {52, "1Thess", "NT", kPauline}, {53, "2Thess", "NT", kPauline}, {54, "1Tim", "NT", kPauline},
    {55, "2Tim", "NT", kPauline},   {56, "Titus", "NT", kPauline},  {57, "Phlm", "NT", kPauline},
    {58, "Heb", "NT", kGeneral},    {59, "Jas", "NT", kGeneral},    {60, "1Pet", "NT", kGeneral},
    {61, "2Pet", "NT", kGeneral},   {62, "1John", "NT", kGeneral},  {63, "2John", "NT", kGeneral},
    {64, "3John", "NT", kGeneral},  {65, "Jude", "NT", kGeneral},   {66, "Rev", "NT", kProphecy},
}};

}  // namespace

std::span<const CanonBook> CanonBooks() { return kBooks; }

const CanonBook* FindCanonBook(std::string_view osis) {
  // The match is exact and case-sensitive: "Gen" finds book 1, "gen" gives null.
  for (const CanonBook& book : kBooks) {
    if (book.osis == osis) return &book;
  }
  return nullptr;
}

}  // namespace lectio::pack
