// Stand-ins for the desktop's session bus services, for the end-to-end tests: "portal" answers
// as the desktop portal's global shortcuts, "watcher" as a StatusNotifierWatcher with a host
// that reads the items registered with it. Each writes what it saw to LOG, one line at a time,
// and takes commands, one a line, on its standard input.
// It notes "owned NAME" once it holds its name.
//   bus_stand_in portal LOG     commands: activate, spoof, refuse-next
//   bus_stand_in watcher LOG    commands: props, activate, context X Y, layout, click ID,
//                                         restart
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

#include "helpers/bus_stand_in_linux.h"

namespace stand_in {

GDBusConnection* bus = nullptr;

namespace {
FILE* log_file = nullptr;
}  // namespace

void note(const std::string& line) {
  std::fprintf(log_file, "%s\n", line.c_str());
  std::fflush(log_file);
}

void acquired(GDBusConnection*, const gchar* name, gpointer) {
  note(std::string("owned ") + name);
}

namespace {

GMainLoop* loop = nullptr;

gboolean run_command(gpointer data) {
  auto* command = static_cast<std::pair<bool, std::string>*>(data);
  if (command->first) {
    portal_command(command->second);
  } else {
    watcher_command(command->second);
  }
  delete command;
  return G_SOURCE_REMOVE;
}

gboolean end_loop(gpointer) {
  g_main_loop_quit(loop);
  return G_SOURCE_REMOVE;
}

}  // namespace

}  // namespace stand_in

int main(int argc, char** argv) {
  using namespace stand_in;
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s portal|watcher LOG\n", argv[0]);
    return 2;
  }
  const bool portal = std::strcmp(argv[1], "portal") == 0;
  log_file = std::fopen(argv[2], "a");
  if (log_file == nullptr) return 2;
  GError* error = nullptr;
  bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (bus == nullptr) {
    std::fprintf(stderr, "no session bus: %s\n", error->message);
    return 2;
  }
  if (portal) {
    start_portal();
  } else {
    start_watcher();
  }
  loop = g_main_loop_new(nullptr, FALSE);
  // Commands come on standard input; its end ends the stand-in.
  std::thread([portal] {
    std::string line;
    while (std::getline(std::cin, line)) {
      g_idle_add(run_command, new std::pair<bool, std::string>(portal, line));
    }
    g_idle_add(end_loop, nullptr);
  }).detach();
  g_main_loop_run(loop);
  return 0;
}
