// One Tcl interpreter with Tk, seen from C++: calls with objects, commands, variables.
#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tk/tcl_ref.h"

struct Tcl_Interp;

namespace tessarin::tk {

// A Tcl command failed; what() is the interpreter's error message.
class TclError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A C++ command callable from Tcl. Its arguments are the words after the command name; its
// result becomes the command's result.
using Command = std::function<std::string(const std::vector<std::string>& args)>;

// One Tcl interpreter with Tk loaded: the program's main window is ".".
class Interp {
 public:
  // Tells Tcl where the program is; call once, before the first interpreter.
  static void find_executable(const char* argv0);

  // Throws TclError when Tk cannot start (no display). X errors about windows, drawables and
  // atoms (those of other programs that are gone) are passed over for the interpreter's life
  // instead of ending the program.
  Interp();
  ~Interp();
  Interp(const Interp&) = delete;
  Interp& operator=(const Interp&) = delete;

  // Runs one command with one word per value and no substitution; throws TclError.
  Obj call(std::initializer_list<Obj> words);
  Obj call(const std::vector<Obj>& words);

  // Runs a fixed script written by the program itself (never user text); throws TclError.
  Obj eval_fixed(std::string_view script);

  // Runs handler from the event loop (a timer, a descriptor, a queued event): an exception it
  // throws becomes a background error of interp, never a crash.
  static void run_event_handler(Tcl_Interp* interp, const std::function<void()>& handler);

  // Registers a command. An exception thrown by it becomes a Tcl error (a background error
  // when a binding ran it), never a crash.
  void create_command(const std::string& name, Command command);

  void set_var(const std::string& name, const Obj& value);
  Obj get_var(const std::string& name);

  // Splits text in Tcl list notation; nothing when it is not a well-formed list. Needs no
  // interpreter, only find_executable.
  static std::optional<std::vector<std::string>> split_list(std::string_view text);
  bool to_bool(const Obj& value);

  // The event loop of the program: runs until the main window is closed.
  void main_loop();
  bool main_window_exists() const;

  Tcl_Interp* raw() const { return interp_; }

 private:
  struct CommandData;
  Tcl_Interp* interp_;
  std::vector<CommandData*> commands_;
  std::vector<void*> error_handlers_;  // Tk_ErrorHandler
};

}  // namespace tessarin::tk

namespace tessarin::tk {

// A global Tcl variable that widgets show and follow at once (-textvariable, -variable).
class Variable {
 public:
  Variable(Interp& interp, std::string name) : interp_(&interp), name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  void set(const Obj& value) { interp_->set_var(name_, value); }
  std::string get() const { return interp_->get_var(name_).str(); }
  bool get_bool() const { return interp_->to_bool(interp_->get_var(name_)); }

 private:
  Interp* interp_;
  std::string name_;
};

}  // namespace tessarin::tk
