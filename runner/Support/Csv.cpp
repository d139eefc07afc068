#include "runner/Support/Csv.h"

#include <cstdio>
#include <string>
#include <vector>

#include "runner/Code/RValue.h"
#include "runner/Support/CDS_Grid.h"
#include "runner/Support/DS_Registry.h"

namespace {

CsvResolveFn g_Resolve = nullptr;

struct CsvLine {
  const char* start;
  size_t length;
};

// A CR, an LF or a CR LF pair ends a line; a terminator at the very end opens no further line, and a
// blank line stays a row of its own so the rows after it keep their numbers.
std::vector<CsvLine> Csv_SplitLines(const char* text, size_t length) {
  std::vector<CsvLine> lines;
  size_t start = 0;
  size_t i = 0;
  while (i < length) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(CsvLine{text + start, i - start});
      i += (c == '\r' && i + 1 < length && text[i + 1] == '\n') ? 2 : 1;
      start = i;
    } else {
      ++i;
    }
  }
  if (start < length) lines.push_back(CsvLine{text + start, length - start});
  return lines;
}

// A quote opens a quoted field at the start of the line or after a comma, and closes when followed by
// a comma or the end of the line.
bool ClosesQuote(const CsvLine& line, size_t i) { return i + 1 == line.length || line.start[i + 1] == ','; }

// Inside a quoted field, two quotes are one quote of the text, whatever follows them: a text with a
// quote before a comma (He said "Yes", then...) is written so.
bool DoubledQuote(const CsvLine& line, size_t i) { return i + 1 < line.length && line.start[i + 1] == '"'; }

int64_t Csv_CountColumns(const CsvLine& line) {
  int64_t columns = 1;
  bool quoted = false;
  bool fieldStart = true;
  for (size_t i = 0; i < line.length; ++i) {
    const char c = line.start[i];
    if (!quoted && c == ',') {
      ++columns;
      fieldStart = true;
      continue;
    }
    if (c == '"') {
      if (!quoted && fieldStart) {
        quoted = true;
      } else if (quoted && DoubledQuote(line, i)) {
        ++i;
      } else if (quoted && ClosesQuote(line, i)) {
        quoted = false;
      }
    }
    fieldStart = false;
  }
  return columns;
}

void Csv_SetCell(CDS_Grid* grid, int64_t column, int64_t row, const std::string& text) {
  if (column >= grid->width || row >= grid->height) return;
  RValue value;
  RValue_InitUnset(&value);
  RValue_CreateString(&value, text.c_str());
  value.flags = 0;
  grid->SetCell(static_cast<int32_t>(column), static_cast<int32_t>(row), &value);
  RValue_Free(&value);
}

void Csv_FillLine(CDS_Grid* grid, const CsvLine& line, int64_t row) {
  std::string field;
  int64_t column = 0;
  bool quoted = false;
  bool fieldStart = true;
  for (size_t i = 0; i < line.length; ++i) {
    const char c = line.start[i];
    if (!quoted && c == ',') {
      Csv_SetCell(grid, column++, row, field);
      field.clear();
      fieldStart = true;
      continue;
    }
    // Only a field that starts with a quote is quoted; elsewhere a quote is part of the text. A lone
    // quote inside a quoted field that does not close it is dropped.
    if (c == '"' && (quoted || fieldStart)) {
      if (!quoted) {
        quoted = true;
      } else if (DoubledQuote(line, i)) {
        field.push_back('"');
        ++i;
      } else if (ClosesQuote(line, i)) {
        quoted = false;
      }
      fieldStart = false;
      continue;
    }
    field.push_back(c);
    fieldStart = false;
  }
  Csv_SetCell(grid, column, row, field);
}

}  // namespace

void Csv_SetResolver(CsvResolveFn resolve) { g_Resolve = resolve; }

int32_t Csv_LoadFromText(const char* text, size_t length) {
  const std::vector<CsvLine> lines = Csv_SplitLines(text != nullptr ? text : "", text != nullptr ? length : 0);
  const int64_t rows = static_cast<int64_t>(lines.size());
  const int64_t columns = lines.empty() ? 0 : Csv_CountColumns(lines[0]);
  if (!CDS_Grid::SizeIsValid(columns, rows)) return -1;
  const int32_t index = DsGrid_Create(static_cast<int32_t>(columns), static_cast<int32_t>(rows));
  CDS_Grid* grid = DsGrid_Lookup(index);
  for (int64_t row = 0; row < rows; ++row) Csv_FillLine(grid, lines[static_cast<size_t>(row)], row);
  return index;
}

int32_t Csv_Load(const char* fileName) {
  if (fileName == nullptr || g_Resolve == nullptr) return -1;
  std::string path;
  if (!g_Resolve(fileName, &path)) return -1;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return -1;
  std::string text;
  char block[65536];
  size_t got = 0;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0) text.append(block, got);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed || text.empty()) return -1;  // an empty file is no table
  return Csv_LoadFromText(text.data(), text.size());
}
