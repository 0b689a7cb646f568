#include "store/parallel_text.hpp"

#include <algorithm>

namespace lectio::DBBible {

std::vector<VersePair> ChapterPairs(const Info& first, const Info& second, int b, int c) {
  const std::vector<int> a = first.ChapterVerseNumbers(b, c), z = second.ChapterVerseNumbers(b, c);
  std::vector<int> all;
  all.reserve(a.size() + z.size());
  std::set_union(a.begin(), a.end(), z.begin(), z.end(), std::back_inserter(all));
  std::vector<VersePair> out;
  out.reserve(all.size());
  for (int v : all) out.push_back({v, first.FindRow(b, c, v), second.FindRow(b, c, v)});
  return out;
}

int PartnerRow(const Info& first, const Info& second, int firstRow) {
  if (firstRow < 0 || firstRow >= first.GetCount_ByBible()) return -1;
  const Bible& r = first.dataList().bibleList[static_cast<size_t>(firstRow)];
  return second.FindRow(r.book, r.chapter, r.verse);
}

std::string PartnerText(const Info& first, const Info& second, int firstRow) {
  const int row = PartnerRow(first, second, firstRow);
  return row < 0 ? std::string() : second.GetText(row);
}

namespace {

std::string Paired(const Info& first, const Info* second, int b, int c, int v,
                   std::string (Info::*text)(int) const) {
  std::string out;
  if (const int row = first.FindRow(b, c, v); row >= 0) out = (first.*text)(row);
  if (second) {
    if (const int row = second->FindRow(b, c, v); row >= 0) {
      if (!out.empty()) out += '\n';
      out += (second->*text)(row);
    }
  }
  return out;
}

}  // namespace

std::string PairedRealText(const Info& first, const Info* second, int b, int c, int v) {
  return Paired(first, second, b, c, v, &Info::GetRealText);
}

std::string PairedCopyText(const Info& first, const Info* second, int b, int c, int v) {
  return Paired(first, second, b, c, v, &Info::GetCopyText);
}

}  // namespace lectio::DBBible
