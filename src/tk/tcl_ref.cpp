#include "tk/tcl_ref.h"

#include <tcl.h>

#include <algorithm>
#include <utility>

#include "model/text.h"

namespace tessarin::tk {

namespace {

Tcl_Encoding utf8_encoding() {
  static const Tcl_Encoding utf8 = Tcl_GetEncoding(nullptr, "utf-8");
  return utf8;
}

// Well-formed UTF-8 without NUL and without four-byte sequences is already in Tcl's own form,
// byte for byte, so it needs no conversion (which cost a third of filling a long list).
bool already_in_tcl_form(std::string_view text) {
  const bool tcl_bytes = std::all_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte != 0 && byte < 0xF0;
  });
  return tcl_bytes && is_valid_utf8(text);
}

// A Tcl value holding the text in Tcl's own form (NUL as C0 80, characters beyond U+FFFF as
// surrogate pairs). Tcl's parsers trust that form: raw bytes such as a cut-short four-byte
// sequence after a backslash make its list parser corrupt memory. Ill-formed UTF-8 becomes
// U+FFFD first, as on the way back.
Tcl_Obj* new_string_object(std::string_view text) {
  if (already_in_tcl_form(text))
    return Tcl_NewStringObj(text.data(), static_cast<int>(text.size()));
  const std::string valid = make_valid_utf8(text);
  Tcl_DString internal;
  Tcl_ExternalToUtfDString(utf8_encoding(), valid.data(), static_cast<int>(valid.size()),
                           &internal);
  Tcl_Obj* object = Tcl_NewStringObj(Tcl_DStringValue(&internal), Tcl_DStringLength(&internal));
  Tcl_DStringFree(&internal);
  return object;
}

}  // namespace

Obj::Obj() : Obj(std::string_view()) {}

Obj::Obj(std::string_view text) : object_(new_string_object(text)) {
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
  return utf8_of(object_);
}

std::string utf8_of(Tcl_Obj* object) {
  int length = 0;
  const char* bytes = Tcl_GetStringFromObj(object, &length);
  const std::string_view text(bytes, static_cast<std::size_t>(length));
  if (std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; })) {
    return std::string(text);
  }
  // Tcl's own UTF-8 encoding turns C0 80 back into NUL and joins surrogate pairs.
  Tcl_DString external;
  Tcl_UtfToExternalDString(utf8_encoding(), bytes, length, &external);
  std::string converted(Tcl_DStringValue(&external),
                        static_cast<std::size_t>(Tcl_DStringLength(&external)));
  Tcl_DStringFree(&external);
  return make_valid_utf8(converted);
}

}  // namespace tessarin::tk
