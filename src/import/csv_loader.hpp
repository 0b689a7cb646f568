#pragma once
// Reads a comma-separated built-in text resource line by line. Rules of its own: a field that
// starts with a double quote runs to the next lone quote ("" inside stands for one quote) and
// whatever follows the closing quote up to the separator is kept; leading spaces and tabs of a
// line are dropped, no other white space is; blank lines and lines starting with // are skipped.
// Text is UTF-8; the separator is one UTF-16 code unit.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lectio::orv {

class CsvLoader {
 public:
  CsvLoader() = default;
  ~CsvLoader() { Close(); }
  CsvLoader(const CsvLoader&) = delete;
  CsvLoader& operator=(const CsvLoader&) = delete;

  char16_t FieldSeparator() const { return m_fieldSeparator; }
  void SetFieldSeparator(char16_t separator);
  int FieldCount() const { return m_fieldCount; }

  // Loads the built-in resource `path` (every ".csv" and then every ".txt" removed from it).
  // `readFromResources` has no effect. False when there is no such text resource, or when a
  // resource is already open (that reader keeps its place).
  bool Open(std::string path, bool skipHeader, bool readFromResources);
  bool ReadLine();
  std::string GetField(int index) const;
  int32_t GetFieldToInt(int index) const;
  float GetFieldToFloat(int index) const;
  void Close();

  // The whole resource as one map per data line, from column name to field text. Columns are
  // named by the header line, or by their index ("0", "1", ...) without one; a field beyond the
  // named columns is kept under its index.
  static std::vector<std::map<std::string, std::string>> LoadCsvToObjectList(const std::string& path, bool hasFieldName,
                                                                             char16_t seprator);

  static bool IsWhiteSpace(char c) { return c == ' ' || c == '\t'; }
  static bool IsField(const std::string* line);
  int Split(std::string_view line);
  size_t ParseQuoted(std::string_view line, std::string& field, size_t index) const;
  size_t ParsePlane(std::string_view line, std::string& field, size_t index) const;

 private:
  // Owns its copy of the text, so a later Open that replaces m_csvData leaves it untouched.
  struct LineReader {
    std::string text;
    size_t pos = 0;
    bool Next(std::string& line);
  };
  size_t FindSeparator(std::string_view line, size_t from) const;

  std::unique_ptr<LineReader> m_stringReader;
  std::vector<std::string> m_fields;
  std::string m_csvData;
  int m_fieldCount = 0;
  char16_t m_fieldSeparator = u',';
  std::string m_separatorUtf8 = ",";
};

}  // namespace lectio::orv
