// A host scene with a version key table: fills two made-up versions, saves the table, loads it
// back and lists the records.
//   example_version_key_host [FOLDER]   (default: <data folder>/Resources/json/)
#include <iostream>

#include "import/bible_version_key.hpp"
#include "platform/engine/engine.hpp"

int main(int argc, char** argv) {
  lectio::engine::Engine engine;
  auto* key = engine.CreateObject("BibleVersionKey")->AddComponent<lectio::DBJson::BibleVersionKey>();
  engine.Step(1.0 / 60);  // first activation sets the folder and file name
  if (argc > 1) key->PATH = std::string(argv[1]) + "/";

  auto& rows = *key->bibleVersionKeyBase.resultset->row;
  rows.push_back({{{"1", "t_sample", "SMP", "english", "Sample Version", "https://example.org/smp", "none"}}});
  rows.push_back({{{"2", "t_other", "OTH", "english", "Other Version", "https://example.org/oth", "none"}}});
  if (!key->SerializeAndSave() || !key->LoadAndDeserialize()) return 1;
  key->bibleVersionKeyInfo.Setup(key->bibleVersionKeyBase);
  std::cout << "saved to " << key->PATH << key->fileName << ".json\n";
  for (const auto& v : key->bibleVersionKeyInfo.bibleVersionKeyList) {
    std::cout << v.id << " " << v.abbreviation << " " << v.version << " (" << v.table << ")\n";
  }
  return 0;
}
