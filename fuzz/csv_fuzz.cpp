// The CSV reader of the built-in text resources. The first byte picks the separator and
// whether the first line names the columns; the rest is the resource's text.
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_support.hpp"
#include "import/csv_loader.hpp"

using namespace lectio;

namespace {

std::filesystem::path g_folder, g_resource;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The reader finds its resources under the data folder, here a scratch one of our own; in
  // memory where there is a tmpfs, as a file on disk per run is twenty times slower.
  std::error_code ec;
  std::string folder = std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : "/tmp";
  folder += "/lectio-fuzz-csv-XXXXXX";
  if (!mkdtemp(folder.data())) {
    std::perror("fuzz_csv: mkdtemp");
    std::exit(1);
  }
  setenv("LECTIO_ASSETS", folder.c_str(), 1);
  g_folder = folder;
  std::filesystem::create_directories(g_folder / "Resources");
  g_resource = g_folder / "Resources" / "fuzz.csv";
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(g_folder, ignored);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static constexpr char16_t kSeparators[] = {u',', u'\t', u';', u'|', u'"', u'\u3001', u'\u00e9', u'\0'};
  const char16_t separator = kSeparators[data[0] & 7];
  const bool names = data[0] & 8;
  {
    std::ofstream out(g_resource, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  }

  const auto rows = orv::CsvLoader::LoadCsvToObjectList("fuzz.csv", names, separator);
  orv::CsvLoader reader;
  reader.SetFieldSeparator(separator);
  FUZZ_CHECK(reader.Open("fuzz", names, false));
  size_t lines = 0;
  while (reader.ReadLine()) {
    ++lines;
    FUZZ_CHECK(reader.FieldCount() >= 1);
    for (int i = -1; i <= reader.FieldCount(); ++i) {
      (void)reader.GetField(i);
      (void)reader.GetFieldToInt(i);
      (void)reader.GetFieldToFloat(i);
    }
  }
  // Both read the same data lines (the object list takes the header as names, not as a row).
  FUZZ_CHECK(rows.size() == lines);
  reader.Close();
  return 0;
}
