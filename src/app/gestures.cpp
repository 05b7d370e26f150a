// The gesture rules of the list: click to open, drag to reorder, Ctrl+click, double-click.
#include "app/gestures.h"

namespace tessarin {

namespace {

bool is_row(int row, int rows) {
  return row >= 0 && row < rows;
}

}  // namespace

void GestureMachine::start_at(int row, int rows) {
  drag_start_ = is_row(row, rows) ? std::optional<int>(row) : std::nullopt;
  drag_moved_ = false;
}

GestureActions GestureMachine::handle(GestureEvent event, int row, int rows, bool single_click,
                                      bool over_row) {
  GestureActions actions;
  // A press beside the rows is a plain press, whatever its kind: it opens nothing.
  if (!over_row && (event == GestureEvent::ctrl_press || event == GestureEvent::double_press)) {
    event = GestureEvent::press;
  }
  switch (event) {
    case GestureEvent::press:
      start_at(row, rows);
      pressed_on_ = over_row && is_row(row, rows) ? std::optional<int>(row) : std::nullopt;
      click_opened_ = false;
      press_opened_ = false;
      break;

    case GestureEvent::motion:
      // Dragging reorders only in edit mode, one step each time the pointer reaches another row.
      if (single_click || !drag_start_ || !is_row(*drag_start_, rows)) break;
      if (!is_row(row, rows) || row == *drag_start_) break;
      actions.move = GestureActions::Move{*drag_start_, row};
      drag_start_ = row;
      drag_moved_ = true;
      break;

    case GestureEvent::release:
      if (!is_row(row, rows)) break;
      actions.select = row;
      if (drag_moved_) {
        drag_start_.reset();
        drag_moved_ = false;
        actions.consumed = true;
        break;
      }
      if (!single_click) break;
      actions.consumed = true;
      // A press that opened an item already (Ctrl+click, double-click) ends here.
      if (press_opened_) {
        press_opened_ = false;
        break;
      }
      // Only the row that the press and the release were both on: never one that a drag ended
      // on, nor the row nearest a click on the empty area.
      if (!over_row || pressed_on_ != row) break;
      actions.open = row;
      click_opened_ = true;
      break;

    case GestureEvent::ctrl_press:
      if (!is_row(row, rows)) break;
      // This press starts a gesture of its own: a drag that follows starts from this row.
      start_at(row, rows);
      pressed_on_ = row;
      click_opened_ = false;
      press_opened_ = true;
      actions.select = row;
      actions.open = row;
      actions.consumed = true;
      break;

    case GestureEvent::double_press:
      start_at(row, rows);
      pressed_on_ = is_row(row, rows) ? std::optional<int>(row) : std::nullopt;
      press_opened_ = true;
      // In single-click mode the first click of the double-click has opened the item already.
      if (click_opened_) {
        click_opened_ = false;
        break;
      }
      actions.open_selected = true;
      break;
  }
  return actions;
}

}  // namespace tessarin
