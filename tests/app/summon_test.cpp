/*
 * Checks how a SummonState answers window events with an action and remembers whether the hotkey
 * brought the window forward. The table test gives a fresh state for each row one arrival and then
 * one event. The second test sends a single state through a chain of events, so each expectation
 * there rests on the calls before it.
 */
#include "app/summon.h"

#include <gtest/gtest.h>

#include <vector>

namespace tessarin {
namespace {

// How the window came to be in front before the event.
enum class Arrival { summoned, otherwise };

TEST(SummonStateTest, WhatEachEventDoesToAWindowInFront) {
  using A = SummonAction;
  using E = SummonEvent;
  struct Case {
    Arrival arrival;
    E event;
    bool hide_after_open;
    A action;
    bool summoned_after;
  };
  // The hide_after_open flag decides only the item_opened rows of a summoned window: true sends it
  // back, false leaves it in front and still summoned.
  const std::vector<Case> cases = {
      {Arrival::summoned, E::item_opened, true, A::send_back, false},
      {Arrival::summoned, E::item_opened, false, A::none, true},
      {Arrival::summoned, E::escape_without_find, true, A::send_back, false},
      {Arrival::summoned, E::escape_without_find, false, A::send_back, false},
      {Arrival::summoned, E::hotkey, true, A::send_back, false},
      {Arrival::summoned, E::focus_lost, true, A::none, false},
      {Arrival::summoned, E::brought_otherwise, true, A::none, false},
      {Arrival::otherwise, E::item_opened, true, A::none, false},
      {Arrival::otherwise, E::escape_without_find, true, A::none, false},
      {Arrival::otherwise, E::hotkey, true, A::send_back, false},
      {Arrival::otherwise, E::focus_lost, true, A::none, false},
      {Arrival::otherwise, E::brought_otherwise, true, A::none, false},
  };
  for (const Case& c : cases) {
    SummonState state;
    if (c.arrival == Arrival::summoned) {
      // The false says the window is not in front yet; with true the hotkey would send it back, as
      // the table's hotkey rows show.
      ASSERT_EQ(state.handle(E::hotkey, false, c.hide_after_open), A::bring_forward);
    } else {
      state.handle(E::brought_otherwise, true, c.hide_after_open);
    }
    // Scoped enums do not print by themselves, hence the casts; arrival shows as 0 for summoned
    // and 1 for otherwise.
    EXPECT_EQ(state.handle(c.event, true, c.hide_after_open), c.action)
        << static_cast<int>(c.arrival) << " " << static_cast<int>(c.event) << " "
        << c.hide_after_open;
    EXPECT_EQ(state.summoned(), c.summoned_after);
  }
}

TEST(SummonStateTest, OnlyOneOpenSendsTheSummonedWindowBack) {
  SummonState state;
  EXPECT_EQ(state.handle(SummonEvent::hotkey, false, true), SummonAction::bring_forward);
  EXPECT_EQ(state.handle(SummonEvent::item_opened, true, true), SummonAction::send_back);
  // The user fetches the window from the taskbar and opens more: it stays.
  EXPECT_EQ(state.handle(SummonEvent::brought_otherwise, true, true), SummonAction::none);
  // The same call returned send_back above; brought_otherwise has since cleared the summoned
  // state.
  EXPECT_EQ(state.handle(SummonEvent::item_opened, true, true), SummonAction::none);
  // The hotkey brings a window that is behind others forward again, summoned.
  EXPECT_EQ(state.handle(SummonEvent::hotkey, false, true), SummonAction::bring_forward);
  EXPECT_EQ(state.handle(SummonEvent::escape_without_find, true, true), SummonAction::send_back);
}

}  // namespace
}  // namespace tessarin
