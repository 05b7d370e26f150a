// A second writer of the item file for stress tests: a thread that makes read-modify-writes,
// each adding one item named w0, w1, ... and replacing the file by a rename, a few milliseconds
// apart. Writes the file and temporary files beside it.
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "storage/item_file.h"
#include "support/temp_folder.h"

namespace tessarin::testing {

class OutsideWriter {
 public:
  OutsideWriter(std::filesystem::path file, int rounds)
      : file_(std::move(file)), rounds_(rounds), thread_([this] { run(); }) {}
  ~OutsideWriter() { thread_.join(); }
  OutsideWriter(const OutsideWriter&) = delete;
  OutsideWriter& operator=(const OutsideWriter&) = delete;

  bool done() const { return done_; }

  // The writer's items that the file does not hold now.
  std::set<std::string> missing() const {
    std::set<std::string> names;
    for (int round = 0; round < rounds_; ++round) names.insert("w" + std::to_string(round));
    for (const LaunchItem& item : read_item_file(file_).items) names.erase(item.name);
    return names;
  }

 private:
  void run() {
    std::mt19937 random(1);
    for (int round = 0; round < rounds_;) {
      ItemFileRead read = read_item_file(file_);
      // A moment between a save's exchange and its swap back: read again.
      if (read.state != ItemFileState::loaded) continue;
      const std::string name = "w" + std::to_string(round);
      read.items.push_back({name, "file", "/w/" + name});
      const std::filesystem::path temporary =
          file_.parent_path() / ("writer-" + std::to_string(round));
      write_bytes(temporary, format_item_file(read.items));
      std::filesystem::rename(temporary, file_);
      ++round;
      std::this_thread::sleep_for(std::chrono::microseconds(1000 + random() % 2000));
    }
    done_ = true;
  }

  const std::filesystem::path file_;
  const int rounds_;
  std::atomic<bool> done_ = false;
  std::thread thread_;
};

}  // namespace tessarin::testing
