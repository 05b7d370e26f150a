// Finding by typing at 10,000 items: the work of one key, against the raw cost of moving the
// selection. All use of the program's own classes is in this file and quiet_app.h.
//
//   bench_find_key RUNS   (in a folder holding shortcuts.json, under an X display)
// The program's key: the list's own find command with one key's text (::tessarin::find_key, as
// the <KeyPress> binding calls it: the matcher, the selection, the status text), then the redraw
// (update idletasks). The matcher alone: ItemFinder::type over the same names. Reading the names
// (what every change of the list costs once): ItemFinder::set_items. The raw key: Tk's own
// selection set, focus and see of the same row (the list is a tree view whose row ids are the
// row numbers), and the redraw. Each is measured three ways:
// full pinyin ("program"), with fuzzy pinyin ("fuzzy"), and with fuzzy pinyin and the 小鹤
// double-pinyin scheme ("double"), whose finds are typed in its codes.
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/dialogs.h"
#include "bench_util.h"
#include "model/item_finder.h"
#include "platform/drop/drop_source.h"
#include "quiet_app.h"
#include "tk/interp.h"
#include "ui/app_launcher.h"

namespace {

// The finds typed, key by key, over names like 程序01234 (bench/fixtures.py): every item starts
// with cx, so the first keys weigh all 10,000 names; x and 9 match only later characters.
const std::vector<std::string> kFinds = {"cx01234", "chengxu0999", "x9999", "cxz"};
// The same finds in 小鹤's codes (程序 is ig xu).
const std::vector<std::string> kDoubleFinds = {"ix01234", "igxu0999", "x9999", "ixz"};

struct Way {
  const char* variant;
  tessarin::FindOptions options;
  const std::vector<std::string>* finds;
};
const Way kWays[] = {
    {"program", {}, &kFinds},
    {"fuzzy", {.fuzzy_pinyin = true}, &kFinds},
    {"double",
     {.fuzzy_pinyin = true, .double_pinyin = tessarin::DoublePinyin::xiaohe},
     &kDoubleFinds},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench_find_key RUNS\n");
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
  interp.eval_fixed("update");
  const std::string& list = app.listbox;
  std::fprintf(stderr, "bench_find_key: %zu items\n", app.items().size());
  tessarin::ItemFinder finder;

  for (int run = 0; run < runs; ++run) {
    for (const Way& way : kWays) {
      launcher.set_find_options(way.options);
      long long began = bench::now_ns();
      finder.set_options(way.options, app.items());
      bench::print_sample("find_index_ms", way.variant, bench::ms_since(began));
      for (const std::string& find : *way.finds) {
        // The program's keys, from row 0.
        launcher.end_find();
        app.select_row(0);
        interp.eval_fixed("update idletasks");
        for (const char key : find) {
          began = bench::now_ns();
          interp.call({"::tessarin::find_key", std::string(1, key)});
          interp.eval_fixed("update idletasks");
          bench::print_sample("find_key_ms", way.variant, bench::ms_since(began));
        }
        const int found = app.selected_row().value_or(0);
        // The matcher alone.
        finder.end();
        for (const char key : find) {
          began = bench::now_ns();
          (void)finder.type(std::string(1, key), 0);
          bench::print_sample("find_match_ms", way.variant, bench::ms_since(began));
        }
        if (way.options != tessarin::FindOptions{}) continue;
        // The raw keys: moving the selection to where the find went, as often.
        for (std::size_t n = 0; n < find.size(); ++n) {
          const int row = n % 2 == 0 ? found : 0;
          began = bench::now_ns();
          interp.call({list, "selection", "set", row});
          interp.call({list, "focus", row});
          interp.call({list, "see", row});
          interp.eval_fixed("update idletasks");
          bench::print_sample("find_key_ms", "raw", bench::ms_since(began));
        }
      }
    }
  }
  launcher.end_find();
  return 0;
}
