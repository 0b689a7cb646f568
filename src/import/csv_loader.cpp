/*
 * Reads delimited text resources one row at a time. Open loads the text and creates the line
 * reader, ReadLine splits the next usable line, and the GetField calls answer for that row until
 * the next ReadLine or Close. The field vector is reused between rows, so m_fieldCount, not the
 * vector's size, tells which entries belong to the current row. LoadCsvToObjectList runs the whole
 * sequence on its own loader and returns each row as a map from column name to text.
 */
#include "import/csv_loader.hpp"

#include <charconv>
#include <cmath>
#include <exception>

#include "diagnostics/orv_debug.hpp"
#include "import/app_paths.hpp"

namespace lectio::orv {
namespace {

void RemoveAll(std::string& s, std::string_view what) {
  // The search resumes where the text was cut, so "a.csv.csv" becomes "a".
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at)) s.erase(at, what.size());
}

std::string Utf8Of(char16_t c) {
  std::string out;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    // Two bytes carry 5 and 6 bits: U+00A7 becomes C2 A7.
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
  return out;
}

// White space a number may carry around it.
std::string_view TrimNumber(std::string_view s) {
  constexpr std::string_view ws = " \t\n\v\f\r";
  const size_t a = s.find_first_not_of(ws);
  if (a == std::string_view::npos) return {};
  return s.substr(a, s.find_last_not_of(ws) - a + 1);
}

}  // namespace

void CsvLoader::SetFieldSeparator(char16_t separator) {
  m_fieldSeparator = separator;
  m_separatorUtf8 = Utf8Of(separator);
}

bool CsvLoader::LineReader::Next(std::string& line) {
  if (pos >= text.size()) return false;
  // Lines are cut without regard to quotes, so a quoted field ends with its line at the latest.
  const size_t end = text.find_first_of("\r\n", pos);
  if (end == std::string::npos) {
    line.assign(text, pos);
    pos = text.size();
    return true;
  }
  line.assign(text, pos, end - pos);
  pos = end + 1;
  // A CR LF pair counts as one line end.
  if (text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
  return true;
}

bool CsvLoader::Open(std::string path, bool skipHeader, bool /*readFromResources*/) {
  // LoadTextResource appends the extension itself, so "tables/items.csv" has to be passed on as
  // "tables/items".
  RemoveAll(path, ".csv");
  RemoveAll(path, ".txt");
  auto text = app_paths::LoadTextResource(path);
  if (!text) {
    m_csvData.clear();
    return false;
  }
  m_csvData = std::move(*text);
  if (m_stringReader) return false;
  try {
    m_stringReader = std::make_unique<LineReader>(LineReader{m_csvData, 0});
    // The header is the first line that is neither blank nor a // comment, since ReadLine passes
    // over those.
    if (skipHeader) ReadLine();
  } catch (const std::exception& e) {
    OrvDebug::DebugLog(std::string("Exception: ") + e.what());
    return false;
  }
  return true;
}

bool CsvLoader::ReadLine() {
  m_fieldCount = 0;
  if (!m_stringReader) return false;
  std::string line;
  while (m_stringReader->Next(line)) {
    if (!IsField(&line)) continue;
    Split(line);
    return true;
  }
  return false;
}

std::string CsvLoader::GetField(int index) const {
  if (index < 0 || index >= m_fieldCount) return {};
  return m_fields[static_cast<size_t>(index)];
}

int32_t CsvLoader::GetFieldToInt(int index) const {
  if (index < 0 || index >= m_fieldCount) return 0;
  std::string_view s = TrimNumber(m_fields[static_cast<size_t>(index)]);
  // from_chars accepts a minus sign but not a plus sign.
  if (s.starts_with('+')) s.remove_prefix(1);
  int32_t value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // The whole field must be a number in range: "12abc", "3.5" and an empty field all give 0, which
  // callers can't tell from a real zero.
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return 0;
  return value;
}

float CsvLoader::GetFieldToFloat(int index) const {
  if (index < 0 || index >= m_fieldCount) return 0;
  std::string_view s = TrimNumber(m_fields[static_cast<size_t>(index)]);
  if (s.starts_with('+')) s.remove_prefix(1);
  float value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // from_chars also parses "inf" and "nan", and the finite test turns those into 0.
  if (ec != std::errc() || end != s.data() + s.size() || s.empty() || !std::isfinite(value)) return 0;
  return value;
}

void CsvLoader::Close() {
  m_fieldCount = 0;
  m_stringReader.reset();
}

bool CsvLoader::IsField(const std::string* line) {
  if (!line) return false;
  size_t i = 0;
  while (i < line->size() && IsWhiteSpace((*line)[i])) ++i;
  if (i == line->size()) return false;
  if ((*line)[i] != '/') return true;
  // One slash is data; only two in a row, after optional white space, mark a comment line.
  return !(i + 1 < line->size() && (*line)[i + 1] == '/');
}

size_t CsvLoader::FindSeparator(std::string_view line, size_t from) const {
  const size_t at = line.find(m_separatorUtf8, from);
  // The line end stands in for a missing separator, so the last field needs no case of its own.
  return at == std::string_view::npos ? line.size() : at;
}

int CsvLoader::Split(std::string_view line) {
  m_fieldCount = 0;
  size_t p = 0;
  while (p < line.size() && IsWhiteSpace(line[p])) ++p;
  if (p == line.size()) return 0;
  const size_t sepLen = m_separatorUtf8.size();
  for (;;) {
    std::string field;
    // Only the start of the line was trimmed, so later fields keep their spaces, and a quote after
    // a space is plain text.
    const size_t e = (p < line.size() && line[p] == '"') ? ParseQuoted(line, field, p + 1) : ParsePlane(line, field, p);
    if (static_cast<size_t>(m_fieldCount) < m_fields.size()) {
      m_fields[static_cast<size_t>(m_fieldCount)] = std::move(field);
    } else {
      m_fields.push_back(std::move(field));
    }
    ++m_fieldCount;
    // In "a,b," the separators stand at 1 and 3, so p runs through 0, 2 and 4, and the pass at 4
    // adds the empty third field.
    if (e >= line.size()) return m_fieldCount;
    // A separator that ends the line leaves one more, empty field behind it (p = line end).
    p = e + sepLen;
  }
}

size_t CsvLoader::ParsePlane(std::string_view line, std::string& field, size_t index) const {
  const size_t e = FindSeparator(line, index);
  field.assign(line.substr(index, e - index));
  return e;
}

// The index starts behind the opening quote, and the result is the position of the next separator
// or the line end. For "a,""b""",c the field is a,"b" and the result 9. Without a closing quote
// the rest of the line is taken.
size_t CsvLoader::ParseQuoted(std::string_view line, std::string& field, size_t index) const {
  std::string buffer;
  while (index < line.size()) {
    if (line[index] != '"') {
      buffer.push_back(line[index++]);
      continue;
    }
    // This test comes first so that the look at the next character stays inside the line.
    if (index + 1 == line.size()) {
      index = line.size();
      break;
    }
    if (line[index + 1] == '"') {
      buffer.push_back('"');
      index += 2;
      continue;
    }
    // The closing quote: whatever stands between it and the separator joins the field.
    const size_t sep = FindSeparator(line, index + 1);
    if (sep != index + 1) buffer.append(line.substr(index + 1, sep - index - 1));
    index = sep;
    break;
  }
  field = std::move(buffer);
  return index;
}

std::vector<std::map<std::string, std::string>> CsvLoader::LoadCsvToObjectList(const std::string& path,
                                                                               bool hasFieldName, char16_t seprator) {
  std::vector<std::map<std::string, std::string>> rows;
  CsvLoader reader;
  reader.SetFieldSeparator(seprator);
  if (!reader.Open(path, false, false)) return rows;
  std::vector<std::string> names;
  bool haveNames = false;
  // The header is read here as the column names, which is why Open was told not to skip it.
  if (hasFieldName && reader.ReadLine()) {
    for (int i = 0; i < reader.FieldCount(); ++i) names.push_back(reader.GetField(i));
    haveNames = true;
  }
  while (reader.ReadLine()) {
    if (!haveNames) {
      for (int i = 0; i < reader.FieldCount(); ++i) names.push_back(std::to_string(i));
      haveNames = true;
    }
    std::map<std::string, std::string> row;
    for (int i = 0; i < reader.FieldCount(); ++i) {
      const size_t column = static_cast<size_t>(i);
      // Columns beyond the known names are keyed by their index, so with two names the third value
      // goes under "2". Short rows lack the remaining keys, and a repeated name keeps the last
      // value.
      const std::string name = column < names.size() ? names[column] : std::to_string(i);
      row[name] = reader.GetField(i);
    }
    rows.push_back(std::move(row));
  }
  reader.Close();
  return rows;
}

}  // namespace lectio::orv
