// Files for tests: a fresh temporary directory that is the current directory while it lives,
// and whole files written and read in one call.
#pragma once

#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>

namespace pelmix::testing {

// Writes bytes to a file (parent folders are made), replacing what it held.
inline void Put(const std::string& path, const std::string& bytes) {
  std::filesystem::path p(path);
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}
// A file's bytes; empty when it cannot be read.
inline std::string Get(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
// Whether an entry of that name exists (a dangling link counts).
inline bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}
inline void MakeDir(const std::string& path) { std::filesystem::create_directories(path); }

// Made in base (/tmp unless said) and entered on construction; left, and removed with
// everything in it, on destruction. Relative paths then name files in it.
class ScopedTempDir {
 public:
  explicit ScopedTempDir(const std::string& base = "/tmp") {
    // An 8.3 name, its own DOS name: a long one would take an alias "PELMIX~N" whose number
    // depends on the other tests' directories beside it, which come and go meanwhile.
    std::string tmpl = base + "/pmXXXXXX";
    if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("no temporary directory");
    path_ = tmpl;
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd) == nullptr) throw std::runtime_error("no current directory");
    oldCwd_ = cwd;
    if (chdir(path_.c_str()) != 0) throw std::runtime_error("cannot enter " + path_);
  }
  ~ScopedTempDir() {
    [[maybe_unused]] int rc = chdir(oldCwd_.c_str());
    std::error_code ec;
    // Restore permissions taken away by a test so that everything can be removed.
    for (auto& e : std::filesystem::recursive_directory_iterator(path_, ec))
      std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  ScopedTempDir(const ScopedTempDir&) = delete;
  ScopedTempDir& operator=(const ScopedTempDir&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string oldCwd_;
};

// A test in a fresh temporary current directory; dir_ is its absolute path.
class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    temp_.emplace();
    dir_ = temp_->path();
  }
  void TearDown() override { temp_.reset(); }

  std::string dir_;

 private:
  std::optional<ScopedTempDir> temp_;
};

}  // namespace pelmix::testing
