// The drawing program against the committed pictures: art and program must not drift apart.
// Regenerate with the artwork_regenerate target (or qg_artwork --out resources/bitmaps).
#include <gtest/gtest.h>

#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  // A file that cannot be opened yields an empty string, which is why committed pictures are
  // asserted non-empty below.
  bytes << in.rdbuf();
  return bytes.str();
}

std::set<std::string> filesIn(const std::string& directory) {
  std::set<std::string> names;
  // A missing directory gives an empty set; "." and ".." are dropped so the set can be compared
  // with plain file names.
  if (DIR* dir = opendir(directory.c_str())) {
    while (dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.insert(name);
    }
    closedir(dir);
  }
  return names;
}

// A fresh directory under the system's temporary directory, removed with everything in it.
class TempDirectory {
 public:
  TempDirectory() {
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/qg_artwork_XXXXXX";
    // mkdtemp replaces the XXXXXX in place; if it fails, path_ stays empty, and every test asserts
    // against that.
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempDirectory() {
    if (path_.empty()) return;
    // Only entries one level deep are removed before the directory itself.
    for (const std::string& name : filesIn(path_)) std::remove((path_ + "/" + name).c_str());
    rmdir(path_.c_str());
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

int run(const std::string& arguments) {
  // Only the program path is quoted; the arguments reach the shell as written, so a redirection
  // such as 2>/dev/null is carried out by the shell.
  const std::string command = std::string("\"") + QG_ARTWORK_PROGRAM + "\" " + arguments;
  return std::system(command.c_str());
}

TEST(Artwork, ProgramRedrawsTheCommittedPicturesByteForByte) {
  TempDirectory out;
  ASSERT_FALSE(out.path().empty());
  ASSERT_EQ(run("--out \"" + out.path() + "\""), 0);

  // Every picture the resource script names (packed from the BMP file of the same name), and nothing else.
  const std::string script = readFile(std::string(QG_RESOURCES_DIR) + "/resources.rc");
  // Matches resource lines made of a number, PNG100 and a quoted packed/100 path, and captures the
  // bare picture name, which gets .bmp appended below.
  const std::regex entry(R"re(\d+[ \t]+PNG100[ \t]+"packed/100/([^"]+)\.png")re");
  std::set<std::string> named;
  for (std::sregex_iterator it(script.begin(), script.end(), entry), end; it != end; ++it)
    named.insert(std::string((*it)[1]) + ".bmp");
  EXPECT_EQ(named.size(), 21u);
  // The program must write exactly the named pictures, with none extra and none missing.
  EXPECT_EQ(filesIn(out.path()), named);

  for (const std::string& name : named) {
    SCOPED_TRACE(name);
    const std::string drawn = readFile(out.path() + "/" + name);
    const std::string committed = readFile(std::string(QG_RESOURCES_DIR) + "/bitmaps/" + name);
    ASSERT_FALSE(committed.empty());
    // Compares whole files byte by byte, so a change in any single pixel or header byte fails.
    EXPECT_TRUE(drawn == committed) << "redraw with the artwork_regenerate target, review and commit";
  }
}

TEST(Artwork, ContactSheetIsAPng) {
  TempDirectory out;
  ASSERT_FALSE(out.path().empty());
  const std::string sheet = out.path() + "/sheet.png";
  ASSERT_EQ(run("--contact-sheet \"" + sheet + "\""), 0);
  const std::string bytes = readFile(sheet);
  // More than 24 bytes means the file runs past the 8-byte PNG signature and the header chunk's
  // length, type, width and height.
  ASSERT_GT(bytes.size(), 24u);
  EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
}

TEST(Artwork, RefusesUnknownOptions) {
  // A nonzero status is required both for an unknown option and for a call with no option at all.
  EXPECT_NE(run("--bogus x 2>/dev/null"), 0);
  EXPECT_NE(run("2>/dev/null"), 0);
}

}  // namespace
