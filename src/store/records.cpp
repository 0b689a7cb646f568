#include "store/records.hpp"

#include <functional>
#include <map>

namespace lectio {
namespace {

using Decoder = std::function<std::shared_ptr<Data>(std::shared_ptr<const archives::RecordTable>, std::string*)>;

template <typename Set>
std::pair<const std::string_view, Decoder> Entry() {
  return {Set::kClassName, [](std::shared_ptr<const archives::RecordTable> t, std::string* e) -> std::shared_ptr<Data> {
            return DecodeDataSet<Set>(std::move(t), e);
          }};
}

const std::map<std::string_view, Decoder>& Decoders() {
  static const std::map<std::string_view, Decoder> decoders{
      Entry<Data_Bible_English>(),           Entry<Data_Bible_Korean>(),
      Entry<Data_Bible_Japanese>(),          Entry<Data_Bible_German>(),
      Entry<Data_Bible_French>(),            Entry<Data_Bible_Russian>(),
      Entry<Data_Bible_Portuguese>(),        Entry<Data_Bible_Spanish>(),
      Entry<Data_Bible_Arabic>(),            Entry<Data_Bible_Chinese_S>(),
      Entry<Data_Bible_Chinese_T>(),         Entry<Data_Bible_Italian>(),
      Entry<Data_Bible_BookName_English>(),  Entry<Data_Bible_BookName_Korean>(),
      Entry<Data_Bible_BookName_Japanese>(), Entry<Data_Bible_BookName_German>(),
      Entry<Data_Bible_BookName_French>(),   Entry<Data_Bible_BookName_Russian>(),
      Entry<Data_Bible_BookName_Portuguese>(), Entry<Data_Bible_BookName_Spanish>(),
      Entry<Data_Bible_BookName_Arabic>(),   Entry<Data_Bible_BookName_Chinese_S>(),
      Entry<Data_Bible_BookName_Chinese_T>(), Entry<Data_Bible_BookName_Italian>(),
      Entry<Data_Bible_Menus_English>(),     Entry<Data_Bible_Menus_Korean>(),
  };
  return decoders;
}

}  // namespace

std::shared_ptr<Data> DecodeAnyDataSet(std::shared_ptr<const archives::RecordTable> table, std::string* error) {
  if (!table) {
    if (error) *error = "no table";
    return nullptr;
  }
  auto it = Decoders().find(table->className());
  if (it == Decoders().end()) {
    if (error) *error = table->className() + " is not a data set class";
    return nullptr;
  }
  return it->second(std::move(table), error);
}

}  // namespace lectio
