// Calls run away from the interpreter's thread: the event loop goes on while they wait, and
// their answers come back on the interpreter's thread, or not at all once the caller is gone.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>

#include "tk/off_thread_calls.h"
#include "waiting_call.h"

namespace tessarin::testing {
namespace {

TEST(OffThreadCalls, TheLoopGoesOnWhileACallWaitsAndTheAnswerComesOnItsThread) {
  tk::Interp interp;
  tk::OffThreadCalls calls(interp);
  Gate gate;
  std::thread::id call_thread;
  std::thread::id answer_thread;
  bool answered = false;
  calls.run(
      [&] {
        call_thread = std::this_thread::get_id();
        gate.pass();
      },
      [&] {
        answer_thread = std::this_thread::get_id();
        answered = true;
      });
  ASSERT_TRUE(gate.await_waiting());
  // Timers and window events run while the call still waits.
  interp.eval_fixed("set ::ticks 0; after 0 {incr ::ticks}; after 20 {incr ::ticks}");
  ASSERT_TRUE(run_events_until(interp, [&] { return interp.get_var("::ticks").str() == "2"; }));
  EXPECT_FALSE(answered);
  gate.open();
  ASSERT_TRUE(run_events_until(interp, [&] { return answered; }));
  EXPECT_EQ(answer_thread, std::this_thread::get_id());
  EXPECT_NE(call_thread, std::this_thread::get_id());
}

TEST(OffThreadCalls, AnswersOfCallsGoneAfterTheirCallerAreDropped) {
  tk::Interp interp;
  auto calls = std::make_unique<tk::OffThreadCalls>(interp);
  Gate gate;
  // Held by the answer until it runs or is dropped.
  const auto answer_token = std::make_shared<int>(0);
  std::atomic<bool> answered = false;
  calls->run([&] { gate.pass(); }, [&answered, answer_token] { answered = true; });
  // A second call whose answer already waits in the queue when the caller goes.
  calls->run([] {}, [&answered, answer_token] { answered = true; });
  ASSERT_TRUE(gate.await_waiting());
  calls.reset();
  gate.open();
  // Both answers are let go (queued or not) once the call's thread is done.
  ASSERT_TRUE(run_events_until(interp, [&] { return answer_token.use_count() == 1; }));
  interp.eval_fixed("update");
  EXPECT_FALSE(answered);
}

TEST(OffThreadCalls, AFailingAnswerIsABackgroundErrorAndAFailingCallIsDropped) {
  tk::Interp interp;
  interp.eval_fixed("proc bgerror {message} { set ::background_error $message }");
  tk::OffThreadCalls calls(interp);
  bool dropped_answer_ran = false;
  calls.run([] { throw std::runtime_error("call broken"); }, [&] { dropped_answer_ran = true; });
  calls.run([] {}, [] { throw std::runtime_error("answer broken"); });
  calls.wait_for_calls();
  ASSERT_TRUE(run_events_until(
      interp, [&] { return interp.eval_fixed("info exists ::background_error").str() == "1"; }));
  EXPECT_EQ(interp.get_var("::background_error").str(), "answer broken");
  interp.eval_fixed("update");
  EXPECT_FALSE(dropped_answer_ran);
}

}  // namespace
}  // namespace tessarin::testing
