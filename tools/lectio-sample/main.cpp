// Writes small made-up data sets (English, Korean, German, Russian, Japanese and both Chinese) in the
// reader's archive layout, so that screenshots and demos need no real Bible text:
// lectio-sample --out DIR
// The German texts lack verse 3 of each book's first chapter and the Russian ones have a verse
// 13 there, so two texts side by side show a verse only one of them has.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "books.hpp"
#include "data_sets.hpp"
#include "layouts.hpp"

namespace {

using namespace lectio::pack;

struct Language {
  const char* name;
  const char* bookWord;  // book names are "<word> <n>"
  std::vector<std::string> sentences;
  std::vector<std::string> menus;  // only the languages with a menu set of their own
  int missingVerse = 0;            // in chapter 1 of each book; 0 for none
  int extraVerse = 0;              // in chapter 1 of each book, after the twelve; 0 for none
};

const Language kLanguages[] = {
    {"English",
     "Book",
     {"This is a sample verse, written for the layout of the reader and for nothing else.",
      "Every line here is made up, so the screen can be shown without any real text.",
      "A longer sample verse shows how a paragraph wraps across several lines of the page and keeps a calm, "
      "even rhythm from the left margin to the right.",
      "Short lines are fine too."},
     {"Verse Mode", "Chapter Mode", "Bookmarks", "Settings"}},
    {"Korean",
     "책",
     {"이것은 화면 배치를 보여 주기 위해 만든 예시 구절입니다.",
      "여기 있는 모든 문장은 지어낸 것이어서 실제 본문 없이도 화면을 보여 줄 수 있습니다.",
      "조금 더 긴 예시 구절은 문단이 여러 줄에 걸쳐 어떻게 나뉘는지, 왼쪽 여백에서 오른쪽 여백까지 고르게 "
      "이어지는지를 보여 줍니다.",
      "짧은 줄도 괜찮습니다."},
     {"절 보기", "장 보기", "책갈피", "설정"}},
    {"German",
     "Buch",
     {"Dies ist ein Beispielvers, nur für das Layout des Lesers geschrieben.",
      "Jede Zeile hier ist erfunden, damit sich der Bildschirm ohne echten Text zeigen lässt.",
      "Ein längerer Beispielvers zeigt, wie ein Absatz über mehrere Zeilen der Seite umbricht und vom linken "
      "bis zum rechten Rand gleichmäßig weiterläuft.",
      "Auch kurze Zeilen sind gut."},
     {},
     3},
    {"Russian",
     "Книга",
     {"Это пример стиха, написанный только для показа вёрстки.",
      "Каждая строка здесь придумана, чтобы экран можно было показать без настоящего текста.",
      "Более длинный пример показывает, как абзац переносится на несколько строк страницы и ровно идёт "
      "от левого поля до правого.",
      "Короткие строки тоже хороши."},
     {},
     0,
     13},
    {"Japanese",
     "書",
     {"これは読書画面の組版を見せるためだけに書いた例文です。",
      "ここにある行はすべて作り話なので、本物の本文がなくても画面を見せられます。",
      "少し長い例文は、段落がページの何行にもわたって折り返され、左の余白から右の余白まで落ち着いた調子で続く様子を"
      "見せます。",
      "道を行く者は食を分け合い、神の名を呼ぶ。"},
     {}},
    {"Chinese_T",
     "書卷",
     {"這是為展示閱讀器排版而寫的示例句子。", "這裡的每一行都是編造的，因此不用真實的文本也能展示螢幕。",
      "較長的示例句子展示一個段落如何在頁面上跨越幾行換行，並從左邊距到右邊距保持均勻的節奏。",
      "行道者分食，呼神之名。"},
     {}},
    {"Chinese_S",
     "书卷",
     {"这是为展示阅读器排版而写的示例句子。", "这里的每一行都是编造的，因此不用真实的文本也能展示屏幕。",
      "较长的示例句子展示一个段落如何在页面上跨越几行换行，并从左边距到右边距保持均匀的节奏。",
      "行道者分食，呼神之名。短句也可以。"},
     {}},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || std::string(argv[1]) != "--out") {
    std::fprintf(stderr, "usage: lectio-sample --out DIR\n");
    return 2;
  }
  const std::filesystem::path dir = std::string(argv[2]) + "/AssetBundles/Linux";
  std::filesystem::create_directories(dir);
  std::vector<std::string> written;
  std::string error;
  for (const Language& lang : kLanguages) {
    const LanguageLayout* layout = FindLayout(lang.name);
    std::vector<VerseRecord> verses;
    std::vector<BookNameRecord> names;
    for (const CanonBook& book : CanonBooks()) {
      names.push_back({&book, std::string(lang.bookWord) + " " + std::to_string(book.number)});
      for (int chapter = 1; chapter <= 3; ++chapter) {
        const int last = chapter == 1 && lang.extraVerse ? lang.extraVerse : 12;
        for (int verse = 1; verse <= last; ++verse) {
          if (chapter == 1 && verse == lang.missingVerse) continue;
          const auto& s = lang.sentences[static_cast<size_t>(verse + chapter) % lang.sentences.size()];
          verses.push_back({book.number, chapter, verse, s});
        }
      }
    }
    std::vector<MenuEntry> menus;
    for (size_t i = 0; i < lang.menus.size(); ++i) menus.push_back({static_cast<int>(i + 1), lang.menus[i]});
    std::vector<lectio::archives::RecordTable> tables{VerseTable(*layout, verses), BookNameTable(*layout, names)};
    if (!menus.empty()) tables.push_back(MenuTable(lang.name, menus));
    for (const auto& table : tables) {
      WrittenArchive archive;
      if (!WriteDataSet(dir, table, 3, &archive, &error)) {
        std::fprintf(stderr, "lectio-sample: %s\n", error.c_str());
        return 1;
      }
      written.push_back(archive.fileName);
    }
  }
  if (!WriteCatalogue(dir, written, &error)) {
    std::fprintf(stderr, "lectio-sample: %s\n", error.c_str());
    return 1;
  }
  std::printf("lectio-sample: %zu archives in %s\n", written.size(), dir.c_str());
  return 0;
}
