// A test helper: a fresh, empty folder for one test, and small file reads and writes in it.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tessarin::testing {

// A fresh, empty folder for one test, removed with everything in it afterwards.
class TempFolder {
 public:
  // Made with a random name that no other folder has (create_directory answers false for a
  // name that exists), so parallel tests never share one.
  TempFolder() {
    std::random_device random;
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::filesystem::path candidate =
          base / ("tessarin-storage-" + std::to_string(random()) + std::to_string(random()));
      if (std::filesystem::create_directory(candidate)) {
        path_ = candidate;
        return;
      }
    }
    throw std::runtime_error("cannot create a temporary folder");
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

  // The names of everything directly inside the folder, in UTF-8.
  std::set<std::string> names() const {
    std::set<std::string> result;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
      const std::u8string name = entry.path().filename().u8string();
      result.emplace(name.begin(), name.end());
    }
    return result;
  }

 private:
  std::filesystem::path path_;
};

// A test fixture with a fresh folder; test files that share a suite name share this type.
class FolderTest : public ::testing::Test {
 protected:
  TempFolder folder_;
};

inline void write_bytes(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

// Writes bytes to file as a writer that ended a while ago: its modification time two seconds
// back, so that nothing takes it for a write still under way.
inline void write_bytes_written_earlier(const std::filesystem::path& file, std::string_view bytes) {
  write_bytes(file, bytes);
  std::filesystem::last_write_time(
      file, std::filesystem::last_write_time(file) - std::chrono::seconds(2));
}

inline std::string read_bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The name of the item file's kept copy with this number: shortcuts.json.bak, .bak1, .bak2, ...
inline std::string kept_copy_name(int number) {
  return "shortcuts.json.bak" + (number == 0 ? std::string() : std::to_string(number));
}

inline std::filesystem::perms permissions_of(const std::filesystem::path& file) {
  return std::filesystem::status(file).permissions() & std::filesystem::perms::all;
}

}  // namespace tessarin::testing
