// Starting at log-in on Windows, in the registry of the test's Wine prefix: the Run value that
// ticking writes, that names this very exe and the window's list, and that unticking removes;
// another copy's entry is neither counted nor removed. Whatever the value held before a test is put
// back after it.

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/base/wide_text_windows.h"
#include "platform/desktop/autostart.h"

namespace tessarin::platform {
namespace {

constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kValueName[] = L"Tessarin";

std::optional<std::wstring> read_value() {
  wchar_t buffer[2048];
  DWORD size = sizeof buffer;
  if (RegGetValueW(HKEY_CURRENT_USER, kRunKey, kValueName, RRF_RT_REG_SZ, nullptr, buffer, &size) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  return std::wstring(buffer);
}

void write_value(const std::wstring& command) {
  ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, kRunKey, kValueName, REG_SZ, command.c_str(),
                            static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t))),
            ERROR_SUCCESS);
}

void remove_value() {
  RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, kValueName);
}

std::wstring upper_case(std::wstring text) {
  for (wchar_t& c : text) {
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
  }
  return text;
}

class AutostartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    before_ = read_value();
    remove_value();
  }
  void TearDown() override {
    remove_value();
    if (before_) write_value(*before_);
  }

  const std::wstring self_ = platform::module_path();

 private:
  std::optional<std::wstring> before_;
};

const LoginList kData{true, {}};

TEST_F(AutostartTest, TickingWritesThisExeWithTheListAndUntickingRemovesIt) {
  ASSERT_FALSE(self_.empty());
  EXPECT_FALSE(autostart_enabled(kData));
  // Unticking with no entry is no failure.
  EXPECT_TRUE(set_autostart(false, kData).status.ok());

  const AutostartChange on = set_autostart(true, kData);
  ASSERT_TRUE(on.status.ok()) << on.status.reason;
  EXPECT_EQ(read_value(), L"\"" + self_ + L"\" --user-data");
  EXPECT_EQ(start_command(kData), to_utf8(L"\"" + self_ + L"\" --user-data"));
  EXPECT_EQ(start_command({false, {}}), "");
  EXPECT_TRUE(autostart_enabled(kData));
  // Ticking again leaves one and the same value.
  ASSERT_TRUE(set_autostart(true, kData).status.ok());
  EXPECT_EQ(read_value(), L"\"" + self_ + L"\" --user-data");

  // A list in a folder of its own: the folder is named, a drive's root with its backslash
  // doubled before the closing quote.
  const struct {
    std::filesystem::path folder;
    std::wstring arguments;
  } folders[] = {
      {L"C:\\Users\\ada\\我的 列表", L" --folder \"C:\\Users\\ada\\我的 列表\""},
      {L"D:\\", L" --folder \"D:\\\\\""},
  };
  for (const auto& folder : folders) {
    const LoginList list{false, folder.folder};
    ASSERT_TRUE(set_autostart(true, list).status.ok());
    EXPECT_EQ(read_value(), L"\"" + self_ + L"\"" + folder.arguments);
    // 设置's advice names the same command.
    EXPECT_EQ(start_command(list), to_utf8(L"\"" + self_ + L"\"" + folder.arguments));
    EXPECT_TRUE(autostart_enabled(list));
    EXPECT_TRUE(autostart_enabled({false, upper_case(folder.folder.wstring())}));
    EXPECT_FALSE(autostart_enabled(kData));
    EXPECT_FALSE(autostart_enabled({false, L"C:\\elsewhere"}));
  }

  const AutostartChange off = set_autostart(false, kData);
  ASSERT_TRUE(off.status.ok()) << off.status.reason;
  EXPECT_EQ(read_value(), std::nullopt);
  EXPECT_FALSE(autostart_enabled(kData));
}

TEST_F(AutostartTest, AnEntryCountsOnlyWhenItStartsThisExeWithThisList) {
  const std::wstring other = L"\"C:\\Program Files\\Other Tessarin\\tessarin.exe\" --user-data";
  const struct {
    std::wstring command;
    bool enabled;
  } cases[] = {
      {L"\"" + self_ + L"\" --user-data", true},
      // Without an argument a start at log-in opens the list of whatever folder it starts in.
      {L"\"" + self_ + L"\"", false},
      // Windows' file names do not tell case apart.
      {L"\"" + upper_case(self_) + L"\" --user-data", true},
      // Unquoted: the first word is the program (the test's path has no blank).
      {self_ + L" --user-data", self_.find(L' ') == std::wstring::npos},
      {other, false},
      {L"\"" + self_ + L".old\" --user-data", false},
      {L"\"" + self_ + L"\" --folder \"C:\\list\"", false},
      {L"", false},
  };
  for (const auto& entry : cases) {
    write_value(entry.command);
    EXPECT_EQ(autostart_enabled(kData), entry.enabled) << platform::to_utf8(entry.command);
  }
}

TEST_F(AutostartTest, AnotherCopysEntryIsLeftByUntickingAndReplacedByTicking) {
  const std::wstring other = L"\"C:\\Program Files\\Other Tessarin\\tessarin.exe\" --user-data";
  write_value(other);
  ASSERT_FALSE(autostart_enabled(kData));
  ASSERT_TRUE(set_autostart(false, kData).status.ok());
  EXPECT_EQ(read_value(), other);

  ASSERT_TRUE(set_autostart(true, kData).status.ok());
  EXPECT_EQ(read_value(), L"\"" + self_ + L"\" --user-data");
  EXPECT_TRUE(autostart_enabled(kData));
}

}  // namespace
}  // namespace tessarin::platform
