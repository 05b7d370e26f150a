// Opening latency: from the start of an open to the target process running, for each kind of
// target the program opens, against posix_spawn of the same target program. The only use of the
// program's own code is the Opener (launch/opener.h), the call every open gesture ends in.
//
//   bench_open_latency RECORDER RUNS
// Sets up a private XDG configuration in a new temporary folder (its own applications folder and
// mimeapps.list) in which the recorder is the default application for plain text and for https
// addresses, then opens, in each run: the recorder by posix_spawn, the recorder as an executable
// file, a .desktop file that starts it, a text document, and a web address. The recorder writes
// its wall-clock start time; the latency is that time minus the moment the open began.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "bench_util.h"
#include "platform/open/opener.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

void write_text(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

// Waits until the recorder has written one more line than before; its start time.
long long wait_for_start(const std::string& record, std::size_t lines_before) {
  const long long deadline = bench::now_ns() + 10'000'000'000LL;
  for (;;) {
    const std::vector<long long> starts = bench::recorded_starts(record);
    if (starts.size() > lines_before) return starts.back();
    if (bench::now_ns() > deadline) {
      std::fprintf(stderr, "bench_open_latency: the target never started\n");
      std::exit(1);
    }
    usleep(100);
  }
}

void reap_children() {
  while (waitpid(-1, nullptr, WNOHANG) > 0) {
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench_open_latency RECORDER RUNS\n");
    return 2;
  }
  const std::string recorder = fs::absolute(argv[1]).string();
  const int runs = std::atoi(argv[2]);

  char pattern[] = "/tmp/tessarin-bench-open-XXXXXX";
  const fs::path home = mkdtemp(pattern);
  const std::string record = (home / "record").string();
  setenv("TESSARIN_BENCH_RECORD", record.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
  setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
  unsetenv("XDG_CURRENT_DESKTOP");
  write_text(home / "data/applications/bench-recorder.desktop",
             "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" + recorder +
                 " %u\nMimeType=text/plain;x-scheme-handler/https;\n");
  write_text(home / "config/mimeapps.list",
             "[Default Applications]\ntext/plain=bench-recorder.desktop\n"
             "x-scheme-handler/https=bench-recorder.desktop\n");
  const std::string entry = (home / "start-recorder.desktop").string();
  write_text(entry, "[Desktop Entry]\nType=Application\nName=Start\nExec=" + recorder + "\n");
  // An entry outside the application folders starts its application only when the user may
  // execute it, as a file manager decides.
  fs::permissions(entry, fs::perms::owner_exec, fs::perm_options::add);
  const std::string document = (home / "notes.txt").string();
  write_text(document, "a document\n");

  const auto opener = tessarin::platform::make_system_opener();
  const std::vector<std::pair<std::string, std::function<bool()>>> kinds = {
      {"posix_spawn",
       [&] {
         pid_t pid = 0;
         char* child_argv[] = {const_cast<char*>(recorder.c_str()), nullptr};
         return posix_spawn(&pid, recorder.c_str(), nullptr, nullptr, child_argv, environ) == 0;
       }},
      {"executable", [&] { return opener->open_target(recorder).ok(); }},
      {"desktop_file", [&] { return opener->open_target(entry).ok(); }},
      {"document", [&] { return opener->open_target(document).ok(); }},
      {"web_address", [&] { return opener->open_web_address("https://example.com/a?b=c").ok(); }},
  };

  // Run 0 is the first open of each kind in the process, which pays for loading what GIO reads
  // once; it is reported apart.
  for (int run = 0; run <= runs; ++run) {
    for (const auto& [kind, open] : kinds) {
      const std::size_t before = bench::recorded_starts(record).size();
      const long long began = bench::now_ns(CLOCK_REALTIME);
      if (!open()) {
        std::fprintf(stderr, "bench_open_latency: opening %s failed\n", kind.c_str());
        return 1;
      }
      const long long returned = bench::now_ns(CLOCK_REALTIME);
      const long long started = wait_for_start(record, before);
      const std::string prefix = run == 0 ? "open_first" : "open";
      bench::print_sample(prefix + "_ms." + kind, "opener", (started - began) / 1e6);
      bench::print_sample(prefix + "_call_ms." + kind, "opener", (returned - began) / 1e6);
      reap_children();
    }
  }
  fs::remove_all(home);
  return 0;
}
