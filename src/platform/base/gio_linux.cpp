// Loading GIO with dlopen and resolving its functions with dlsym, once per process.
#include "platform/base/gio_linux.h"

#include <dlfcn.h>

#include <mutex>

#include "platform/base/loaded_symbol_linux.h"

namespace tessarin::platform::gio {

namespace {

// Opens a shared library at run time and fills five tables of function pointers from it, each
// under its own once_flag on first request. Callers see a table only when it is complete;
// otherwise they get null. The tables depend on each other: bus and icon need the base table,
// portal needs bus, and service needs portal. The loaders return normally on failure too, which
// spends their flag, so a failed load is not tried again and the answer stays the same until the
// process ends.
const char* soname = "libgio-2.0.so.0";
std::once_flag loading;
// Written only by load() and read after call_once has returned, so readers need no lock of their
// own.
Library loaded;
// May be left partly filled when a symbol is missing; it is reached only through loaded.functions,
// which stays null then.
Functions resolved;

// The loader's description of its last failure.
std::string loader_error() {
  // dlerror clears the error it reports, so a second call in a row gives null, and building a
  // std::string from null is undefined.
  const char* text = dlerror();
  return text != nullptr ? text : "";
}

// Fills loaded. Each name appears once: the field of Functions and GLib's name of the function.
void load() {
  // GLib and GObject are never unloaded once loaded, so the handle is kept for good. Local:
  // nothing else in the process should find GLib's symbols by chance.
  void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    // Kept in a variable because it is used twice: asking the loader again would give an empty
    // text.
    const std::string words = loader_error();
    loaded.failure = Status::failure(words, Problem::gio_missing, words);
    return;
  }
  Functions& f = resolved;
// One token gives both names: TESSARIN_RESOLVE(free) looks up "g_free" and stores it in f.free.
// The return leaves load() itself at the first missing symbol, before loaded.functions is set.
#define TESSARIN_RESOLVE(name)                                               \
  if (!resolve(handle, "g_" #name, f.name)) {                                \
    const std::string words = loader_error();                                \
    loaded.failure = Status::failure(words, Problem::gio_incomplete, words); \
    return;                                                                  \
  }
  // dlsym on this handle also searches the libraries that GIO depends on, which is how functions
  // of GLib and GObject are found here.
  TESSARIN_RESOLVE(free)
  TESSARIN_RESOLVE(error_free)
  TESSARIN_RESOLVE(error_matches)
  TESSARIN_RESOLVE(io_error_quark)
  TESSARIN_RESOLVE(object_unref)
  TESSARIN_RESOLVE(filename_to_uri)
  TESSARIN_RESOLVE(desktop_app_info_launch_uris_as_manager)
  TESSARIN_RESOLVE(app_info_launch_default_for_uri)
  TESSARIN_RESOLVE(desktop_app_info_new_from_filename)
  TESSARIN_RESOLVE(desktop_app_info_get_type)
  TESSARIN_RESOLVE(type_check_instance_is_a)
  TESSARIN_RESOLVE(uri_parse_scheme)
  TESSARIN_RESOLVE(app_info_get_default_for_uri_scheme)
  TESSARIN_RESOLVE(file_new_for_uri)
  TESSARIN_RESOLVE(file_query_default_handler)
  TESSARIN_RESOLVE(file_new_for_path)
  TESSARIN_RESOLVE(file_query_info)
  TESSARIN_RESOLVE(file_info_get_attribute_string)
  TESSARIN_RESOLVE(key_file_new)
  TESSARIN_RESOLVE(key_file_free)
  TESSARIN_RESOLVE(key_file_load_from_file)
  TESSARIN_RESOLVE(key_file_get_string)
  TESSARIN_RESOLVE(key_file_get_locale_string)
  TESSARIN_RESOLVE(key_file_get_boolean)
  TESSARIN_RESOLVE(key_file_get_string_list)
  TESSARIN_RESOLVE(strfreev)
  TESSARIN_RESOLVE(content_type_guess)
  TESSARIN_RESOLVE(content_type_equals)
  TESSARIN_RESOLVE(content_type_is_a)
#undef TESSARIN_RESOLVE
  loaded.functions = &resolved;
}

}  // namespace

// Threads that arrive during the first call wait in call_once until load() is done.
const Library& library() {
  std::call_once(loading, load);
  return loaded;
}

// Keeps the pointer, not a copy: the text must stay alive as long as a loader may still run, since
// each one reads soname. Nothing guards the write, so no other thread may be loading meanwhile.
void load_instead_for_testing(const char* name) {
  soname = name;
}

// The session bus calls, apart from the rest: a second handle on the library that library()
// loaded (the loader counts references and returns the same library), kept for good like the
// first.
namespace {

// A flag apart from loading is needed: load_bus() calls library() while this one is held, and
// entering call_once again on the same flag would deadlock.
std::once_flag bus_loading;
BusFunctions bus_resolved;
const BusFunctions* bus_loaded = nullptr;

void load_bus() {
  if (library().functions == nullptr) return;
  void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return;
  BusFunctions& f = bus_resolved;
  // Stops at the first missing symbol; the fields after it stay null, and bus_loaded is not set.
  const bool complete =
      resolve(handle, "g_bus_get_sync", f.bus_get_sync) &&
      resolve(handle, "g_dbus_connection_call_sync", f.dbus_connection_call_sync) &&
      resolve(handle, "g_variant_new_strv", f.variant_new_strv) &&
      resolve(handle, "g_variant_new_string", f.variant_new_string) &&
      resolve(handle, "g_variant_new_tuple", f.variant_new_tuple) &&
      resolve(handle, "g_variant_unref", f.variant_unref);
  if (complete) bus_loaded = &bus_resolved;
}

}  // namespace

const BusFunctions* bus_functions() {
  std::call_once(bus_loading, load_bus);
  return bus_loaded;
}

namespace {

std::once_flag portal_loading;
PortalFunctions portal_resolved;
const PortalFunctions* portal_loaded = nullptr;

void load_portal() {
  // bus_functions() runs library() in turn, so this one check covers both earlier tables.
  if (bus_functions() == nullptr) return;
  void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return;
  PortalFunctions& f = portal_resolved;
  bool complete = true;
// Unlike the macro in load(), this goes on after a missing symbol. resolve stands left of && so
// that it still runs once complete is false; a later success gives true && false, so complete
// cannot become true again.
#define TESSARIN_RESOLVE(name) complete = resolve(handle, "g_" #name, f.name) && complete;
  TESSARIN_RESOLVE(dbus_connection_get_unique_name)
  TESSARIN_RESOLVE(dbus_connection_signal_subscribe)
  TESSARIN_RESOLVE(dbus_connection_signal_unsubscribe)
  TESSARIN_RESOLVE(main_context_new)
  TESSARIN_RESOLVE(main_context_unref)
  TESSARIN_RESOLVE(main_context_push_thread_default)
  TESSARIN_RESOLVE(main_context_pop_thread_default)
  TESSARIN_RESOLVE(main_context_iteration)
  TESSARIN_RESOLVE(timeout_source_new)
  TESSARIN_RESOLVE(source_set_callback)
  TESSARIN_RESOLVE(source_attach)
  TESSARIN_RESOLVE(source_destroy)
  TESSARIN_RESOLVE(source_unref)
  TESSARIN_RESOLVE(variant_new)
  TESSARIN_RESOLVE(variant_get)
  TESSARIN_RESOLVE(variant_lookup)
  TESSARIN_RESOLVE(variant_builder_new)
  TESSARIN_RESOLVE(variant_builder_add)
  TESSARIN_RESOLVE(variant_builder_unref)
  TESSARIN_RESOLVE(variant_new_boolean)
  TESSARIN_RESOLVE(variant_new_bytestring)
  TESSARIN_RESOLVE(filename_from_uri)
#undef TESSARIN_RESOLVE
  if (complete) portal_loaded = &portal_resolved;
}

}  // namespace

const PortalFunctions* portal_functions() {
  std::call_once(portal_loading, load_portal);
  return portal_loaded;
}

namespace {

std::once_flag service_loading;
ServiceFunctions service_resolved;
const ServiceFunctions* service_loaded = nullptr;

void load_service() {
  // The first service_functions() call in a process can thus run four loaders, nested: service,
  // portal, bus, base. The flags are taken in that order only, so two threads cannot block each
  // other.
  if (portal_functions() == nullptr) return;
  void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return;
  ServiceFunctions& f = service_resolved;
  bool complete = true;
#define TESSARIN_RESOLVE(name) complete = resolve(handle, "g_" #name, f.name) && complete;
  TESSARIN_RESOLVE(dbus_connection_register_object)
  TESSARIN_RESOLVE(dbus_connection_unregister_object)
  TESSARIN_RESOLVE(dbus_connection_emit_signal)
  TESSARIN_RESOLVE(dbus_connection_call)
  TESSARIN_RESOLVE(dbus_connection_call_finish)
  TESSARIN_RESOLVE(dbus_node_info_new_for_xml)
  TESSARIN_RESOLVE(dbus_node_info_unref)
  TESSARIN_RESOLVE(dbus_method_invocation_return_value)
  TESSARIN_RESOLVE(dbus_method_invocation_return_dbus_error)
  TESSARIN_RESOLVE(main_loop_new)
  TESSARIN_RESOLVE(main_loop_run)
  TESSARIN_RESOLVE(main_context_invoke_full)
  TESSARIN_RESOLVE(variant_new_fixed_array)
  TESSARIN_RESOLVE(variant_builder_end)
  TESSARIN_RESOLVE(variant_is_of_type)
  TESSARIN_RESOLVE(variant_n_children)
  TESSARIN_RESOLVE(variant_get_child)
#undef TESSARIN_RESOLVE
  if (complete) service_loaded = &service_resolved;
}

}  // namespace

const ServiceFunctions* service_functions() {
  std::call_once(service_loading, load_service);
  return service_loaded;
}

}  // namespace tessarin::platform::gio

namespace tessarin::platform::gio {

namespace {

std::once_flag icon_loading;
IconFunctions icon_resolved;
const IconFunctions* icon_loaded = nullptr;

void load_icon() {
  // Needs the base table only: icons can still be named when a bus or portal function is missing.
  if (library().functions == nullptr) return;
  void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return;
  IconFunctions& f = icon_resolved;
  const bool complete =
      resolve(handle, "g_content_type_get_icon", f.content_type_get_icon) &&
      resolve(handle, "g_themed_icon_get_type", f.themed_icon_get_type) &&
      resolve(handle, "g_themed_icon_get_names", f.themed_icon_get_names) &&
      resolve(handle, "g_desktop_app_info_get_string", f.desktop_app_info_get_string) &&
      resolve(handle, "g_settings_schema_source_get_default",
              f.settings_schema_source_get_default) &&
      resolve(handle, "g_settings_schema_source_lookup", f.settings_schema_source_lookup) &&
      resolve(handle, "g_settings_schema_has_key", f.settings_schema_has_key) &&
      resolve(handle, "g_settings_schema_unref", f.settings_schema_unref) &&
      resolve(handle, "g_settings_new_full", f.settings_new_full) &&
      resolve(handle, "g_settings_get_string", f.settings_get_string);
  if (complete) icon_loaded = &icon_resolved;
}

}  // namespace

const IconFunctions* icon_functions() {
  std::call_once(icon_loading, load_icon);
  return icon_loaded;
}

}  // namespace tessarin::platform::gio
