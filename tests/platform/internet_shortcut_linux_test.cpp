// Reading the address of an internet shortcut file: sections, keys, line ends and encodings as
// Windows writes them, and files that hold no usable address.
#include "platform/open/internet_shortcut.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tessarin {
namespace {

TEST(InternetShortcut, TheAddressOfTheUrlKeyInItsSection) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"[InternetShortcut]\r\nURL=https://example.com/\r\n", "https://example.com/"},
      {"[InternetShortcut]\nURL=https://example.com/a?b=c&d=e\n", "https://example.com/a?b=c&d=e"},
      {"[internetSHORTCUT]\nuRl=http://x.example", "http://x.example"},
      {" [ InternetShortcut ] \n\tURL = https://blanks.example/ \t\n", "https://blanks.example/"},
      // Windows puts other sections first and reads the first of repeated keys.
      {"[DEFAULT]\r\nBASEURL=https://base.example/\r\n[InternetShortcut]\r\nIDList=\r\n"
       "URL=https://first.example/\r\nURL=https://second.example/\r\n",
       "https://first.example/"},
      {"[Other]\nURL=https://wrong.example/\n[InternetShortcut]\nURL=https://right.example/\n"
       "[After]\nURL=https://after.example/\n",
       "https://right.example/"},
      {"\xef\xbb\xbf[InternetShortcut]\nURL=https://例子.example/路径\n",
       "https://例子.example/路径"},
      // Not UTF-8: the Chinese ANSI code page (GBK) of the maker.
      {"[InternetShortcut]\r\nURL=https://example.com/\xd6\xd0\xce\xc4\r\n",
       "https://example.com/中文"},
      // The section for addresses outside ASCII, in UTF-7, wins when it decodes.
      {"[InternetShortcut]\r\nURL=https://example.com/??\r\n[InternetShortcut.W]\r\n"
       "URL=https://example.com/+Ti1lhw-\r\n",
       "https://example.com/中文"},
      {"[InternetShortcut]\r\nURL=https://example.com/plain\r\n[InternetShortcut.W]\r\n"
       "URL=+AP8-broken+-\r\n",
       "https://example.com/plain"},
      {"[InternetShortcut]\nURL=mailto:someone@example.com\n", "mailto:someone@example.com"},
      {"[InternetShortcut]\rURL=https://cr.example/\r", "https://cr.example/"},
  };
  for (const auto& [content, address] : cases) {
    SCOPED_TRACE(content);
    EXPECT_EQ(platform::internet_shortcut_address(content), std::optional<std::string>(address));
  }
}

TEST(InternetShortcut, FilesWithoutAUsableAddressGiveNone) {
  const std::vector<std::string> cases = {
      "",
      "URL=https://no-section.example/\n",
      "[InternetShortcut]\n",
      "[InternetShortcut]\nURL=\n",
      "[InternetShortcut]\nURL=   \n",
      "[InternetShortcut]\nIconFile=https://icon.example/\n",
      "[Other]\nURL=https://elsewhere.example/\n",
      "[InternetShortcut\nURL=https://bad-header.example/\n",
      "[InternetShortcut]\nURL=example.com\n",         // no scheme
      "[InternetShortcut]\nURL=-https://x.example\n",  // would be read as an option
      "[InternetShortcut]\nURL=:x\n",
      "[InternetShortcut]\nURL=https://a.example/\x01x\n",
      std::string("[InternetShortcut]\nURL=https://nul.example/\0x\n", 46),
      "[InternetShortcut]\nURL=https://\xff\xfe\xfd\n",  // neither UTF-8 nor GBK
  };
  for (const std::string& content : cases) {
    SCOPED_TRACE(content);
    EXPECT_EQ(platform::internet_shortcut_address(content), std::nullopt);
  }
}

}  // namespace
}  // namespace tessarin
