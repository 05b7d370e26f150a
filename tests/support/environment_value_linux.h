// A test helper: sets or unsets one environment variable for the life of the object, and puts
// back what was there before.
#pragma once

#include <stdlib.h>

#include <optional>
#include <string>

namespace tessarin {

class EnvironmentValue {
 public:
  // Keeps the variable as it is, to be changed later with set.
  explicit EnvironmentValue(const char* name) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
  }
  // Sets the variable to value, or unsets it when value is null.
  EnvironmentValue(const char* name, const char* value) : EnvironmentValue(name) { set(value); }
  ~EnvironmentValue() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  EnvironmentValue(const EnvironmentValue&) = delete;
  EnvironmentValue& operator=(const EnvironmentValue&) = delete;

  // Sets the variable to value, or unsets it when value is null; the value from before the
  // object was made still comes back when it is destroyed.
  void set(const char* value) const {
    if (value) {
      setenv(name_, value, 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace tessarin
