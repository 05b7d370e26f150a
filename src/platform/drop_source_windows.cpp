// File drops on Windows: not yet taken; the window shows that dropping is unavailable.
#include "platform/drop_source.h"

namespace tessarin {

namespace {

class NoDropSource : public DropSource {
 public:
  bool accept_drops(const std::string& /*widget*/, DropHandler /*handler*/) override {
    return false;
  }
};

}  // namespace

std::unique_ptr<DropSource> make_drop_source(tk::Interp& /*interp*/) {
  return std::make_unique<NoDropSource>();
}

}  // namespace tessarin
