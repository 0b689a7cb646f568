#pragma once
// A record table read in place from a mapped file: the columns are views into the mapping, so
// a data set decoded from it copies no text and allocates only its record list. The table
// keeps the mapping alive; so does every data set decoded from it.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/archives/record_table.hpp"

namespace lectio {

// A whole file mapped read-only.
class MappedFile {
 public:
  // Null with the reason in `error` when the file cannot be opened or mapped.
  static std::shared_ptr<const MappedFile> Open(const std::filesystem::path& file, std::string* error);
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  std::span<const uint8_t> bytes() const { return {data_, size_}; }

 private:
  MappedFile(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  const uint8_t* data_;
  size_t size_;
};

using MappedTextColumn = archives::TextColumnView;

class MappedTable {
 public:
  struct Column {
    const int32_t* ints = nullptr;  // Int32 columns
    MappedTextColumn texts;         // String columns
  };
  MappedTable(std::shared_ptr<const MappedFile> file, std::string className, std::vector<archives::Field> fields,
              std::vector<Column> columns, size_t rows)
      : file_(std::move(file)),
        className_(std::move(className)),
        fields_(std::move(fields)),
        columns_(std::move(columns)),
        rows_(rows) {}

  std::string_view className() const { return className_; }
  const std::vector<archives::Field>& fields() const { return fields_; }
  int FieldIndex(std::string_view name) const {
    for (size_t i = 0; i < fields_.size(); ++i)
      if (fields_[i].name == name) return static_cast<int>(i);
    return -1;
  }
  size_t RowCount() const { return rows_; }
  // Empty for an unknown field or one of the other type.
  std::span<const int32_t> IntColumn(int field) const {
    if (!Is(field, archives::FieldType::Int32)) return {};
    return {columns_[static_cast<size_t>(field)].ints, rows_};
  }
  MappedTextColumn StringColumn(int field) const {
    if (!Is(field, archives::FieldType::String)) return {};
    return columns_[static_cast<size_t>(field)].texts;
  }
  // The rows [first, first + count) alone, viewing the same mapping (a text column's offsets
  // stay absolute, so its first row need not start at 0).
  MappedTable Rows(size_t first, size_t count) const {
    first = std::min(first, rows_);
    count = std::min(count, rows_ - first);
    std::vector<Column> columns = columns_;
    for (Column& c : columns) {
      if (c.ints) c.ints += first;
      if (c.texts.offsets) c.texts = {c.texts.offsets + first, c.texts.blob, count};
    }
    return MappedTable(file_, className_, fields_, std::move(columns), count);
  }

 private:
  bool Is(int field, archives::FieldType type) const {
    return field >= 0 && static_cast<size_t>(field) < fields_.size() &&
           fields_[static_cast<size_t>(field)].type == type;
  }
  std::shared_ptr<const MappedFile> file_;
  std::string className_;
  std::vector<archives::Field> fields_;
  std::vector<Column> columns_;
  size_t rows_;
};

}  // namespace lectio
