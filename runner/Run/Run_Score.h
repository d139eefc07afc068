#pragma once
// The high-score table: ten places in descending score order, each a name and a score, kept in
// "hiscore.dat" in the save area (loaded at start, saved at the end when an insertion changed it).
#include <cstdint>
#include <string>

constexpr int kHighscorePlaces = 10;

// Every place gets the text for empty places and score 0 (the changed flag is left alone).
void Highscore_Clear();
// Enters the score at the first place with a strictly lower score; nothing when there is none.
void Highscore_Insert(const char* name, int32_t score);
// Place 1-10; "" and 0 for a place outside the table or an entry without a name.
const char* Highscore_GetName(int32_t place);
int32_t Highscore_GetScore(int32_t place);
bool Highscore_Changed();
int32_t Highscore_LastInsertPlace();

void Highscore_Load();
// A missing or foreign file, or one shorter than its stored length, leaves the table; entries
// that would run past the file's data, or whose name is longer than 256 bytes, end the reading.
void Highscore_Read(const char* path);
// A name longer than 256 bytes is stored cut to fit the reader (at a character boundary); the
// table itself keeps the whole name.
void Highscore_Write(const char* path);
void Highscore_SaveIfChanged();

// The display settings; only the text for empty places is used (by clearing).
struct HighscoreSettings {
  std::string caption = "Top Ten Players";
  std::string emptyPlace = "<nobody>";
  std::string escapeHint = "press <Escape> to close";
  std::string fontName = "Times New Roman";
  int32_t fontSize = 0;
  int32_t fontStyle = 0;
  int32_t background = -1;
  bool border = true;
  int32_t backgroundColour = 0;
  int32_t newEntryColour = 0;
  int32_t otherColour = 0;
};
HighscoreSettings& Highscore_Settings();
// Tests: settings, table and flags back to their start.
void Highscore_Reset();
