#include "store/db_bible_manager_strings.hpp"

#include "store/reader_settings.hpp"

namespace lectio {

std::string Localized(const char* english, const char* korean, const char* japanese) {
  const LanguageCode lang = ReaderSettings::Language();
  if (lang == language::Korean) return korean;
  if (japanese && lang == language::Japanese) return japanese;
  return english;
}

std::string DBBibleManagerStrings::GetTitle_OfSelectBookUI() {
  return Localized("[99ff00]S[-]elect Book", "[99ff00]성[-]경 책 선택", "[99ff00]聖[-]書の本を選択");
}
std::string DBBibleManagerStrings::GetTitle_OfSelectChapterUI() {
  return Localized("[99ff00]S[-]elect Chapter", "[99ff00]성[-]경 장 선택", "[99ff00]聖[-]書の章を選択");
}
std::string DBBibleManagerStrings::GetTitle_OfSelectVerseUI() {
  return Localized("[99ff00]S[-]elect Verse", "[99ff00]성[-]경 절 선택", "[99ff00]聖[-]書の節を選択");
}
std::string DBBibleManagerStrings::GetSelect_OfSelectUI() { return Localized("SELECT", "선택하기", "選択する"); }
std::string DBBibleManagerStrings::GetClose_OfSelectUI() { return Localized("CLOSE", "닫기", "閉じる"); }
std::string DBBibleManagerStrings::GetTitle_OfSearchUI() {
  return Localized("[99ff00]S[-]earch", "[99ff00]검[-]색하기", "[99ff00]検[-]索");
}
std::string DBBibleManagerStrings::GetTitle_OfSearchKeyUI() {
  return Localized("Input Keyword Here For Search", "여기에 검색어를 입력해 주세요.",
                   "ここに検索キーワードを入力してください。");
}
std::string DBBibleManagerStrings::GetTitle_OfBookMarkUI() {
  return Localized("[99ff00]B[-]ookMark", "[99ff00]즐[-]겨찾기", "[99ff00]お[-]気に入り");
}
std::string DBBibleManagerStrings::GetTitle_OfSettingUI() {
  return Localized("[99ff00]S[-]etting", "[99ff00]설[-]정하기", "[99ff00]設[-]定する");
}
std::string DBBibleManagerStrings::GetTitle_OfTextUI() {
  return Localized("[99ff00]T[-]ext Menus", "[99ff00]글[-] 메뉴", "[99ff00]記[-]事メニュー");
}
std::string DBBibleManagerStrings::GetTitle_OfSettingUI_First() {
  return Localized("[FF6333]L[-]anguage", "[FF6333]언[-]어");
}
std::string DBBibleManagerStrings::GetOrientation_OfSettingUI() {
  return Localized("[FF6333]O[-]rientation ", "[FF6333]화[-]면 회전");
}
std::string DBBibleManagerStrings::GetAuto_SettingUI() { return Localized("Auto", "자동"); }
std::string DBBibleManagerStrings::GetLand_SettingUI() { return Localized("Landscape", "가로"); }
std::string DBBibleManagerStrings::GetPor_SettingUI() { return Localized("Portrait", "세로"); }
std::string DBBibleManagerStrings::GetTitle_OfMenuUI() {
  return Localized("[99ff00]S[-]elect Menu", "[99ff00]메[-]뉴 선택");
}
std::string DBBibleManagerStrings::GetMove_OfTextUI() { return Localized("Move", "바로가기"); }
std::string DBBibleManagerStrings::GetHightLightAdd_OfTextUI() { return Localized("Add HightLight", "강조하기 추가"); }
std::string DBBibleManagerStrings::GetHightLightDel_OfTextUI() { return Localized("Delete HightLight", "강조하기 삭제"); }
std::string DBBibleManagerStrings::GetBookMarkAdd_OfTextUI() { return Localized("Add BookMark", "즐겨찾기 추가"); }
std::string DBBibleManagerStrings::GetBookMarkDel_OfTextUI() { return Localized("Delete BookMark", "즐겨찾기 삭제"); }
std::string DBBibleManagerStrings::GetCopy_OfTextUI() { return Localized("Copy", "글 복사하기"); }
std::string DBBibleManagerStrings::GetShereText_OfTextUI() { return Localized("ShareText", "다른 앱으로 글 보내기"); }
std::string DBBibleManagerStrings::GetNotInstalled_OfLoading() {
  return Localized("The Bible texts of this language are not installed.",
                   "이 언어의 성경 본문이 설치되어 있지 않습니다.",
                   "この言語の聖書本文はインストールされていません。");
}

std::string DBBibleManagerStrings::GetEnglishInstead_OfLoading(const std::string& language) {
  const LanguageCode lang = ReaderSettings::Language();
  if (lang == language::Korean) return language + ": 성경 본문이 설치되어 있지 않아 영어 본문을 보여 줍니다.";
  if (lang == language::Japanese) return language + ": 聖書本文がインストールされていないため、英語の本文を表示しています。";
  return language + ": the Bible texts are not installed; the English texts are shown.";
}
std::string DBBibleManagerStrings::GetNotInstalled_OfSettingUI() {
  return Localized("not installed", "설치되지 않음", "未インストール");
}

std::string DBBibleManagerStrings::GetFound_OfSearchUI(int count) {
  const std::string n = std::to_string(count);
  const LanguageCode lang = ReaderSettings::Language();
  if (lang == language::Korean) return n + "개 구절을 찾았습니다";
  if (lang == language::Japanese) return n + " 節が見つかりました";
  return n + (count == 1 ? " verse found" : " verses found");
}
std::string DBBibleManagerStrings::GetNothingFound_OfSearchUI() {
  return Localized("No verse holds what you searched for", "찾는 말이 들어 있는 구절이 없습니다",
                   "該当する節はありません");
}
std::string DBBibleManagerStrings::GetMatchCase_OfSearchUI() {
  return Localized("Match case", "대소문자 구분", "大文字小文字を区別");
}
std::string DBBibleManagerStrings::GetScope_OfSearchUI(int scope) {
  switch (scope) {
    case 1: return Localized("Old Testament", "구약", "旧約");
    case 2: return Localized("New Testament", "신약", "新約");
    case 3: return Localized("This book", "이 책", "この書");
    default: return Localized("Whole Bible", "성경 전체", "聖書全体");
  }
}
std::string DBBibleManagerStrings::GetGoTo_OfSearchUI(const std::string& place) {
  const LanguageCode lang = ReaderSettings::Language();
  if (lang == language::Korean) return place + " 바로가기";
  if (lang == language::Japanese) return place + " へ移動";
  return "Go to " + place;
}
std::string DBBibleManagerStrings::GetNoSuchPlace_OfSearchUI(const std::string& place) {
  const LanguageCode lang = ReaderSettings::Language();
  if (lang == language::Korean) return place + ": 이 본문에 없는 곳입니다";
  if (lang == language::Japanese) return place + " はこの本文にありません";
  return place + " is not in this text";
}
std::string DBBibleManagerStrings::GetReferencePrompt_OfSearchUI() {
  return Localized("Type a place, e.g. John 3:16", "갈 곳을 입력하세요 (예: 요 3:16)",
                   "移動先を入力してください(例: ヨハネ 3:16)");
}
std::string DBBibleManagerStrings::GetNoBookFound_OfSelectBookUI() {
  return Localized("No book by that name", "그런 이름의 책이 없습니다", "その名前の書はありません");
}

}  // namespace lectio
