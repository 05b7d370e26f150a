// Tests of the thin layer over Tcl and Tk: values as objects, C++ commands, lists, UTF-8.
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

#include "model/text.h"
#include "tk/interp.h"

namespace tessarin::tk {
namespace {

TEST(TkLayer, ValuesReachTclVerbatimWithoutSubstitution) {
  Interp interp;
  const std::string text = R"([exec touch x] $env(HOME) {a "b} \n ;)";
  interp.call({"set", "::value", text});
  EXPECT_EQ(interp.get_var("::value").str(), text);
  EXPECT_EQ(interp.call({"string", "length", text}).str(), std::to_string(text.size()));
  EXPECT_THROW(interp.call({"no_such_command"}), TclError);
}

TEST(TkLayer, ExceptionInACommandBecomesATclErrorAndABackgroundErrorInBindings) {
  Interp interp;
  interp.create_command("::fails", [](const std::vector<std::string>& args) -> std::string {
    throw std::runtime_error("broken: " + args.at(0));
  });
  interp.create_command("::echo", [](const std::vector<std::string>& args) {
    return args.empty() ? std::string() : args.front();
  });
  EXPECT_EQ(interp.call({"::echo", "中文 {x"}).str(), "中文 {x");
  EXPECT_EQ(interp.eval_fixed("list [catch {::fails one} message] $message").str(),
            "1 {broken: one}");
  interp.eval_fixed(R"(
    proc bgerror {message} { set ::background_error $message }
    frame .f -width 20 -height 20
    pack .f
    update
    bind .f <Button-1> {::fails two}
    event generate .f <ButtonPress-1> -x 5 -y 5
    update
  )");
  EXPECT_EQ(interp.get_var("::background_error").str(), "broken: two");
}

TEST(TkLayer, TextComesBackAsStandardUtf8) {
  Interp interp;
  // Tcl holds NUL as C0 80, and string commands may leave a character beyond U+FFFF as a
  // surrogate pair; neither may reach the item file.
  EXPECT_EQ(interp.call({"string", "range", "x\U0001F600y", 0, "end"}).str(), "x\U0001F600y");
  EXPECT_EQ(interp.call({"string", "range", std::string("a\0b", 3), 0, "end"}).str(),
            std::string("a\0b", 3));
  EXPECT_EQ(interp.eval_fixed("string range \"\\ud800x\" 0 end").str().back(), 'x');
  interp.create_command("::echo", [](const std::vector<std::string>& args) { return args.at(0); });
  EXPECT_EQ(interp.eval_fixed("::echo [string range \"\U0001F600\" 0 end]").str(), "\U0001F600");
}

TEST(TkLayer, SplitsListsAndRejectsMalformedOnes) {
  Interp interp;
  EXPECT_EQ(interp.split_list("a {b c} \"d e\" {}"),
            (std::vector<std::string>{"a", "b c", "d e", ""}));
  EXPECT_EQ(interp.split_list("  "), std::vector<std::string>{});
  EXPECT_FALSE(interp.split_list("{unmatched").has_value());
  EXPECT_FALSE(interp.split_list("{a}b").has_value());
}

TEST(TkLayer, SplitsListsOfAnyBytesSafely) {
  // Raw bytes handed to Tcl, such as a cut-short four-byte sequence after a backslash, made its
  // list parser overwrite memory; Tcl noticed that as a panic some hundred lists later.
  Interp interp;
  const std::vector<std::string> pieces = {"\\", "\xF1", "\x80"};
  std::mt19937 random(1);
  for (int round = 0; round < 20000; ++round) {
    std::string data;
    for (auto count = random() % 40; count > 0; --count) data += pieces[random() % pieces.size()];
    if (const auto elements = Interp::split_list(data)) {
      for (const std::string& element : *elements) ASSERT_TRUE(is_valid_utf8(element)) << round;
    }
  }
  EXPECT_EQ(Interp::split_list("{\U0001F600 a} \xF0\x9F"),
            (std::vector<std::string>{"\U0001F600 a", "\uFFFD"}));
  EXPECT_EQ(Interp::split_list(std::string("a\0b c", 5)),
            (std::vector<std::string>{std::string("a\0b", 3), "c"}));
}

}  // namespace
}  // namespace tessarin::tk
