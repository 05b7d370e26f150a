// The items' icons on Windows, read back as pixels: a program's own icon at each size the
// display asks for, a shortcut's own icon location before its target's, an internet shortcut's
// IconFile, the default browser's icon for web addresses (a private choice in the registry of
// the test's Wine prefix, put back after), and the generic picture of a file that is gone. The
// sample program's icons are solid colours, one for each size (tests/windows/make_test_icons.py).

#include <gtest/gtest.h>
#include <windows.h>
// windows.h first: the shell and COM headers rely on its types.
#include <objbase.h>
#include <shlobj.h>

#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/com_apartment_windows.h"
#include "platform/base/wide_text_windows.h"
#include "platform/icons/item_icon.h"
#include "support/temp_folder.h"

namespace tessarin::platform {
namespace {

using testing::write_bytes;

constexpr std::uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF,
                        kYellow = 0xFFFFFF00, kMagenta = 0xFFFF00FF, kCyan = 0xFF00FFFF;

std::filesystem::path beside_tests(const wchar_t* name) {
  return std::filesystem::path(module_path()).parent_path() / name;
}

std::string utf8(const std::filesystem::path& path) {
  return to_utf8(path.wstring());
}

LaunchItem file_item(const std::filesystem::path& path) {
  return {"item", std::string(kTypeFile), utf8(path)};
}

// The picture an item shows at size, found and read as the window does.
IconPicture picture_of(const LaunchItem& item, int size) {
  return read_item_icon(find_item_icon(item, size), size);
}

// The pixel at (x, y); 0 when the picture has no such pixel.
std::uint32_t pixel(const IconPicture& picture, int x, int y) {
  const std::size_t at = static_cast<std::size_t>(y) * picture.size + x;
  return at < picture.argb.size() ? picture.argb[at] : 0;
}

// Expects a picture of exactly size x size pixels whose middle pixel is colour.
void expect_picture(const IconPicture& picture, int size, std::uint32_t colour) {
  ASSERT_EQ(picture.size, size);
  ASSERT_EQ(picture.argb.size(), static_cast<std::size_t>(size) * size);
  EXPECT_EQ(pixel(picture, size / 2, size / 2), colour) << std::hex << "at " << std::dec << size;
}

// Writes a shortcut to target, with an icon location of its own when icon_file is given.
void write_shortcut(const std::filesystem::path& shortcut, const std::filesystem::path& target,
                    const std::filesystem::path& icon_file = {}, int icon_index = 0) {
  const ComApartment apartment;
  IShellLinkW* link = nullptr;
  ASSERT_TRUE(SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                         IID_IShellLinkW, reinterpret_cast<void**>(&link))));
  link->SetPath(target.c_str());
  if (!icon_file.empty()) link->SetIconLocation(icon_file.c_str(), icon_index);
  IPersistFile* file = nullptr;
  ASSERT_TRUE(SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))));
  EXPECT_TRUE(SUCCEEDED(file->Save(shortcut.c_str(), TRUE)));
  file->Release();
  link->Release();
}

class ItemIconTest : public testing::FolderTest {
 protected:
  const std::filesystem::path sample_ = beside_tests(L"icon_sample.exe");
};

TEST_F(ItemIconTest, AProgramShowsItsOwnIconTakenAtEachSize) {
  ASSERT_TRUE(std::filesystem::exists(sample_));
  // 16, 24 and 32 px are the rows at 100, 150 and 200 %, 48 the detail panel's: each is the
  // program's own image of that size, not another one scaled.
  const struct {
    int size;
    std::uint32_t colour;
  } sizes[] = {{16, kRed}, {24, kGreen}, {32, kBlue}, {48, kYellow}};
  for (const auto& [size, colour] : sizes) {
    expect_picture(picture_of(file_item(sample_), size), size, colour);
  }
  // Sizes the program has no image of (125 %, a large panel) still come at the size asked for,
  // from the program's first icon.
  for (const int size : {20, 64}) {
    const IconPicture picture = picture_of(file_item(sample_), size);
    ASSERT_EQ(picture.size, size);
    ASSERT_EQ(picture.argb.size(), static_cast<std::size_t>(size) * size);
    const std::uint32_t middle = pixel(picture, size / 2, size / 2);
    EXPECT_TRUE(middle == kRed || middle == kGreen || middle == kBlue || middle == kYellow)
        << std::hex << middle << " at " << std::dec << size;
  }
}

TEST_F(ItemIconTest, TransparencyComesFromTheAlphaChannelOrElseTheMask) {
  // The 16 px image's top-left pixel is half transparent red: its colour stays full red (not
  // multiplied by its alpha).
  EXPECT_EQ(pixel(picture_of(file_item(sample_), 16), 0, 0), 0x80FF0000u);
  // The 24 px image has no alpha channel; its mask makes the top-left 4 x 4 pixels transparent.
  const IconPicture masked = picture_of(file_item(sample_), 24);
  EXPECT_EQ(pixel(masked, 0, 0) >> 24, 0u);
  EXPECT_EQ(pixel(masked, 3, 3) >> 24, 0u);
  EXPECT_EQ(pixel(masked, 4, 4), kGreen);
}

TEST_F(ItemIconTest, AShortcutShowsItsOwnIconLocationBeforeItsTargets) {
  const std::filesystem::path own = folder_ / "own icon.lnk";
  const std::filesystem::path plain = folder_ / "plain.lnk";
  write_shortcut(own, sample_, sample_, 1);
  write_shortcut(plain, sample_);
  expect_picture(picture_of(file_item(own), 16), 16, kMagenta);
  expect_picture(picture_of(file_item(own), 32), 32, kCyan);
  expect_picture(picture_of(file_item(plain), 16), 16, kRed);
  expect_picture(picture_of(file_item(plain), 32), 32, kBlue);
  // The shortcut without an icon location shows its target's picture: the same key, one copy.
  EXPECT_EQ(find_item_icon(file_item(plain), 16).key, find_item_icon(file_item(sample_), 16).key);
  EXPECT_NE(find_item_icon(file_item(own), 16).key, find_item_icon(file_item(sample_), 16).key);
  // An icon location whose file is gone: the target's picture instead of none.
  const std::filesystem::path stale = folder_ / "stale.lnk";
  write_shortcut(stale, sample_, folder_ / "gone.ico", 0);
  expect_picture(picture_of(file_item(stale), 16), 16, kRed);
}

TEST_F(ItemIconTest, AnInternetShortcutShowsItsIconFile) {
  // By position (the second icon) and by resource number (-2), as both are written.
  const struct {
    const char* name;
    std::string index;
  } shortcuts[] = {{"by position.url", "1"}, {"by number.url", "-2"}};
  for (const auto& [name, index] : shortcuts) {
    const std::filesystem::path file = folder_ / name;
    write_bytes(file, "[InternetShortcut]\r\nURL=https://example.com/\r\nIconFile=" +
                          utf8(sample_) + "\r\nIconIndex=" + index + "\r\n");
    const LaunchItem item{"site", std::string(kTypeUrlFile), utf8(file)};
    expect_picture(picture_of(item, 16), 16, kMagenta);
    expect_picture(picture_of(item, 32), 32, kCyan);
  }
}

// The registry values of the default browser's choice in the shell's settings, for http and
// https, replaced for one test by a class of the test's own and put back after.
class BrowserChoiceTest : public ItemIconTest {
 protected:
  static constexpr const wchar_t* kSchemes[] = {L"http", L"https"};
  static constexpr wchar_t kClass[] = L"TessarinIconTest.Page";

  static std::wstring choice_key(const wchar_t* scheme) {
    return std::wstring(L"Software\\Microsoft\\Windows\\Shell\\Associations\\UrlAssociations\\") +
           scheme + L"\\UserChoice";
  }
  static std::optional<std::wstring> read_choice(const wchar_t* scheme) {
    wchar_t buffer[512];
    DWORD size = sizeof buffer;
    if (RegGetValueW(HKEY_CURRENT_USER, choice_key(scheme).c_str(), L"ProgId", RRF_RT_REG_SZ,
                     nullptr, buffer, &size) != ERROR_SUCCESS) {
      return std::nullopt;
    }
    return std::wstring(buffer);
  }
  static void set_value(const std::wstring& key, const wchar_t* name, const std::wstring& value,
                        HKEY root = HKEY_CURRENT_USER) {
    ASSERT_EQ(RegSetKeyValueW(root, key.c_str(), name, REG_SZ, value.c_str(),
                              static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
  }
  // The class is written through HKEY_CLASSES_ROOT: Wine's does not show the user's own classes
  // (HKCU\Software\Classes) as Windows' does.
  static void set_class_value(const std::wstring& subkey, const wchar_t* name,
                              const std::wstring& value) {
    set_value(std::wstring(kClass) + subkey, name, value, HKEY_CLASSES_ROOT);
  }

  void SetUp() override {
    for (const wchar_t* scheme : kSchemes) before_.push_back(read_choice(scheme));
    for (const wchar_t* scheme : kSchemes) set_value(choice_key(scheme), L"ProgId", kClass);
  }
  void TearDown() override {
    RegDeleteTreeW(HKEY_CLASSES_ROOT, kClass);
    for (std::size_t i = 0; i < std::size(kSchemes); ++i) {
      if (before_[i]) {
        set_value(choice_key(kSchemes[i]), L"ProgId", *before_[i]);
      } else {
        RegDeleteKeyValueW(HKEY_CURRENT_USER, choice_key(kSchemes[i]).c_str(), L"ProgId");
      }
    }
  }

  std::vector<std::optional<std::wstring>> before_;
};

TEST_F(BrowserChoiceTest, WebAddressesShowTheDefaultBrowsersIconAndShareIt) {
  const LaunchItem first{"a", std::string(kTypeUrl), "https://example.com/"};
  const LaunchItem second{"b", std::string(kTypeUrl), "http://example.org/page?q=1"};
  const std::wstring quoted = L"\"" + sample_.wstring() + L"\"";
  // A browser's class with no picture of its own shows its program's; its default icon wins.
  set_class_value(L"\\shell\\open\\command", nullptr, quoted + L" \"%1\"");
  expect_picture(picture_of(first, 16), 16, kRed);
  set_class_value(L"\\DefaultIcon", nullptr, quoted + L",1");
  expect_picture(picture_of(first, 16), 16, kMagenta);
  expect_picture(picture_of(second, 32), 32, kCyan);
  const IconSource source = find_item_icon(first, 16);
  EXPECT_EQ(find_item_icon(second, 16).key, source.key);
  EXPECT_NE(source.stamp, 0);
  EXPECT_FALSE(source.target_missing);
  // An internet shortcut without an icon of its own shows the browser's too.
  const std::filesystem::path file = folder_ / "site.url";
  write_bytes(file, "[InternetShortcut]\r\nURL=https://example.com/\r\n");
  EXPECT_EQ(find_item_icon({"s", std::string(kTypeUrlFile), utf8(file)}, 16).key, source.key);
}

TEST_F(ItemIconTest, AFileThatIsGoneShowsItsTypesPictureMarkedMissing) {
  for (const char* name : {"gone.exe", "gone.txt", "gone.lnk", "folder gone\\inside.exe"}) {
    const LaunchItem item = file_item(folder_ / name);
    const IconSource source = find_item_icon(item, 16);
    EXPECT_TRUE(source.target_missing) << name;
    EXPECT_FALSE(source.key.empty()) << name;
    EXPECT_EQ(read_item_icon(source, 16).size, 16) << name << ": " << source.key;
  }
  // A program's file that is there is not missing.
  EXPECT_FALSE(find_item_icon(file_item(sample_), 16).target_missing);
}

TEST_F(ItemIconTest, FilesWithoutAnIconOfTheirOwnShowTheirTypesPicture) {
  // A batch file, a document and a program that holds no icon (the test helper file_holder).
  const std::filesystem::path batch = folder_ / "run.bat";
  const std::filesystem::path text = folder_ / "notes.txt";
  write_bytes(batch, "@echo off\r\n");
  write_bytes(text, "notes\r\n");
  for (const std::filesystem::path& file : {batch, text, beside_tests(L"file_holder.exe")}) {
    const IconSource source = find_item_icon(file_item(file), 16);
    EXPECT_FALSE(source.key.empty()) << utf8(file);
    EXPECT_EQ(source.key.find(utf8(file.filename())), std::string::npos) << source.key;
    EXPECT_EQ(read_item_icon(source, 16).size, 16) << utf8(file) << ": " << source.key;
  }
}

TEST_F(ItemIconTest, OneFileIsOneKeyAndItsWriteTimeIsTheStamp) {
  const std::filesystem::path copy = folder_ / "Copy.exe";
  std::filesystem::copy_file(sample_, copy);
  const IconSource source = find_item_icon(file_item(copy), 16);
  ASSERT_FALSE(source.key.empty());
  // Another spelling of the same path: letter case, forward slashes, a ".." step.
  std::string other = utf8(folder_ / "sub" / ".." / "COPY.EXE");
  for (char& c : other) c = c == '\\' ? '/' : c;
  EXPECT_EQ(find_item_icon(
                file_item(std::filesystem::path(std::u8string(other.begin(), other.end()))), 16)
                .key,
            source.key);
  // A program written again has a new stamp, so its picture is read again.
  std::filesystem::last_write_time(copy,
                                   std::filesystem::last_write_time(copy) - std::chrono::hours(1));
  const IconSource rewritten = find_item_icon(file_item(copy), 16);
  EXPECT_EQ(rewritten.key, source.key);
  EXPECT_NE(rewritten.stamp, source.stamp);
  EXPECT_NE(rewritten.stamp, 0);
}

TEST_F(ItemIconTest, WhatCannotBeReadIsEmpty) {
  const IconSource sample = find_item_icon(file_item(sample_), 16);
  const IconSource unknown = find_item_icon({"x", "note", utf8(sample_)}, 16);
  EXPECT_TRUE(unknown.key.empty());
  for (const auto& [source, size] :
       std::vector<std::pair<IconSource, int>>{{IconSource{}, 16},
                                               {sample, 0},
                                               {sample, -16},
                                               {sample, 100000},
                                               {IconSource{utf8(folder_ / "none.exe") + ",0"}, 16},
                                               {IconSource{utf8(sample_) + ",7"}, 16},
                                               {IconSource{"\xff\xfe,0"}, 16}}) {
    EXPECT_TRUE(read_item_icon(source, size).empty()) << source.key << " at " << size;
  }
  // Item paths that name no file at all.
  for (const std::string& path : {std::string(), std::string("a\0b", 3), std::string("\xff")}) {
    EXPECT_TRUE(find_item_icon({"x", std::string(kTypeFile), path}, 16).key.empty());
  }
}

TEST_F(ItemIconTest, SeveralThreadsAtOnceGetTheSamePictures) {
  const std::filesystem::path shortcut = folder_ / "own icon.lnk";
  write_shortcut(shortcut, sample_, sample_, 1);
  // Each thread finds and reads the shortcut's and the program's pictures in turn; every
  // reading is counted that is not the one colour it should be.
  std::vector<std::thread> threads;
  std::vector<int> wrong(8, 0);
  std::vector<std::string> seen(8);
  for (std::size_t i = 0; i < wrong.size(); ++i) {
    threads.emplace_back([&, i] {
      for (int round = 0; round < 10; ++round) {
        const bool own = (i + round) % 2 == 0;
        const IconSource source = find_item_icon(file_item(own ? shortcut : sample_), 32);
        const IconPicture picture = read_item_icon(source, 32);
        if (pixel(picture, 16, 16) != (own ? kCyan : kBlue)) {
          ++wrong[i];
          seen[i] = source.key + " " + std::to_string(picture.size) + " " +
                    std::to_string(pixel(picture, 16, 16));
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (std::size_t i = 0; i < wrong.size(); ++i)
    EXPECT_EQ(wrong[i], 0) << "thread " << i << ": " << seen[i];
}

}  // namespace
}  // namespace tessarin::platform
