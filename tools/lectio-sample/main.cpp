// Writes small made-up data sets (English, Korean, German and Russian) in the reader's archive
// layout, so that screenshots and demos need no real Bible text: lectio-sample --out DIR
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
  std::vector<std::string> menus;
  int missingVerse = 0;  // in chapter 1 of each book; 0 for none
  int extraVerse = 0;    // in chapter 1 of each book, after the twelve; 0 for none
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
     {"Dies ist ein Beispielvers, geschrieben für das Layout des Lesers und für nichts anderes.",
      "Jede Zeile hier ist erfunden, damit der Bildschirm ohne echten Text gezeigt werden kann.",
      "Ein längerer Beispielvers zeigt, wie ein Absatz über mehrere Zeilen der Seite umbricht und vom linken "
      "bis zum rechten Rand einen ruhigen, gleichmäßigen Fluss behält.",
      "Kurze Zeilen gehen auch."},
     {"Versansicht", "Kapitelansicht", "Lesezeichen", "Einstellungen"},
     3},
    {"Russian",
     "Книга",
     {"Это пример стиха, написанный для раскладки читателя и ни для чего больше.",
      "Каждая строка здесь придумана, чтобы экран можно было показать без настоящего текста.",
      "Более длинный пример стиха показывает, как абзац переносится на несколько строк страницы и сохраняет "
      "спокойный, ровный ритм от левого поля до правого.",
      "Короткие строки тоже подходят."},
     {"Стихи", "Главы", "Закладки", "Настройки"},
     0,
     13},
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
    // Only English and Korean have menu sets of their own; the others read the English menus.
    if (std::string(lang.name) == "English" || std::string(lang.name) == "Korean") tables.push_back(MenuTable(lang.name, menus));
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
