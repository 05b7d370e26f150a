// The rules of the pointer gestures on the list, as a state machine: events in, actions out.
#pragma once

#include <optional>

namespace tessarin {

enum class GestureEvent {
  press,         // left button pressed
  motion,        // pointer moved with the left button down
  release,       // left button released
  ctrl_press,    // left button pressed with Control
  double_press,  // the second press of a double-click
};

// What the list must do for one event, in this order: move a row (a drag step), select a row,
// open an item; consumed means the list widget's own handling of the event is skipped.
struct GestureActions {
  struct Move {
    int from;
    int to;
    friend bool operator==(const Move&, const Move&) = default;
  };
  std::optional<Move> move;
  std::optional<int> select;
  std::optional<int> open;     // the item of this row
  bool open_selected = false;  // the selected item, or the notice that none is selected
  bool consumed = false;

  friend bool operator==(const GestureActions&, const GestureActions&) = default;
};

// One left-button gesture at a time: where it started, whether it has moved an item, and
// whether it has opened one, so that no gesture opens an item twice.
class GestureMachine {
 public:
  // row is the row nearest the pointer (-1 for an empty list); rows is the number of items;
  // over_row says whether the pointer is on that row itself, not on the empty area below the
  // rows or outside the list.
  GestureActions handle(GestureEvent event, int row, int rows, bool single_click,
                        bool over_row = true);

 private:
  void start_at(int row, int rows);

  std::optional<int> drag_start_;
  // The row the last press was on, none when it was beside the rows: a click opens only the row
  // that both its press and its release were on.
  std::optional<int> pressed_on_;
  bool drag_moved_ = false;
  // Set when the release of a plain click opened its item (a double-click that follows opens
  // nothing more), and when a press opened an item (its release opens nothing).
  bool click_opened_ = false;
  bool press_opened_ = false;
};

}  // namespace tessarin
