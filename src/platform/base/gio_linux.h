// GLib and GIO, loaded on first use: the program does not link them, so the libraries cost
// neither start-up time nor memory until something is opened or a drop is classified.
#pragma once

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <memory>
#include <string>

#include "platform/base/status.h"

namespace tessarin::platform::gio {

// The functions of GLib and GIO that the platform layer calls, as the library provides them.
struct Functions {
  decltype(&g_free) free;
  decltype(&g_error_free) error_free;
  decltype(&g_error_matches) error_matches;
  decltype(&g_io_error_quark) io_error_quark;
  decltype(&g_object_unref) object_unref;
  decltype(&g_filename_to_uri) filename_to_uri;
  decltype(&g_desktop_app_info_launch_uris_as_manager) desktop_app_info_launch_uris_as_manager;
  decltype(&g_app_info_launch_default_for_uri) app_info_launch_default_for_uri;
  decltype(&g_desktop_app_info_new_from_filename) desktop_app_info_new_from_filename;
  decltype(&g_desktop_app_info_get_type) desktop_app_info_get_type;
  decltype(&g_type_check_instance_is_a) type_check_instance_is_a;
  decltype(&g_uri_parse_scheme) uri_parse_scheme;
  decltype(&g_app_info_get_default_for_uri_scheme) app_info_get_default_for_uri_scheme;
  decltype(&g_file_new_for_uri) file_new_for_uri;
  decltype(&g_file_query_default_handler) file_query_default_handler;
  decltype(&g_file_new_for_path) file_new_for_path;
  decltype(&g_file_query_info) file_query_info;
  decltype(&g_file_info_get_attribute_string) file_info_get_attribute_string;
  decltype(&g_key_file_new) key_file_new;
  decltype(&g_key_file_free) key_file_free;
  decltype(&g_key_file_load_from_file) key_file_load_from_file;
  decltype(&g_key_file_get_string) key_file_get_string;
  decltype(&g_key_file_get_locale_string) key_file_get_locale_string;
  decltype(&g_key_file_get_boolean) key_file_get_boolean;
  decltype(&g_key_file_get_string_list) key_file_get_string_list;
  decltype(&g_strfreev) strfreev;
  decltype(&g_content_type_guess) content_type_guess;
  decltype(&g_content_type_equals) content_type_equals;
  decltype(&g_content_type_is_a) content_type_is_a;
};

struct Library {
  const Functions* functions = nullptr;  // null when the library could not be loaded
  Status failure;                        // why not, with the system loader's words
};

// Loads libgio-2.0.so.0 (and with it GLib and GObject) the first time it is called, from any
// thread, and resolves every function above; later calls return the same answer. The library
// stays loaded until the process ends.
const Library& library();

// Loads the library named soname instead; only a call before the first library() counts. For
// tests of what happens without the library.
void load_instead_for_testing(const char* soname);

// Owners of what GLib hands out; only ever hold pointers from a loaded library.
struct Free {
  void operator()(void* p) const { library().functions->free(p); }
};
struct ErrorFree {
  void operator()(GError* e) const { library().functions->error_free(e); }
};
struct ObjectUnref {
  void operator()(void* p) const { library().functions->object_unref(p); }
};
struct KeyFileFree {
  void operator()(GKeyFile* k) const { library().functions->key_file_free(k); }
};
using CharPtr = std::unique_ptr<char, Free>;
using ErrorPtr = std::unique_ptr<GError, ErrorFree>;
template <typename T>
using ObjectPtr = std::unique_ptr<T, ObjectUnref>;
using KeyFilePtr = std::unique_ptr<GKeyFile, KeyFileFree>;

// The session bus calls of GIO, resolved from the same library on their first use.
struct BusFunctions {
  decltype(&g_bus_get_sync) bus_get_sync;
  decltype(&g_dbus_connection_call_sync) dbus_connection_call_sync;
  decltype(&g_variant_new_strv) variant_new_strv;
  decltype(&g_variant_new_string) variant_new_string;
  decltype(&g_variant_new_tuple) variant_new_tuple;
  decltype(&g_variant_unref) variant_unref;
};

// Loads the library through library() and resolves the functions above the first time it is
// called; null when the library could not be loaded or lacks one of them.
const BusFunctions* bus_functions();

// The calls of a request to a desktop portal: its signal answer, waited for in a main context of
// the calling thread's own, and the values of its messages.
struct PortalFunctions {
  decltype(&g_dbus_connection_get_unique_name) dbus_connection_get_unique_name;
  decltype(&g_dbus_connection_signal_subscribe) dbus_connection_signal_subscribe;
  decltype(&g_dbus_connection_signal_unsubscribe) dbus_connection_signal_unsubscribe;
  decltype(&g_main_context_new) main_context_new;
  decltype(&g_main_context_unref) main_context_unref;
  decltype(&g_main_context_push_thread_default) main_context_push_thread_default;
  decltype(&g_main_context_pop_thread_default) main_context_pop_thread_default;
  decltype(&g_main_context_iteration) main_context_iteration;
  decltype(&g_timeout_source_new) timeout_source_new;
  decltype(&g_source_set_callback) source_set_callback;
  decltype(&g_source_attach) source_attach;
  decltype(&g_source_destroy) source_destroy;
  decltype(&g_source_unref) source_unref;
  decltype(&g_variant_new) variant_new;
  decltype(&g_variant_get) variant_get;
  decltype(&g_variant_lookup) variant_lookup;
  decltype(&g_variant_builder_new) variant_builder_new;
  decltype(&g_variant_builder_add) variant_builder_add;
  decltype(&g_variant_builder_unref) variant_builder_unref;
  decltype(&g_variant_new_boolean) variant_new_boolean;
  decltype(&g_variant_new_bytestring) variant_new_bytestring;
  decltype(&g_filename_from_uri) filename_from_uri;
};

// As bus_functions, for the functions above.
const PortalFunctions* portal_functions();

// The calls of this program's own objects on the session bus (methods others call on them, the
// signals they send), of asynchronous calls, and of a thread that runs a main context for good.
struct ServiceFunctions {
  decltype(&g_dbus_connection_register_object) dbus_connection_register_object;
  decltype(&g_dbus_connection_unregister_object) dbus_connection_unregister_object;
  decltype(&g_dbus_connection_emit_signal) dbus_connection_emit_signal;
  decltype(&g_dbus_connection_call) dbus_connection_call;
  decltype(&g_dbus_connection_call_finish) dbus_connection_call_finish;
  decltype(&g_dbus_node_info_new_for_xml) dbus_node_info_new_for_xml;
  decltype(&g_dbus_node_info_unref) dbus_node_info_unref;
  decltype(&g_dbus_method_invocation_return_value) dbus_method_invocation_return_value;
  decltype(&g_dbus_method_invocation_return_dbus_error) dbus_method_invocation_return_dbus_error;
  decltype(&g_main_loop_new) main_loop_new;
  decltype(&g_main_loop_run) main_loop_run;
  decltype(&g_main_context_invoke_full) main_context_invoke_full;
  decltype(&g_variant_new_fixed_array) variant_new_fixed_array;
  decltype(&g_variant_builder_end) variant_builder_end;
  decltype(&g_variant_is_of_type) variant_is_of_type;
  decltype(&g_variant_n_children) variant_n_children;
  decltype(&g_variant_get_child) variant_get_child;
};

// As bus_functions, for the functions above and those of PortalFunctions.
const ServiceFunctions* service_functions();

}  // namespace tessarin::platform::gio

namespace tessarin::platform::gio {

// The calls that name an item's icon: a content type's themed icon names, an application's Icon
// key, and the desktop's icon theme setting.
struct IconFunctions {
  decltype(&g_content_type_get_icon) content_type_get_icon;
  decltype(&g_themed_icon_get_type) themed_icon_get_type;
  decltype(&g_themed_icon_get_names) themed_icon_get_names;
  decltype(&g_desktop_app_info_get_string) desktop_app_info_get_string;
  decltype(&g_settings_schema_source_get_default) settings_schema_source_get_default;
  decltype(&g_settings_schema_source_lookup) settings_schema_source_lookup;
  decltype(&g_settings_schema_has_key) settings_schema_has_key;
  decltype(&g_settings_schema_unref) settings_schema_unref;
  decltype(&g_settings_new_full) settings_new_full;
  decltype(&g_settings_get_string) settings_get_string;
};

// As bus_functions, for the functions above.
const IconFunctions* icon_functions();

}  // namespace tessarin::platform::gio
