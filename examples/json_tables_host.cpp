// A host scene with a DBJsonManager: loads the JSON Bible tables of a language (copied on first
// use from <data folder>/packaged into the persistent data folder) and prints a few rows.
//   example_json_tables_host [LANGUAGE_CODE] [ROWS]
#include <cstdlib>
#include <iostream>

#include "import/db_json_manager.hpp"
#include "platform/engine/engine.hpp"
#include "platform/prefs/preference_store.hpp"

int main(int argc, char** argv) {
  using lectio::prefs::PlayerPrefs;
  PlayerPrefs::Use(lectio::prefs::PreferenceStore::InMemory());
  PlayerPrefs::SetInt("Lang_Auto", 0);
  PlayerPrefs::SetInt("Lang", argc > 1 ? std::atoi(argv[1]) : 10);
  const int rows = argc > 2 ? std::atoi(argv[2]) : 3;

  lectio::engine::Engine engine;
  engine.CreateObject("DBJsonManager")->AddComponent<lectio::DBJsonManager>();
  lectio::DBJsonManager* tables = lectio::DBJsonManager::Instance();
  std::cout << lectio::DBJsonManager::GetTitle_OfSelectBookUI() << ": " << tables->GetCount_BookNameTable()
            << " books, " << tables->GetCount() << " rows\n";
  for (int i = 0; i < rows && i < tables->GetCount(); ++i) std::cout << tables->GetText(i) << "\n";
  return tables->GetCount() > 0 ? 0 : 1;
}
