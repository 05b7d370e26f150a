// What the bus stand-ins of the end-to-end tests share: the bus, the log, and each stand-in's
// parts (bus_stand_in_linux.cpp has the program's description).
#pragma once

#include <gio/gio.h>

#include <string>

namespace stand_in {

extern GDBusConnection* bus;

// Writes line to the log, at once.
void note(const std::string& line);

// Notes "owned NAME" once the bus gives the stand-in its name.
void acquired(GDBusConnection*, const gchar* name, gpointer);

// The portal: exports its interfaces and takes its name; runs one command.
void start_portal();
void portal_command(const std::string& command);

// The watcher and its host: the same.
void start_watcher();
void watcher_command(const std::string& command);

}  // namespace stand_in
