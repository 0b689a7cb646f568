#pragma once
// The stored-asset form of a data set: a class name, typed fields in declared order and rows.
// Readers map fields by name, so the declared order of a record class does not matter to them.
//
// Encoded form (integers little-endian, varint = unsigned LEB128):
//   "LRT" and a version byte (1); varint class-name length + UTF-8 bytes; varint field count;
//   per field: type byte, varint name length + UTF-8 bytes; varint row count; then one column
//   per field in field order: Int32 columns as row-count 4-byte values, String columns as
//   row-count (varint length + UTF-8 bytes).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace lectio::archives {

enum class FieldType : uint8_t { Int32 = 1, String = 2 };

struct Field {
  std::string name;
  FieldType type;
};

// The texts of a string column, stored one after another in one block, each followed by a
// NUL: row i is blob[offsets[i], offsets[i + 1] - 1). Kept as one block, a column is a few
// allocations however many rows it has, and a scan of all its texts needs no copy.
struct TextColumnView {
  const uint32_t* offsets = nullptr;
  const char* blob = nullptr;
  size_t rows = 0;
  size_t size() const { return rows; }
  bool empty() const { return rows == 0; }
  std::string_view operator[](size_t i) const { return {blob + offsets[i], offsets[i + 1] - offsets[i] - 1}; }
};

class RecordTable {
 public:
  using Value = std::variant<int32_t, std::string>;

  RecordTable() = default;
  RecordTable(std::string className, std::vector<Field> fields);

  const std::string& className() const { return className_; }
  const std::vector<Field>& fields() const { return fields_; }
  // Column position of a field, or -1.
  int FieldIndex(std::string_view name) const;
  size_t RowCount() const;

  // False (and nothing added) when the row does not match the fields in count and type.
  bool AddRow(std::vector<Value> row);
  // Out-of-range rows, unknown fields and fields of the other type read as 0 / empty text.
  // Texts are views of the table, valid while it lives.
  int32_t IntAt(size_t row, int field) const;
  std::string_view StringAt(size_t row, int field) const;
  // A whole column, for bulk copies; empty for an unknown field or one of the other type.
  std::span<const int32_t> IntColumn(int field) const;
  TextColumnView StringColumn(int field) const;

  // Frees the numbers and where each text starts, keeping the texts themselves in place: for a
  // table kept only so that views of its texts stay valid. It reads as empty afterwards.
  void KeepOnlyTexts();

  std::vector<uint8_t> Encode() const;
  // Null on malformed input, with a one-line reason in `error`.
  static std::optional<RecordTable> Decode(std::span<const uint8_t> bytes, std::string* error);

 private:
  std::string className_;
  std::vector<Field> fields_;
  // Column-major storage keeps decoding a 31,000-row table to a few allocations.
  struct TextColumn {
    std::string blob;                  // the texts, each followed by a NUL
    std::vector<uint32_t> offsets{0};  // where each text starts, then the end
  };
  std::vector<std::vector<int32_t>> intColumns_;
  std::vector<TextColumn> stringColumns_;
  std::vector<int> columnSlot_;  // field index -> slot in its type's column list
  size_t rows_ = 0;
};

}  // namespace lectio::archives
