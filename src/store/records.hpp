#pragma once
// The language data sets as the archives deliver them: one record class per language and kind,
// with the fields in the order each class declares them. A data set keeps the record table it
// was decoded from alive, and its text fields are views into that table, so copying a data set
// into the text store never copies a verse text.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/archives/archive.hpp"
#include "platform/archives/record_table.hpp"

namespace lectio {

// Base of every stored asset object.
class CustomAsset {
 public:
  virtual ~CustomAsset() = default;
  // The stored class name, e.g. "Data_Bible_English".
  virtual std::string_view className() const = 0;
};

template <typename Set, typename Table = archives::RecordTable>
std::shared_ptr<Set> DecodeDataSet(std::shared_ptr<const Table> table, std::string* error);

// Base of the language data sets.
class Data : public CustomAsset {
 public:
  // Name of the CSV text the set was authored from; never read at run time.
  std::string _csvFile;

  // What keeps the set's texts alive (null for a set made in memory): a store that views the
  // texts can hold this alone and let the records go.
  const std::shared_ptr<const void>& owner() const { return owner_; }

 protected:
  template <typename Set, typename Table>
  friend std::shared_ptr<Set> DecodeDataSet(std::shared_ptr<const Table>, std::string*);
  // Owns the texts the records view: the record table decoded from an archive, or a mapped
  // decoded store.
  std::shared_ptr<const void> owner_;
};

template <typename Record>
class DataSet : public Data {
 public:
  using RecordType = Record;
  std::vector<Record> _dataList;
  // A text field few rows fill (a psalm's title), when the record declares one and the table
  // has it: the rows that fill it, in row order, with their text. Kept apart from the records
  // so that the many rows without it cost nothing.
  std::vector<std::pair<uint32_t, std::string_view>> _sparseText;
};

// --- record classes ---
// Each lists its fields (name and member) in declared order; decoding maps them by name.

// Fields a record reads when the table has them and leaves at their default when it has not:
// the verse's reference places (see store/verse_identity.hpp), which older archives lack, and
// the psalm titles, read into the set's sparse text.
#define LECTIO_VERSE_REFERENCE_FIELD(Name) \
  template <typename F>                    \
  static void OptionalFields(F&& f) {      \
    f("reference", &Name::reference);      \
  }                                        \
  static constexpr std::string_view kSparseTextField = "title";

#define LECTIO_VERSE_RECORD(Name)                                                                             \
  struct Name {                                                                                               \
    int32_t book = 0;                                                                                         \
    int32_t chapter = 0;                                                                                      \
    int32_t verse = 0;                                                                                        \
    int32_t reference = 0;                                                                                    \
    std::string_view text;                                                                                    \
    template <typename F>                                                                                     \
    static void Fields(F&& f) {                                                                               \
      f("book", &Name::book), f("chapter", &Name::chapter), f("verse", &Name::verse), f("text", &Name::text); \
    }                                                                                                         \
    LECTIO_VERSE_REFERENCE_FIELD(Name)                                                                        \
  };
// Two languages declare the text before the verse number.
#define LECTIO_VERSE_RECORD_TEXT_FIRST(Name)                                                                  \
  struct Name {                                                                                               \
    int32_t book = 0;                                                                                         \
    int32_t chapter = 0;                                                                                      \
    std::string_view text;                                                                                    \
    int32_t verse = 0;                                                                                        \
    int32_t reference = 0;                                                                                    \
    template <typename F>                                                                                     \
    static void Fields(F&& f) {                                                                               \
      f("book", &Name::book), f("chapter", &Name::chapter), f("text", &Name::text), f("verse", &Name::verse); \
    }                                                                                                         \
    LECTIO_VERSE_REFERENCE_FIELD(Name)                                                                        \
  };
#define LECTIO_BOOK_NAME_RECORD(Name)                           \
  struct Name {                                                 \
    int32_t book = 0;                                           \
    std::string_view book_name;                                 \
    template <typename F>                                       \
    static void Fields(F&& f) {                                 \
      f("book", &Name::book), f("book_name", &Name::book_name); \
    }                                                           \
  };
#define LECTIO_BOOK_NAME_INDEXED_RECORD(Name)                                                       \
  struct Name {                                                                                     \
    int32_t book = 0;                                                                               \
    std::string_view book_index;                                                                    \
    std::string_view book_name;                                                                     \
    template <typename F>                                                                           \
    static void Fields(F&& f) {                                                                     \
      f("book", &Name::book), f("book_index", &Name::book_index), f("book_name", &Name::book_name); \
    }                                                                                               \
  };
#define LECTIO_BOOK_NAME_TESTAMENT_RECORD(Name)                                                   \
  struct Name {                                                                                   \
    int32_t book = 0;                                                                             \
    std::string_view book_name;                                                                   \
    std::string_view testament;                                                                   \
    template <typename F>                                                                         \
    static void Fields(F&& f) {                                                                   \
      f("book", &Name::book), f("book_name", &Name::book_name), f("testament", &Name::testament); \
    }                                                                                             \
  };
#define LECTIO_MENU_RECORD(Name)                                  \
  struct Name {                                                   \
    int32_t index = 0;                                            \
    std::string_view menu_name;                                   \
    template <typename F>                                         \
    static void Fields(F&& f) {                                   \
      f("index", &Name::index), f("menu_name", &Name::menu_name); \
    }                                                             \
  };

LECTIO_VERSE_RECORD(Bible_EnglishInfo)
LECTIO_VERSE_RECORD(Bible_KoreanInfo)
LECTIO_VERSE_RECORD(Bible_JapaneseInfo)
LECTIO_VERSE_RECORD(Bible_GermanInfo)
LECTIO_VERSE_RECORD(Bible_FrenchInfo)
LECTIO_VERSE_RECORD_TEXT_FIRST(Bible_RussianInfo)
LECTIO_VERSE_RECORD(Bible_PortugueseInfo)
LECTIO_VERSE_RECORD_TEXT_FIRST(Bible_SpanishInfo)
LECTIO_VERSE_RECORD(Bible_ArabicInfo)
LECTIO_VERSE_RECORD(Bible_Chinese_SInfo)
LECTIO_VERSE_RECORD(Bible_Chinese_TInfo)
LECTIO_VERSE_RECORD(Bible_ItalianInfo)

struct Bible_BookName_EnglishInfo {
  int32_t book = 0;
  std::string_view book_name;
  std::string_view testament;
  std::string_view composition;
  template <typename F>
  static void Fields(F&& f) {
    f("book", &Bible_BookName_EnglishInfo::book), f("book_name", &Bible_BookName_EnglishInfo::book_name),
        f("testament", &Bible_BookName_EnglishInfo::testament),
        f("composition", &Bible_BookName_EnglishInfo::composition);
  }
};
LECTIO_BOOK_NAME_INDEXED_RECORD(Bible_BookName_KoreanInfo)
LECTIO_BOOK_NAME_RECORD(Bible_BookName_JapaneseInfo)
LECTIO_BOOK_NAME_INDEXED_RECORD(Bible_BookName_GermanInfo)
LECTIO_BOOK_NAME_RECORD(Bible_BookName_FrenchInfo)
LECTIO_BOOK_NAME_TESTAMENT_RECORD(Bible_BookName_RussianInfo)
LECTIO_BOOK_NAME_TESTAMENT_RECORD(Bible_BookName_PortugueseInfo)
LECTIO_BOOK_NAME_RECORD(Bible_BookName_SpanishInfo)
LECTIO_BOOK_NAME_RECORD(Bible_BookName_ArabicInfo)
LECTIO_BOOK_NAME_RECORD(Bible_BookName_Chinese_SInfo)
LECTIO_BOOK_NAME_RECORD(Bible_BookName_Chinese_TInfo)
LECTIO_BOOK_NAME_RECORD(Bible_BookName_ItalianInfo)

LECTIO_MENU_RECORD(Bible_Menus_EnglishInfo)
LECTIO_MENU_RECORD(Bible_Menus_KoreanInfo)

#undef LECTIO_VERSE_RECORD
#undef LECTIO_VERSE_REFERENCE_FIELD
#undef LECTIO_VERSE_RECORD_TEXT_FIRST
#undef LECTIO_BOOK_NAME_RECORD
#undef LECTIO_BOOK_NAME_INDEXED_RECORD
#undef LECTIO_BOOK_NAME_TESTAMENT_RECORD
#undef LECTIO_MENU_RECORD

// --- data set classes ---

#define LECTIO_DATA_SET(Name, Record)                                  \
  class Name final : public DataSet<Record> {                          \
   public:                                                             \
    static constexpr std::string_view kClassName = #Name;              \
    std::string_view className() const override { return kClassName; } \
  };

LECTIO_DATA_SET(Data_Bible_English, Bible_EnglishInfo)
LECTIO_DATA_SET(Data_Bible_Korean, Bible_KoreanInfo)
LECTIO_DATA_SET(Data_Bible_Japanese, Bible_JapaneseInfo)
LECTIO_DATA_SET(Data_Bible_German, Bible_GermanInfo)
LECTIO_DATA_SET(Data_Bible_French, Bible_FrenchInfo)
LECTIO_DATA_SET(Data_Bible_Russian, Bible_RussianInfo)
LECTIO_DATA_SET(Data_Bible_Portuguese, Bible_PortugueseInfo)
LECTIO_DATA_SET(Data_Bible_Spanish, Bible_SpanishInfo)
LECTIO_DATA_SET(Data_Bible_Arabic, Bible_ArabicInfo)
LECTIO_DATA_SET(Data_Bible_Chinese_S, Bible_Chinese_SInfo)
LECTIO_DATA_SET(Data_Bible_Chinese_T, Bible_Chinese_TInfo)
LECTIO_DATA_SET(Data_Bible_Italian, Bible_ItalianInfo)

LECTIO_DATA_SET(Data_Bible_BookName_English, Bible_BookName_EnglishInfo)
LECTIO_DATA_SET(Data_Bible_BookName_Korean, Bible_BookName_KoreanInfo)
LECTIO_DATA_SET(Data_Bible_BookName_Japanese, Bible_BookName_JapaneseInfo)
LECTIO_DATA_SET(Data_Bible_BookName_German, Bible_BookName_GermanInfo)
LECTIO_DATA_SET(Data_Bible_BookName_French, Bible_BookName_FrenchInfo)
LECTIO_DATA_SET(Data_Bible_BookName_Russian, Bible_BookName_RussianInfo)
LECTIO_DATA_SET(Data_Bible_BookName_Portuguese, Bible_BookName_PortugueseInfo)
LECTIO_DATA_SET(Data_Bible_BookName_Spanish, Bible_BookName_SpanishInfo)
LECTIO_DATA_SET(Data_Bible_BookName_Arabic, Bible_BookName_ArabicInfo)
LECTIO_DATA_SET(Data_Bible_BookName_Chinese_S, Bible_BookName_Chinese_SInfo)
LECTIO_DATA_SET(Data_Bible_BookName_Chinese_T, Bible_BookName_Chinese_TInfo)
LECTIO_DATA_SET(Data_Bible_BookName_Italian, Bible_BookName_ItalianInfo)

LECTIO_DATA_SET(Data_Bible_Menus_English, Bible_Menus_EnglishInfo)
LECTIO_DATA_SET(Data_Bible_Menus_Korean, Bible_Menus_KoreanInfo)

#undef LECTIO_DATA_SET

// Decodes a record table as the data set class `Set`: the table's class name must be the set's
// and every declared field must be present with its type. Null on mismatch, with one line in
// `error` naming what is wrong.
// Size budget of one data set: many times what any real text needs (about 31,000 verses and a
// few MB), so a crafted archive that unpacks to millions of rows is refused instead of loaded.
inline constexpr size_t kMaxDataSetRows = 250'000;
inline constexpr size_t kMaxDataSetTextBytes = 64u << 20;
// A data set at its budget fits one archive (its text, and per row four fields of four bytes).
static_assert(kMaxDataSetTextBytes + kMaxDataSetRows * 16 <= archives::kMaxArchiveBytes);

// `Table` is a RecordTable or anything that answers the same: className(), fields(),
// FieldIndex(), RowCount(), IntColumn() and StringColumn() (indexable, each item viewable as text).
template <typename Set, typename Table>
std::shared_ptr<Set> DecodeDataSet(std::shared_ptr<const Table> table, std::string* error) {
  auto fail = [&](std::string why) -> std::shared_ptr<Set> {
    if (error) *error = std::string(Set::kClassName) + ": " + why;
    return nullptr;
  };
  if (!table) return fail("no table");
  if (table->className() != Set::kClassName) return fail("the table holds " + std::string(table->className()));
  // Every field and the budget are checked before anything is sized by the row count.
  std::string missing;
  size_t textBytes = 0;
  Set::RecordType::Fields([&](std::string_view name, auto member) {
    if (!missing.empty()) return;
    using Member = std::remove_reference_t<decltype(std::declval<typename Set::RecordType&>().*member)>;
    const int field = table->FieldIndex(name);
    constexpr archives::FieldType want =
        std::is_same_v<Member, int32_t> ? archives::FieldType::Int32 : archives::FieldType::String;
    if (field < 0 || table->fields()[static_cast<size_t>(field)].type != want) missing = std::string(name);
    if constexpr (!std::is_same_v<Member, int32_t>) {
      if (missing.empty()) {
        const auto column = table->StringColumn(field);
        for (size_t i = 0; i < column.size(); ++i) textBytes += std::string_view(column[i]).size();
      }
    }
  });
  if (!missing.empty()) return fail("field " + missing + " is missing or of another type");
  int sparseField = -1;
  if constexpr (requires { Set::RecordType::kSparseTextField; }) {
    const int field = table->FieldIndex(Set::RecordType::kSparseTextField);
    if (field >= 0 && table->fields()[static_cast<size_t>(field)].type == archives::FieldType::String) {
      sparseField = field;
      const auto column = table->StringColumn(field);
      for (size_t i = 0; i < column.size(); ++i) textBytes += std::string_view(column[i]).size();
    }
  }
  const size_t rows = table->RowCount();
  if (rows > kMaxDataSetRows)
    return fail(std::to_string(rows) + " rows, more than a data set may hold (" + std::to_string(kMaxDataSetRows) +
                ")");
  if (textBytes > kMaxDataSetTextBytes)
    return fail(std::to_string(textBytes) + " bytes of text, more than a data set may hold (" +
                std::to_string(kMaxDataSetTextBytes) + ")");
  auto set = std::make_shared<Set>();
  set->_dataList.resize(rows);
  Set::RecordType::Fields([&](std::string_view name, auto member) {
    using Member = std::remove_reference_t<decltype(std::declval<typename Set::RecordType&>().*member)>;
    const int field = table->FieldIndex(name);
    if constexpr (std::is_same_v<Member, int32_t>) {
      auto column = table->IntColumn(field);
      for (size_t i = 0; i < rows; ++i) set->_dataList[i].*member = column[i];
    } else {
      auto column = table->StringColumn(field);
      for (size_t i = 0; i < rows; ++i) set->_dataList[i].*member = std::string_view(column[i]);
    }
  });
  if constexpr (requires { Set::RecordType::OptionalFields([](std::string_view, auto) {}); }) {
    Set::RecordType::OptionalFields([&](std::string_view name, auto member) {
      static_assert(std::is_same_v<std::remove_reference_t<decltype(std::declval<typename Set::RecordType&>().*member)>,
                                   int32_t>);
      const int field = table->FieldIndex(name);
      if (field < 0 || table->fields()[static_cast<size_t>(field)].type != archives::FieldType::Int32) return;
      auto column = table->IntColumn(field);
      for (size_t i = 0; i < rows; ++i) set->_dataList[i].*member = column[i];
    });
  }
  if (sparseField >= 0) {
    const auto column = table->StringColumn(sparseField);
    for (size_t i = 0; i < rows && i < column.size(); ++i) {
      const std::string_view text(column[i]);
      if (!text.empty()) set->_sparseText.emplace_back(static_cast<uint32_t>(i), text);
    }
  }
  set->owner_ = std::move(table);
  return set;
}

// Decodes a table as the data set class its class name names. Null for an unknown class or a
// table that does not fit its class, with one line in `error`.
std::shared_ptr<Data> DecodeAnyDataSet(std::shared_ptr<const archives::RecordTable> table, std::string* error);
class MappedTable;
std::shared_ptr<Data> DecodeAnyDataSet(std::shared_ptr<const MappedTable> table, std::string* error);

}  // namespace lectio
