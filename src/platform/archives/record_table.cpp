/*
 * Holds typed rows column by column and converts them to and from a compact byte format. Each
 * field maps to a slot in either the integer or the text columns, and all columns have the same
 * length, which rows_ records. Encode writes the magic, class name, field list and row count, then
 * one whole column after another in field order. Decode reads the same sequence through Reader and
 * checks every count against the bytes left before reserving memory by it.
 */
#include "platform/archives/record_table.hpp"

#include <cstring>
#include <limits>
#include <set>

namespace lectio::archives {
namespace {

constexpr uint8_t kMagic[4] = {'L', 'R', 'T', 1};
// Far beyond any table this format carries; a crafted count above it is refused before
// anything is sized by it.
constexpr uint64_t kMaxRows = 1u << 20;

// Seven bits per byte, lowest first, with the high bit set while more follow: 300 becomes 0xAC
// 0x02.
void PutVarint(std::vector<uint8_t>& out, uint64_t v) {
  while (v >= 0x80) {
    out.push_back(static_cast<uint8_t>(v | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<uint8_t>(v));
}

void PutString(std::vector<uint8_t>& out, std::string_view s) {
  PutVarint(out, s.size());
  out.insert(out.end(), s.begin(), s.end());
}

// Reads from a byte span; every read checks the bytes left.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  size_t left() const { return bytes_.size() - pos_; }
  bool Varint(uint64_t* v) {
    uint64_t result = 0;
    // Shifts run from 0 to 63, so at most ten bytes are read; a number that continues past the
    // tenth is refused. `*v` is written only on success.
    for (int shift = 0; shift < 64; shift += 7) {
      if (pos_ >= bytes_.size()) return false;
      const uint8_t b = bytes_[pos_++];
      result |= static_cast<uint64_t>(b & 0x7f) << shift;
      if (!(b & 0x80)) {
        *v = result;
        return true;
      }
    }
    return false;
  }

  bool Byte(uint8_t* v) {
    if (pos_ >= bytes_.size()) return false;
    *v = bytes_[pos_++];
    return true;
  }

  bool String(std::string* s) {
    std::string_view v;
    if (!View(&v)) return false;
    s->assign(v);
    return true;
  }
  // The next string in place.
  bool View(std::string_view* s) {
    uint64_t n;
    // Comparing `n` with the bytes left, not adding it to pos_, keeps a huge length from wrapping
    // around. The view points into the input and is valid only while that input is.
    if (!Varint(&n) || n > left()) return false;
    *s = std::string_view(reinterpret_cast<const char*>(bytes_.data() + pos_), n);
    pos_ += n;
    return true;
  }

  // Caller checked left() >= 4 * count.
  void Int32s(int32_t* out, size_t count) {
    const uint8_t* p = bytes_.data() + pos_;
    for (size_t i = 0; i < count; ++i, p += 4) {
      // Assembled from single bytes, lowest first, so neither the host's byte order nor the
      // alignment of the data matters: FE FF FF FF gives -2.
      out[i] = static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                    static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
    }
    pos_ += 4 * count;
  }

  // Compares the very start of the data, whatever pos_ is, so it has to be the first read.
  bool Magic() {
    if (left() < sizeof(kMagic) || std::memcmp(bytes_.data(), kMagic, sizeof(kMagic)) != 0) return false;
    pos_ += sizeof(kMagic);
    return true;
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
};

}  // namespace

RecordTable::RecordTable(std::string className, std::vector<Field> fields)
    : className_(std::move(className)), fields_(std::move(fields)) {
  // Slots count separately for each type: fields Int32, String, Int32 get slots 0, 0 and 1. A slot
  // therefore means nothing without the field's type.
  columnSlot_.reserve(fields_.size());
  for (const Field& f : fields_) {
    if (f.type == FieldType::Int32) {
      columnSlot_.push_back(static_cast<int>(intColumns_.size()));
      intColumns_.emplace_back();
    } else {
      columnSlot_.push_back(static_cast<int>(stringColumns_.size()));
      stringColumns_.emplace_back();
    }
  }
}

// The -1 for an unknown name can be passed straight to the column getters, which answer it with an
// empty column.
int RecordTable::FieldIndex(std::string_view name) const {
  for (size_t i = 0; i < fields_.size(); ++i) {
    if (fields_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

size_t RecordTable::RowCount() const { return rows_; }

bool RecordTable::AddRow(std::vector<Value> row) {
  if (row.size() != fields_.size()) return false;
  // The whole row is checked before anything is appended. Failing halfway would leave some columns
  // longer than others.
  for (size_t i = 0; i < row.size(); ++i) {
    const bool isInt = std::holds_alternative<int32_t>(row[i]);
    if (isInt != (fields_[i].type == FieldType::Int32)) return false;
  }
  for (size_t i = 0; i < row.size(); ++i) {
    if (fields_[i].type == FieldType::Int32) {
      intColumns_[columnSlot_[i]].push_back(std::get<int32_t>(row[i]));
    } else {
      TextColumn& c = stringColumns_[columnSlot_[i]];
      c.blob += std::get<std::string>(row[i]);
      c.blob += '\0';
      // Each offset is the position just after a text's NUL, and the list begins with 0. The texts
      // "ab" and "" give the blob "ab\0\0" and the offsets 0, 3, 4.
      c.offsets.push_back(static_cast<uint32_t>(c.blob.size()));
    }
  }
  ++rows_;
  return true;
}

std::span<const int32_t> RecordTable::IntColumn(int field) const {
  if (field < 0 || static_cast<size_t>(field) >= fields_.size() || fields_[field].type != FieldType::Int32) {
    return {};
  }
  return intColumns_[columnSlot_[field]];
}

TextColumnView RecordTable::StringColumn(int field) const {
  if (field < 0 || static_cast<size_t>(field) >= fields_.size() || fields_[field].type != FieldType::String) {
    return {};
  }
  const TextColumn& c = stringColumns_[columnSlot_[field]];
  // There is one more offset than there are rows, hence the minus one.
  return {c.offsets.data(), c.blob.data(), c.offsets.size() - 1};
}

int32_t RecordTable::IntAt(size_t row, int field) const {
  const auto column = IntColumn(field);
  // A row out of range, an unknown field and a field of the other type all read as 0, so a caller
  // who must tell these from a stored 0 has to check first.
  return row < column.size() ? column[row] : 0;
}

std::string_view RecordTable::StringAt(size_t row, int field) const {
  const auto column = StringColumn(field);
  return row < column.size() ? column[row] : std::string_view();
}

void RecordTable::KeepOnlyTexts() {
  // Swapping with an empty vector releases the memory, which clear() would not have to do. Spans
  // from IntColumn and views from StringColumn taken earlier must not be used afterwards, as the
  // storage they point to is replaced.
  for (auto& column : intColumns_) std::vector<int32_t>().swap(column);
  // The blobs stay untouched, so pointers to their characters remain good. The single 0 keeps the
  // offsets consistent with no rows; an empty list would make size() - 1 wrap around.
  for (TextColumn& column : stringColumns_) column.offsets = std::vector<uint32_t>{0};
  rows_ = 0;
}

std::vector<uint8_t> RecordTable::Encode() const {
  std::vector<uint8_t> out(std::begin(kMagic), std::end(kMagic));
  PutString(out, className_);
  PutVarint(out, fields_.size());
  for (const Field& f : fields_) {
    out.push_back(static_cast<uint8_t>(f.type));
    PutString(out, f.name);
  }
  PutVarint(out, rows_);
  for (size_t i = 0; i < fields_.size(); ++i) {
    if (fields_[i].type == FieldType::Int32) {
      for (int32_t v : intColumns_[columnSlot_[i]]) {
        // Shifting the unsigned value gives the same four bytes, lowest first, for negative
        // numbers too; Reader::Int32s reverses this.
        const auto u = static_cast<uint32_t>(v);
        out.insert(out.end(), {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
                               static_cast<uint8_t>(u >> 24)});
      }
    } else {
      const TextColumnView column = StringColumn(static_cast<int>(i));
      for (size_t r = 0; r < column.size(); ++r) PutString(out, column[r]);
    }
  }
  return out;
}

// Returns a table only if the entire input fits the format. `error` may be null and is left alone
// on success.
std::optional<RecordTable> RecordTable::Decode(std::span<const uint8_t> bytes, std::string* error) {
  auto fail = [&](std::string why) -> std::optional<RecordTable> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  Reader in(bytes);
  if (!in.Magic()) return fail("not a record table (bad magic or version)");
  std::string className;
  uint64_t fieldCount;
  if (!in.String(&className) || !in.Varint(&fieldCount)) return fail("truncated header");
  // Every field takes at least two bytes (type and name length).
  if (fieldCount > in.left() / 2) return fail("field count larger than the data");
  std::vector<Field> fields;
  fields.reserve(fieldCount);
  std::set<std::string, std::less<>> seen;
  uint64_t minRowBytes = 0;
  for (uint64_t i = 0; i < fieldCount; ++i) {
    uint8_t type;
    Field f;
    if (!in.Byte(&type) || !in.String(&f.name)) return fail("truncated field list");
    if (type != static_cast<uint8_t>(FieldType::Int32) && type != static_cast<uint8_t>(FieldType::String)) {
      return fail("field " + f.name + " has unknown type " + std::to_string(type));
    }
    // FieldIndex returns the first match, so a second field of the same name could not be reached
    // by name.
    if (!seen.insert(f.name).second) return fail("field " + f.name + " appears twice");
    f.type = static_cast<FieldType>(type);
    // The least a row can take: four bytes for an integer, one length byte for an empty text.
    minRowBytes += f.type == FieldType::Int32 ? 4 : 1;
    fields.push_back(std::move(f));
  }
  uint64_t rows;
  if (!in.Varint(&rows)) return fail("truncated row count");
  // A table without fields has no bytes to bound its rows by: it can hold none.
  if (fieldCount == 0 && rows > 0) return fail("row count " + std::to_string(rows) + " in a table without fields");
  if (rows > kMaxRows) {
    return fail("row count " + std::to_string(rows) + " above the limit of " + std::to_string(kMaxRows));
  }
  // With one Int32 and one String field a row needs at least 5 bytes, so 50 bytes left allow 10
  // rows at most. Dividing avoids the overflow a multiplication could bring, and the first test
  // avoids dividing by zero when there are no fields.
  if (minRowBytes > 0 && rows > in.left() / minRowBytes) {
    return fail("row count " + std::to_string(rows) + " larger than the data");
  }

  RecordTable table(std::move(className), std::move(fields));
  for (size_t i = 0; i < table.fields_.size(); ++i) {
    const Field& f = table.fields_[i];
    if (f.type == FieldType::Int32) {
      // Needed despite the check on the row count, because text columns before this one may have
      // used far more than one byte per row. It also meets the precondition of Int32s.
      if (in.left() / 4 < rows) return fail("column " + f.name + " is truncated");
      auto& column = table.intColumns_[table.columnSlot_[i]];
      column.resize(rows);
      in.Int32s(column.data(), rows);
    } else {
      auto& column = table.stringColumns_[table.columnSlot_[i]];
      column.offsets.reserve(rows + 1);
      // The texts and their NULs take no more than what is left (each has a length byte).
      column.blob.reserve(in.left());
      for (uint64_t r = 0; r < rows; ++r) {
        std::string_view text;
        if (!in.View(&text)) return fail("column " + f.name + " is truncated");
        column.blob += text;
        column.blob += '\0';
        // Offsets are 32 bits wide, so the size is checked before the cast could cut it short.
        if (column.blob.size() > UINT32_MAX) return fail("column " + f.name + " is larger than a table may hold");
        column.offsets.push_back(static_cast<uint32_t>(column.blob.size()));
      }
    }
  }
  if (in.left() != 0) return fail("unexpected bytes after the last column");
  // The columns were filled directly, without AddRow, so the row count is set here once all of
  // them are complete.
  table.rows_ = rows;
  return table;
}

}  // namespace lectio::archives
