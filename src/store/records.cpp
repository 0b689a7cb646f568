/*
 * Turns a table known only by its class name into the matching data set. Both overloads of
 * DecodeAnyDataSet lead to DecodeAny, which finds the name in a map kept per table type and calls
 * the DecodeDataSet instance stored there. The result comes back as a pointer to the base Data, or
 * null with a reason.
 */
#include "store/records.hpp"

#include <functional>
#include <map>

#include "store/mapped_table.hpp"

namespace lectio {
namespace {

template <typename Table>
using Decoder = std::function<std::shared_ptr<Data>(std::shared_ptr<const Table>, std::string*)>;

template <typename Table>
struct Entries {
  // With Table fixed by the struct, a list entry has to name only its set.
  template <typename Set>
  static std::pair<const std::string_view, Decoder<Table>> Entry() {
    return {Set::kClassName, [](std::shared_ptr<const Table> t, std::string* e) -> std::shared_ptr<Data> {
              return DecodeDataSet<Set, Table>(std::move(t), e);
            }};
  }
};

template <typename Table>
const std::map<std::string_view, Decoder<Table>>& Decoders() {
  using E = Entries<Table>;
// E depends on Table, so the language requires the word template before the member's name; the
// macro keeps it out of the list.
#define Entry E::template Entry
  // Built at first use, once per table type. The keys view the classes' static names, so they stay
  // valid. A set class left out of this list is refused by DecodeAny.
  static const std::map<std::string_view, Decoder<Table>> decoders{
      Entry<Data_Bible_English>(),
      Entry<Data_Bible_Korean>(),
      Entry<Data_Bible_Japanese>(),
      Entry<Data_Bible_German>(),
      Entry<Data_Bible_French>(),
      Entry<Data_Bible_Russian>(),
      Entry<Data_Bible_Portuguese>(),
      Entry<Data_Bible_Spanish>(),
      Entry<Data_Bible_Arabic>(),
      Entry<Data_Bible_Chinese_S>(),
      Entry<Data_Bible_Chinese_T>(),
      Entry<Data_Bible_Italian>(),
      Entry<Data_Bible_BookName_English>(),
      Entry<Data_Bible_BookName_Korean>(),
      Entry<Data_Bible_BookName_Japanese>(),
      Entry<Data_Bible_BookName_German>(),
      Entry<Data_Bible_BookName_French>(),
      Entry<Data_Bible_BookName_Russian>(),
      Entry<Data_Bible_BookName_Portuguese>(),
      Entry<Data_Bible_BookName_Spanish>(),
      Entry<Data_Bible_BookName_Arabic>(),
      Entry<Data_Bible_BookName_Chinese_S>(),
      Entry<Data_Bible_BookName_Chinese_T>(),
      Entry<Data_Bible_BookName_Italian>(),
      Entry<Data_Bible_Menus_English>(),
      Entry<Data_Bible_Menus_Korean>(),
  };
#undef Entry
  return decoders;
}

template <typename Table>
std::shared_ptr<Data> DecodeAny(std::shared_ptr<const Table> table, std::string* error) {
  if (!table) {
    if (error) *error = "no table";
    return nullptr;
  }
  auto it = Decoders<Table>().find(table->className());
  if (it == Decoders<Table>().end()) {
    if (error) *error = std::string(table->className()) + " is not a data set class";
    return nullptr;
  }
  // The table is handed over only after the lookup, which needed its class name.
  return it->second(std::move(table), error);
}

}  // namespace

std::shared_ptr<Data> DecodeAnyDataSet(std::shared_ptr<const archives::RecordTable> table, std::string* error) {
  return DecodeAny(std::move(table), error);
}

std::shared_ptr<Data> DecodeAnyDataSet(std::shared_ptr<const MappedTable> table, std::string* error) {
  return DecodeAny(std::move(table), error);
}

}  // namespace lectio
