// For automated tests: the main window's widget places, rewritten after each change of layout.
#include "ui/layout_report.h"

#include <filesystem>
#include <fstream>

namespace tessarin {

namespace {

// Every <Configure>, <Map> and <Unmap> of any widget asks for one report at the next idle
// moment; several changes in one round give one report, after the last geometry pass.
constexpr const char* kLayoutReportScript = R"(
namespace eval ::tessarin::layout_report {}
proc ::tessarin::layout_report::soon {} {
  after cancel ::tessarin::layout_report_write
  after idle ::tessarin::layout_report_write
}
proc ::tessarin::layout_report::lines {} {
  set lines {}
  set todo [list .]
  while {[llength $todo]} {
    set w [lindex $todo 0]
    set todo [lrange $todo 1 end]
    if {![winfo exists $w] || ![winfo ismapped $w]} continue
    set class [winfo class $w]
    set text ""
    if {$class in {Button Checkbutton}} { set text [$w cget -text] }
    lappend lines [list $w $class [winfo rootx $w] [winfo rooty $w] [winfo width $w] \
        [winfo height $w] $text]
    foreach child [winfo children $w] {
      if {[winfo toplevel $child] eq "."} { lappend todo $child }
    }
  }
  return $lines
}
bind all <Configure> {+::tessarin::layout_report::soon}
bind all <Map> {+::tessarin::layout_report::soon}
bind all <Unmap> {+::tessarin::layout_report::soon}
::tessarin::layout_report::soon
)";

// A label is one line: its tabs and line breaks would split the report's fields and lines.
std::string one_field(const std::string& text) {
  std::string field;
  for (const char c : text) field += (c == '\t' || c == '\n' || c == '\r') ? ' ' : c;
  return field;
}

}  // namespace

LayoutReport::LayoutReport(tk::Interp& interp, std::string file)
    : interp_(interp), file_(std::move(file)) {
  interp_.create_command("::tessarin::layout_report_write", [this](const auto&) {
    write();
    return std::string();
  });
  interp_.eval_fixed(kLayoutReportScript);
}

// Writes the file (beside it first, then renamed over it); a failure to write leaves the last
// report, since the tests then see no change rather than a wrong one.
void LayoutReport::write() {
  if (!interp_.main_window_exists()) return;
  const auto lines =
      tk::Interp::split_list(interp_.eval_fixed("::tessarin::layout_report::lines").str());
  if (!lines) return;
  const std::filesystem::path target(std::u8string(file_.begin(), file_.end()));
  std::filesystem::path temporary = target;
  temporary += u8".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    for (const std::string& line : *lines) {
      const auto fields = tk::Interp::split_list(line);
      if (!fields) continue;
      for (std::size_t i = 0; i < fields->size(); ++i) {
        out << (i ? "\t" : "") << one_field((*fields)[i]);
      }
      out << '\n';
    }
    if (!out) return;
  }
  std::error_code error;
  std::filesystem::rename(temporary, target, error);
}

}  // namespace tessarin
