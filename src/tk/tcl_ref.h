#pragma once

#include <string>
#include <string_view>
#include <vector>

struct Tcl_Obj;

namespace tessarin::tk {

// An owning reference to a Tcl value. Every value handed to Tcl is held by one of these, so
// user text reaches Tcl only as a value, never as script.
class Obj {
 public:
  Obj();                       // the empty string
  Obj(std::string_view text);  // NOLINT: implicit; UTF-8, ill-formed sequences become U+FFFD
  Obj(const char* text) : Obj(std::string_view(text)) {}         // NOLINT
  Obj(const std::string& text) : Obj(std::string_view(text)) {}  // NOLINT
  Obj(int number);                                               // NOLINT
  static Obj adopt(Tcl_Obj* object);                             // takes a new reference of its own
  static Obj list(const std::vector<Obj>& elements);

  Obj(const Obj& other);
  Obj(Obj&& other) noexcept;
  Obj& operator=(Obj other) noexcept;
  ~Obj();

  Tcl_Obj* get() const { return object_; }
  // The value as standard UTF-8 (Tcl keeps NUL as C0 80 and may hold surrogate pairs).
  std::string str() const;

 private:
  struct Adopt {};
  Obj(Tcl_Obj* object, Adopt);
  Tcl_Obj* object_;
};

// A Tcl value as standard UTF-8, ill-formed sequences replaced by U+FFFD.
std::string utf8_of(Tcl_Obj* object);

}  // namespace tessarin::tk
