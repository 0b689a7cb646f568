/*
 * Reads a zip in one pass over its entries and hands the bytes of each wanted file to the caller's
 * callback. The name check comes first for every entry it reaches, then folders are skipped, and
 * links and encrypted files are refused before the caller is asked whether it wants the file, so a
 * bad entry nobody asked for still refuses the whole zip. One buffer is reused for all files, and
 * one running total spans them. A refusal can come after earlier files were handed over, so on
 * false the caller must treat what it took as partial.
 */
#include "module_zip.hpp"

#include <sys/stat.h>
#include <zip.h>

#include <memory>

namespace lectio::pack {
namespace {

struct ZipCloser {
  // zip_discard closes the archive without writing anything back, which is all a read-only use
  // needs.
  void operator()(zip_t* z) const { zip_discard(z); }
};
struct FileCloser {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// A name that stays inside the folder it is unpacked into: relative, no "..", no empty part.
bool SafeName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos) return false;
  std::string_view rest = name;
  // "a/b.conf" is checked as "a" and then "b.conf". "a//b" is refused for the empty part before
  // its second slash, while "a/" leaves nothing to check after its slash and passes as a folder
  // name.
  while (!rest.empty()) {
    const size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    if (part == ".." || part == "." || (part.empty() && slash != std::string_view::npos)) return false;
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  for (const char c : name)
    if (static_cast<unsigned char>(c) < 0x20) return false;
  return true;
}

}  // namespace

bool ReadModuleZip(const std::filesystem::path& zip, const std::function<bool(std::string_view name)>& wanted,
                   const std::function<bool(const std::string& name, const std::string& bytes)>& take,
                   std::string* error, const ZipBudget& budget) {
  const std::string where = "unzip failed on " + zip.string() + ": ";
  auto fail = [&](const std::string& why) {
    *error = where + why;
    return false;
  };
  int code = 0;
  std::unique_ptr<zip_t, ZipCloser> archive(zip_open(zip.c_str(), ZIP_RDONLY, &code));
  if (!archive) {
    // There is no archive to ask for its error, so the text is made from the code, and copied
    // before zip_error_fini frees it.
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    const std::string why = zip_error_strerror(&e);
    zip_error_fini(&e);
    return fail(why);
  }
  const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  if (count < 0) return fail("cannot list its entries");
  if (static_cast<uint64_t>(count) > budget.entries)
    return fail(std::to_string(count) + " entries, more than a module zip may hold (" + std::to_string(budget.entries) +
                ")");
  uint64_t total = 0;
  std::string bytes;
  for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive.get(), i, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
      return fail("an entry cannot be read");
    const std::string name = st.name;
    if (!SafeName(name)) return fail("the entry \"" + name + "\" would land outside the folder; refused");
    if (name.back() == '/') continue;  // a folder
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    // The upper 16 bits hold the Unix mode: 0xA1FF0000 shifts to 0xA1FF, whose type bits 0xA000
    // mean a link.
    if (zip_file_get_external_attributes(archive.get(), i, 0, &system, &attributes) == 0 && system == ZIP_OPSYS_UNIX &&
        ((attributes >> 16) & S_IFMT) == S_IFLNK) {
      // A link could make the data another module's files (or any file).
      *error = zip.string() + " holds a symbolic link (" + name + "); links inside a module zip are refused";
      return false;
    }
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
      return fail("the entry " + name + " is encrypted; encrypted module zips are refused");
    if (!wanted(name)) continue;
    std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(archive.get(), i, 0));
    if (!file) return fail(name + ": " + zip_error_strerror(zip_get_error(archive.get())));
    // Counted as it comes out: the sizes the zip states may lie.
    bytes.clear();
    char chunk[64 << 10];
    for (;;) {
      const zip_int64_t n = zip_fread(file.get(), chunk, sizeof chunk);
      if (n < 0) return fail(name + ": " + zip_error_strerror(zip_file_get_error(file.get())));
      if (n == 0) break;
      total += static_cast<uint64_t>(n);
      // Checked before the append, so the buffer never grows past the entry's budget; a file of
      // exactly that size still passes.
      if (bytes.size() + static_cast<uint64_t>(n) > budget.entryBytes)
        return fail(name + " unpacks to more than " + std::to_string(budget.entryBytes) + " bytes; refused");
      if (total > budget.totalBytes)
        return fail("it unpacks to more than " + std::to_string(budget.totalBytes) + " bytes; refused");
      bytes.append(chunk, static_cast<size_t>(n));
    }
    // No error is set here, since `take` has already worded its own.
    if (!take(name, bytes)) return false;
  }
  return true;
}

}  // namespace lectio::pack
