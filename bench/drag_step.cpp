// One drag step at 10,000 items in edit mode, against the raw cost of the same work. All use of
// the program's own classes is in this file and quiet_app.h: AppLauncher with dialogs that must
// never open and an opener that must never be called.
//
//   bench_drag_step RUNS   (in a folder holding shortcuts.json, under an X display)
// The program's step: the pointer pressed on row 0 and moved onto row 1 (on_left_button_press,
// on_drag_motion: the item moves, the whole file is saved, the list rebuilt), then the redraw
// (update idletasks); the next step moves it back. Also the save alone and the rebuild alone.
// TESSARIN_BENCH_STEP_PAUSE_MS pauses before each step, as a hand's drag does between rows.
// The raw step: the same bytes written with the same durability (a new file, fsync, rename,
// folder fsync), and Tk's own delete and insert of the same rows in the same list, and the redraw.
#include <tcl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/dialogs.h"
#include "bench_util.h"
#include "model/item_rules.h"
#include "platform/drop/drop_source.h"
#include "quiet_app.h"
#include "storage/item_file.h"
#include "tk/interp.h"
#include "ui/app_launcher.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench_drag_step RUNS\n");
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  tessarin::tk::Interp::find_executable(argv[0]);
  tessarin::tk::Interp interp;
  bench::NoDialogs dialogs;
  bench::NoOpener opener;
  bench::NoDrops drops;
  tessarin::AppLauncher app(interp, dialogs, opener, drops);
  tessarin::Launcher& launcher = app.launcher();
  launcher.on_toggle_single_click(false);
  interp.eval_fixed("update");
  const std::string& list = app.listbox;
  auto row_y = [&](int row) {
    const auto box = tessarin::tk::Interp::split_list(interp.call({list, "bbox", row}).str());
    if (!box || box->size() != 4) throw std::runtime_error("row not visible");
    return std::stoi((*box)[1]) + std::stoi((*box)[3]) / 2;
  };
  const int y0 = row_y(0);
  const int y1 = row_y(1);
  std::fprintf(stderr, "bench_drag_step: %zu items\n", app.items().size());

  // The raw step's material: the same bytes and the same rows, made once.
  const std::string bytes = bench::read_file("shortcuts.json");
  // The list is a tree view: each row is one insert (at the front, last row first) with its
  // icon, and the rows go in one delete.
  interp.eval_fixed("image create photo bench_raw_icon -width 16 -height 16");
  std::vector<std::vector<Tcl_Obj*>> inserts;
  for (int row = static_cast<int>(app.items().size()) - 1; row >= 0; --row) {
    const std::string text = tessarin::make_display_text(app.items()[row]);
    const std::string id = std::to_string(row);
    inserts.push_back({Tcl_NewStringObj(list.c_str(), -1), Tcl_NewStringObj("insert", -1),
                       Tcl_NewStringObj("", -1), Tcl_NewIntObj(0), Tcl_NewStringObj("-id", -1),
                       Tcl_NewStringObj(id.c_str(), -1), Tcl_NewStringObj("-text", -1),
                       Tcl_NewStringObj(text.data(), static_cast<int>(text.size())),
                       Tcl_NewStringObj("-image", -1), Tcl_NewStringObj("bench_raw_icon", -1)});
  }
  std::vector<Tcl_Obj*> children = {Tcl_NewStringObj(list.c_str(), -1),
                                    Tcl_NewStringObj("children", -1), Tcl_NewStringObj("", -1)};
  std::vector<Tcl_Obj*> erase = {Tcl_NewStringObj(list.c_str(), -1), Tcl_NewStringObj("delete", -1),
                                 nullptr};
  for (auto& insert : inserts) {
    for (Tcl_Obj* word : insert) Tcl_IncrRefCount(word);
  }
  for (Tcl_Obj* word : children) Tcl_IncrRefCount(word);
  for (Tcl_Obj* word : erase) {
    if (word) Tcl_IncrRefCount(word);
  }
  Tcl_Interp* raw = interp.raw();
  auto eval_words = [&](std::vector<Tcl_Obj*>& words) {
    if (Tcl_EvalObjv(raw, static_cast<int>(words.size()), words.data(), 0) != TCL_OK) {
      throw std::runtime_error(Tcl_GetStringResult(raw));
    }
  };

  // TESSARIN_BENCH_STEP_PAUSE_MS: a pause before each step, outside the figure, as between the
  // row crossings of a hand's drag (steps back to back otherwise).
  const char* pause_text = std::getenv("TESSARIN_BENCH_STEP_PAUSE_MS");
  const int pause_ms = pause_text ? std::atoi(pause_text) : 0;
  for (int run = 0; run < runs; ++run) {
    // The program's step: row 0 onto row 1 and back, each a full step.
    for (const auto& [from, to] : {std::pair{y0, y1}, std::pair{y1, y0}}) {
      if (pause_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms));
      launcher.on_left_button_press(app.nearest_row(from));
      const long long began = bench::now_ns();
      launcher.on_drag_motion(app.nearest_row(to));
      interp.eval_fixed("update idletasks");
      bench::print_sample("drag_step_ms", "program", bench::ms_since(began));
      launcher.on_left_button_release(app.nearest_row(to));
    }
    // A save replaces only the file it last read or wrote: read first, outside the figure.
    tessarin::ItemFile saved_file("shortcuts.json");
    static_cast<void>(saved_file.reread());
    long long began = bench::now_ns();
    // The same save the step makes: the whole list, written durably.
    if (!saved_file.save(app.items()).status.ok()) {
      throw std::runtime_error("the save failed");
    }
    bench::print_sample("drag_save_ms", "program", bench::ms_since(began));
    began = bench::now_ns();
    launcher.refresh_listbox(0);
    interp.eval_fixed("update idletasks");
    bench::print_sample("drag_list_ms", "program", bench::ms_since(began));

    // The raw step.
    began = bench::now_ns();
    bench::write_durably("raw-copy.json", bytes);
    const long long written = bench::now_ns();
    eval_words(children);
    // Last to first, as the program deletes them (first to last, Tk lets go of the rows' images
    // in quadratic time).
    Tcl_Obj* ids = Tcl_GetObjResult(raw);
    int count = 0;
    Tcl_Obj** words = nullptr;
    Tcl_ListObjGetElements(raw, ids, &count, &words);
    erase[2] = Tcl_NewListObj(0, nullptr);
    for (int at = count - 1; at >= 0; --at) Tcl_ListObjAppendElement(raw, erase[2], words[at]);
    Tcl_IncrRefCount(erase[2]);
    eval_words(erase);
    Tcl_DecrRefCount(erase[2]);
    erase[2] = nullptr;
    for (auto& insert : inserts) eval_words(insert);
    interp.call({list, "selection", "set", 1});
    interp.call({list, "see", 1});
    interp.eval_fixed("update idletasks");
    bench::print_sample("drag_step_ms", "raw", bench::ms_since(began));
    bench::print_sample("drag_save_ms", "raw", (written - began) / 1e6);
    bench::print_sample("drag_list_ms", "raw", bench::ms_since(written));
  }
  for (auto& insert : inserts) {
    for (Tcl_Obj* word : insert) Tcl_DecrRefCount(word);
  }
  for (Tcl_Obj* word : children) Tcl_DecrRefCount(word);
  for (Tcl_Obj* word : erase) {
    if (word) Tcl_DecrRefCount(word);
  }
  return 0;
}
