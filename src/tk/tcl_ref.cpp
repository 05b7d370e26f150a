#include "tk/tcl_ref.h"

#include <tcl.h>

#include <utility>

namespace tessarin::tk {

Obj::Obj() : Obj(std::string_view()) {}

Obj::Obj(std::string_view text)
    : object_(Tcl_NewStringObj(text.data(), static_cast<int>(text.size()))) {
  Tcl_IncrRefCount(object_);
}

Obj::Obj(int number) : object_(Tcl_NewIntObj(number)) {
  Tcl_IncrRefCount(object_);
}

Obj::Obj(Tcl_Obj* object, Adopt) : object_(object) {
  Tcl_IncrRefCount(object_);
}

Obj Obj::adopt(Tcl_Obj* object) {
  return Obj(object, Adopt{});
}

Obj Obj::list(const std::vector<Obj>& elements) {
  std::vector<Tcl_Obj*> objects;
  objects.reserve(elements.size());
  for (const Obj& element : elements) objects.push_back(element.get());
  return adopt(Tcl_NewListObj(static_cast<int>(objects.size()), objects.data()));
}

Obj::Obj(const Obj& other) : object_(other.object_) {
  Tcl_IncrRefCount(object_);
}

Obj::Obj(Obj&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}

Obj& Obj::operator=(Obj other) noexcept {
  std::swap(object_, other.object_);
  return *this;
}

Obj::~Obj() {
  if (object_ != nullptr) Tcl_DecrRefCount(object_);
}

std::string Obj::str() const {
  int length = 0;
  const char* bytes = Tcl_GetStringFromObj(object_, &length);
  return std::string(bytes, static_cast<std::size_t>(length));
}

}  // namespace tessarin::tk
