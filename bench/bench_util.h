// Small helpers shared by the benchmark programs: clocks, whole-file reading, the raw durable
// write that serves as the floor of a save, the launch recorder's file, and the sample lines.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench {

// Nanoseconds on the given clock; CLOCK_REALTIME is the one the launch recorder writes.
inline long long now_ns(clockid_t clock = CLOCK_MONOTONIC) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// Milliseconds from a time that now_ns() gave until now.
inline double ms_since(long long began) {
  return (now_ns() - began) / 1e6;
}

inline std::string read_file(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

inline std::vector<std::string> read_lines(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The least a durable replacement costs: a new file beside the target, written, flushed to disk,
// renamed over the target, and the folder flushed so the rename holds. Writes target.
inline void write_durably(const std::string& target, const std::string& bytes) {
  const std::string temporary = target + ".floor-tmp";
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("cannot create " + temporary);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) throw std::runtime_error("cannot write " + temporary);
    done += static_cast<std::size_t>(n);
  }
  fsync(fd);
  close(fd);
  if (rename(temporary.c_str(), target.c_str()) != 0) throw std::runtime_error("cannot rename");
  const std::size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
  const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
}

// The start times (CLOCK_REALTIME ns) the launch recorder has written to file so far.
inline std::vector<long long> recorded_starts(const std::string& file) {
  std::vector<long long> starts;
  for (const std::string& line : read_lines(file)) {
    if (!line.empty()) starts.push_back(std::stoll(line));
  }
  return starts;
}

inline std::size_t file_size(const std::string& file) {
  struct stat st {};
  return stat(file.c_str(), &st) == 0 ? static_cast<std::size_t>(st.st_size) : 0;
}

// One measured value as the line scripts/bench collects: figure, variant, value.
inline void print_sample(const std::string& figure, const std::string& variant, double value) {
  std::printf("%s\t%s\t%.6f\n", figure.c_str(), variant.c_str(), value);
  std::fflush(stdout);
}

}  // namespace bench
