// The gesture rules as a table: each sequence of events with what the list must do at each.
#include "app/gestures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessarin {
namespace {

using Event = GestureEvent;

// Plays written sequences of pointer events through a GestureMachine and compares the
// GestureActions it answers to each one. A step pairs an event and its row with the complete
// answer expected; a sequence adds the click mode and the row count, which stay fixed while its
// steps run. The small helpers build those answers from a default value, so a field they leave
// alone is checked too. Steps of one sequence share a machine, because the answer to a motion or
// release depends on the press before it.
struct Step {
  Event event;
  int row;
  GestureActions expected;
  // Last and defaulted, so that only steps off the rows spell it out. The row is still given then,
  // as the nearest one: row 2 of three for a click below the list.
  bool over = true;  // the pointer is on the row, not beside the rows
};

GestureActions none() {
  return {};
}
// The answer to a release that opens nothing. In the table consumed is true for such releases in
// single-click mode and after a drag in edit mode, and false for other releases in edit mode.
GestureActions select_only(int row, bool consumed = false) {
  GestureActions a;
  a.select = row;
  a.consumed = consumed;
  return a;
}
// Consumed in both modes, since Ctrl+press gives this answer in edit mode as well.
GestureActions select_and_open(int row) {
  GestureActions a;
  a.select = row;
  a.open = row;
  a.consumed = true;
  return a;
}
// The start is the row the drag last reached, not the row of the press. Consumed stays at its
// default here; the release that ends the drag is the one consumed.
GestureActions move(int from, int to) {
  GestureActions a;
  a.move = GestureActions::Move{from, to};
  return a;
}
// Names no row, unlike open: the double press in edit mode relies on the selection made by the
// first click's release.
GestureActions open_selected() {
  GestureActions a;
  a.open_selected = true;
  return a;
}

// With single_click false the sequence runs in what the descriptions call edit mode. A step's row
// may lie outside 0 to rows - 1 on purpose, such as row 7 of three, or -1 in an empty list.
struct Sequence {
  const char* what;
  bool single_click;
  int rows;
  std::vector<Step> steps;
};

// In single-click mode a release opens its row only if the plain press was on that same row and
// the pointer was on the row both times: press 1, motion 2, motion 1, release 1 opens row 1, but
// press 0, release 2 just selects row 2. In edit mode a motion gives a move when it reaches a new
// row, so a press on 1 followed by motions over 1, 3 and 4 gives nothing, then 1 to 3, then 3 to
// 4.
TEST(GestureMachineTest, EachGestureOpensAtMostOnceAndDragsOnlyInEditMode) {
  const std::vector<Sequence> sequences = {
      {"click in single-click mode opens on release",
       true,
       3,
       {{Event::press, 1, none()}, {Event::release, 1, select_and_open(1)}}},
      {"click in edit mode only selects, unconsumed",
       false,
       3,
       {{Event::press, 1, none()}, {Event::release, 1, select_only(1)}}},
      {"double-click in single-click mode: the first click opened already",
       true,
       3,
       {{Event::press, 2, none()},
        {Event::release, 2, select_and_open(2)},
        {Event::double_press, 2, none()},
        {Event::release, 2, select_only(2, true)}}},
      {"double-click in edit mode opens the selected item once",
       false,
       3,
       {{Event::press, 2, none()},
        {Event::release, 2, select_only(2)},
        {Event::double_press, 2, open_selected()},
        {Event::release, 2, select_only(2)}}},
      {"Ctrl+press opens at once; its release opens nothing more",
       true,
       3,
       {{Event::ctrl_press, 0, select_and_open(0)}, {Event::release, 0, select_only(0, true)}}},
      {"Ctrl+press in edit mode opens too",
       false,
       3,
       {{Event::ctrl_press, 2, select_and_open(2)}, {Event::release, 2, select_only(2)}}},
      {"drag in edit mode moves one step per row reached and is consumed",
       false,
       5,
       {{Event::press, 1, none()},
        {Event::motion, 1, none()},
        {Event::motion, 3, move(1, 3)},
        {Event::motion, 4, move(3, 4)},
        {Event::release, 4, select_only(4, true)},
        {Event::motion, 0, none()}}},
      // A drag in single-click mode opens nothing: the release is on another row than the
      // press, also after the pointer came back to the press's row on the way.
      {"no drag in single-click mode, and no open after it",
       true,
       3,
       {{Event::press, 0, none()},
        {Event::motion, 2, none()},
        {Event::release, 2, select_only(2, true)}}},
      {"a press dragged away and back opens its row",
       true,
       3,
       {{Event::press, 1, none()},
        {Event::motion, 2, none()},
        {Event::motion, 1, none()},
        {Event::release, 1, select_and_open(1)}}},
      // The empty area below the rows: the nearest row is the last one, and it is selected, but
      // nothing opens, whatever the click.
      {"a click below the rows selects the last row and opens nothing",
       true,
       3,
       {{Event::press, 2, none(), false}, {Event::release, 2, select_only(2, true), false}}},
      {"a press on the last row released below it opens nothing",
       true,
       3,
       {{Event::press, 2, none()}, {Event::release, 2, select_only(2, true), false}}},
      {"a press below the rows released on the last row opens nothing",
       true,
       3,
       {{Event::press, 2, none(), false}, {Event::release, 2, select_only(2, true)}}},
      {"Ctrl+click and double-click below the rows open nothing",
       true,
       3,
       {{Event::ctrl_press, 2, none(), false},
        {Event::release, 2, select_only(2, true), false},
        {Event::double_press, 2, none(), false},
        {Event::release, 2, select_only(2, true), false}}},
      {"double-click below the rows in edit mode opens nothing",
       false,
       3,
       {{Event::press, 2, none(), false},
        {Event::release, 2, select_only(2), false},
        {Event::double_press, 2, none(), false},
        {Event::release, 2, select_only(2), false}}},
      // The next click on a row opens it again.
      {"after a click below the rows a click on a row opens it",
       true,
       3,
       {{Event::press, 2, none(), false},
        {Event::release, 2, select_only(2, true), false},
        {Event::press, 0, none()},
        {Event::release, 0, select_and_open(0)}}},
      {"a drag after a Ctrl+press starts at its row",
       false,
       4,
       {{Event::press, 0, none()},
        {Event::release, 0, select_only(0)},
        {Event::ctrl_press, 3, select_and_open(3)},
        {Event::motion, 2, move(3, 2)}}},
      {"events beside the rows do nothing",
       true,
       0,
       {{Event::press, -1, none()},
        {Event::motion, -1, none()},
        {Event::release, -1, none()},
        {Event::ctrl_press, -1, none()}}},
      {"a press outside the rows starts no drag",
       false,
       3,
       {{Event::press, 7, none()}, {Event::motion, 1, none()}}},
  };
  for (const Sequence& sequence : sequences) {
    // A new machine for each sequence, because some stop halfway: the drag after a Ctrl+press ends
    // without a release, and its state would otherwise reach the next sequence's first events.
    GestureMachine machine;
    for (std::size_t i = 0; i < sequence.steps.size(); ++i) {
      const Step& step = sequence.steps[i];
      // A mismatch does not stop the loop, so one wrong answer can bring further failures in the
      // same sequence; the lowest step number, counted from 0, is the place to start.
      EXPECT_EQ(
          machine.handle(step.event, step.row, sequence.rows, sequence.single_click, step.over),
          step.expected)
          << sequence.what << ", step " << i;
    }
  }
}

}  // namespace
}  // namespace tessarin
