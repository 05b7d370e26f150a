// One Tcl interpreter with Tk through the Tcl C API: commands, variables, lists, X errors.
#include "tk/interp.h"

#include <tcl.h>
#include <tk.h>

namespace tessarin::tk {

struct Interp::CommandData {
  Command command;
};

namespace {

std::string result_text(Tcl_Interp* interp) {
  return Tcl_GetStringResult(interp);
}

int run_command(ClientData data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  const Command& command = *static_cast<const Command*>(data);
  try {
    std::vector<std::string> args;
    args.reserve(static_cast<std::size_t>(objc > 0 ? objc - 1 : 0));
    for (int i = 1; i < objc; ++i) args.push_back(utf8_of(objv[i]));
    const std::string result = command(args);
    Tcl_SetObjResult(interp, Tcl_NewStringObj(result.data(), static_cast<int>(result.size())));
    return TCL_OK;
  } catch (const std::exception& error) {
    Tcl_SetObjResult(interp, Tcl_NewStringObj(error.what(), -1));
  } catch (...) {
    Tcl_SetObjResult(interp, Tcl_NewStringObj("unknown C++ exception", -1));
  }
  return TCL_ERROR;
}

// X errors about windows and atoms of other programs: a drag source that closes its window
// while a drop is answered, a window gone between two requests. Xlib's default handler would end
// the program for them; they are passed over instead.
int ignore_foreign_window_error(ClientData /*data*/, XErrorEvent* /*error*/) {
  return 0;  // handled
}

}  // namespace

void Interp::find_executable(const char* argv0) {
  Tcl_FindExecutable(argv0);
}

void Interp::run_event_handler(Tcl_Interp* interp, const std::function<void()>& handler) {
  try {
    handler();
    return;
  } catch (const std::exception& error) {
    Tcl_SetObjResult(interp, Tcl_NewStringObj(error.what(), -1));
  } catch (...) {
    Tcl_SetObjResult(interp, Tcl_NewStringObj("unknown C++ exception", -1));
  }
  Tcl_BackgroundException(interp, TCL_ERROR);
}

Interp::Interp() : interp_(Tcl_CreateInterp()) {
  // Tk names the main window's class after argv0: "Tessarin", which the desktop entry's
  // StartupWMClass names, instead of the generic "Tk".
  Tcl_SetVar(interp_, "argv0", "tessarin", TCL_GLOBAL_ONLY);
  if (Tcl_Init(interp_) != TCL_OK || Tk_Init(interp_) != TCL_OK) {
    const std::string message = result_text(interp_);
    Tcl_DeleteInterp(interp_);
    throw TclError(message);
  }
  // A handler holds for every request made while it exists, on the main window's display.
  Display* display = Tk_Display(Tk_MainWindow(interp_));
  for (const int code : {BadWindow, BadDrawable, BadAtom}) {
    error_handlers_.push_back(
        Tk_CreateErrorHandler(display, code, -1, -1, ignore_foreign_window_error, nullptr));
  }
}

Interp::~Interp() {
  for (void* handler : error_handlers_) {
    Tk_DeleteErrorHandler(static_cast<Tk_ErrorHandler>(handler));
  }
  if (main_window_exists()) Tcl_Eval(interp_, "destroy .");
  Tcl_DeleteInterp(interp_);
  for (CommandData* data : commands_) delete data;
}

Obj Interp::call(std::initializer_list<Obj> words) {
  return call(std::vector<Obj>(words));
}

Obj Interp::call(const std::vector<Obj>& words) {
  std::vector<Tcl_Obj*> objects;
  objects.reserve(words.size());
  for (const Obj& word : words) objects.push_back(word.get());
  if (Tcl_EvalObjv(interp_, static_cast<int>(objects.size()), objects.data(), TCL_EVAL_GLOBAL) !=
      TCL_OK) {
    throw TclError(result_text(interp_));
  }
  return Obj::adopt(Tcl_GetObjResult(interp_));
}

Obj Interp::eval_fixed(std::string_view script) {
  const Obj script_object(script);
  if (Tcl_EvalObjEx(interp_, script_object.get(), TCL_EVAL_GLOBAL) != TCL_OK) {
    throw TclError(result_text(interp_));
  }
  return Obj::adopt(Tcl_GetObjResult(interp_));
}

void Interp::create_command(const std::string& name, Command command) {
  auto* data = new CommandData{std::move(command)};
  commands_.push_back(data);
  Tcl_CreateObjCommand(interp_, name.c_str(), run_command, &data->command, nullptr);
}

void Interp::set_var(const std::string& name, const Obj& value) {
  if (Tcl_SetVar2Ex(interp_, name.c_str(), nullptr, value.get(),
                    TCL_GLOBAL_ONLY | TCL_LEAVE_ERR_MSG) == nullptr) {
    throw TclError(result_text(interp_));
  }
}

Obj Interp::get_var(const std::string& name) {
  Tcl_Obj* value =
      Tcl_GetVar2Ex(interp_, name.c_str(), nullptr, TCL_GLOBAL_ONLY | TCL_LEAVE_ERR_MSG);
  if (value == nullptr) throw TclError(result_text(interp_));
  return Obj::adopt(value);
}

std::optional<std::vector<std::string>> Interp::split_list(std::string_view text) {
  const Obj list(text);
  int count = 0;
  Tcl_Obj** elements = nullptr;
  // No interpreter: a malformed list leaves no error message behind.
  if (Tcl_ListObjGetElements(nullptr, list.get(), &count, &elements) != TCL_OK) return std::nullopt;
  std::vector<std::string> result;
  result.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) result.push_back(Obj::adopt(elements[i]).str());
  return result;
}

bool Interp::to_bool(const Obj& value) {
  int flag = 0;
  if (Tcl_GetBooleanFromObj(interp_, value.get(), &flag) != TCL_OK)
    throw TclError(result_text(interp_));
  return flag != 0;
}

void Interp::main_loop() {
  Tk_MainLoop();
}

bool Interp::main_window_exists() const {
  return Tk_MainWindow(interp_) != nullptr;
}

}  // namespace tessarin::tk
