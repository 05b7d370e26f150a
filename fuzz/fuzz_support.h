#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace tessarin::fuzz {

// Stops the run with a message; libFuzzer saves the input as a crash.
[[noreturn]] inline void fail(const char* what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

inline void check(bool condition, const char* what) {
  if (!condition) fail(what);
}

// One file in a private folder of its own (in memory where /dev/shm exists), rewritten for each
// input and removed with the folder when the process ends normally.
class ScratchFile {
 public:
  explicit ScratchFile(const char* name) {
    namespace fs = std::filesystem;
    const char* base = fs::is_directory("/dev/shm") ? "/dev/shm" : nullptr;
    if (base == nullptr) base = std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "/tmp";
    std::string pattern = std::string(base) + "/tessarin-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) fail("cannot make a scratch folder");
    folder_ = pattern;
    file_ = folder_ / name;
  }
  ~ScratchFile() {
    std::error_code error;
    std::filesystem::remove_all(folder_, error);
  }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  const std::filesystem::path& path() const { return file_; }

  void write(std::string_view bytes) const { write_to(file_, bytes); }

  // Writes bytes to file in place (truncated first), as a plain writer does.
  static void write_to(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) fail("cannot write a scratch file");
  }

  static std::string read_from(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // Writes the input as the file, at a reader's size limit where sized_input says so; returns
  // the bytes written.
  std::string write_sized(const unsigned char* data, std::size_t size, std::uint64_t limit) const;

  std::string read() const { return read_from(file_); }

 private:
  std::filesystem::path folder_;
  std::filesystem::path file_;
};

inline std::string_view as_text(const unsigned char* data, std::size_t size) {
  return std::string_view(reinterpret_cast<const char*>(data), size);
}

// An input that starts with kSizedMark stands for a file at a reader's size limit: the input
// after the mark and its next byte, then blanks up to limit - 1, limit or limit + 1 bytes (that
// next byte chooses), so that a run meets the limit without inputs of that size. Any other input
// is the file as it is.
inline constexpr char kSizedMark = '\x01';
inline std::string sized_input(std::string_view bytes, std::uint64_t limit) {
  if (bytes.size() < 2 || bytes[0] != kSizedMark) return std::string(bytes);
  const std::uint64_t size = limit - 1 + static_cast<unsigned char>(bytes[1]) % 3;
  std::string file(bytes.substr(2, static_cast<std::size_t>(size)));
  file.resize(static_cast<std::size_t>(size), ' ');
  return file;
}

inline std::string ScratchFile::write_sized(const unsigned char* data, std::size_t size,
                                            std::uint64_t limit) const {
  std::string bytes = sized_input(as_text(data, size), limit);
  write(bytes);
  return bytes;
}

// Checks that a reader said "too large" exactly for a file over its limit.
inline void check_limit(const std::string& bytes, std::uint64_t limit, bool too_large) {
  check(too_large == (bytes.size() > limit), "the size limit was not kept");
}

}  // namespace tessarin::fuzz
