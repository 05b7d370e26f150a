// Counts the completed writes of one file in a folder, as the system reports them.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace tessarin::testing {

// Watches a folder from construction on. count() answers how many completed writes of the named
// file were reported so far: a rename onto it (how the safe writer replaces a file) or a write of
// it in place. Every change made before the call is counted. On Windows one write can be
// reported as more than one change, so compare the count with zero only.
class WriteCounter {
 public:
  WriteCounter(const std::filesystem::path& folder, std::string name);
  ~WriteCounter();
  WriteCounter(const WriteCounter&) = delete;
  WriteCounter& operator=(const WriteCounter&) = delete;

  int count();

 private:
  struct Watch;
  std::unique_ptr<Watch> watch_;
};

}  // namespace tessarin::testing
