// Which dropped files Linux takes, by name and by content, and the names desktop entries give
// themselves in the user's language.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/drop/drop_files.h"
#include "platform/open/program_kind_linux.h"
#include "support/environment_value_linux.h"
#include "support/temp_folder.h"

namespace tessarin {
namespace {

namespace fs = std::filesystem;

// Checks which files are accepted as drops and what name a desktop entry shows. The first test
// writes each row of a table to disk with its own content and mode, then asks program_kind and
// is_supported_drop_file about the same path, because a file can be taken although its program
// kind is none. The second writes its entries once and asks own_display_name about them while a
// Languages object holds the locale variables for each row.
constexpr fs::perms kReadWrite = fs::perms::owner_read | fs::perms::owner_write;
constexpr fs::perms kExecutable = fs::perms::owner_all | fs::perms::group_exec;

// The unnamed stream is closed at the end of its statement, so the text is on file before the mode
// changes. Setting the mode explicitly keeps the process's umask out of the result.
void write_file(const fs::path& path, const std::string& text, fs::perms mode) {
  std::ofstream(path, std::ios::binary) << text;
  fs::permissions(path, mode);
}

// The text is a std::string because a copied program contains zero bytes, which would cut a C
// string short.
struct FileCase {
  const char* name;
  std::string text;
  fs::perms mode;
  platform::ProgramKind kind;
  bool taken;
};

TEST(DropFilesLinux, ProgramsScriptsAndDesktopEntriesAreTakenNeverAFileForItsExecuteBit) {
  testing::TempFolder folder;
  // A real program of the system, copied so that its mode is ours to set.
  const std::string elf = [] {
    std::ifstream in("/bin/true", std::ios::binary);
    // Stream buffer iterators copy each byte as it is, without skipping white space as formatted
    // reading would.
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  // Stops here if the program could not be read, since the string is then empty. The literal is in
  // two pieces because E is a hex digit and would otherwise be read as part of the \x7f escape.
  ASSERT_TRUE(
      elf.starts_with("\x7f"
                      "ELF"));
  // Some rows differ in one thing only: "tool" and "tool-not-executable" share their bytes, so the
  // mode alone turns program into none. "run" counts as a program through its #! line, while
  // "tool.py" has no such line and is a script by its name.
  const std::vector<FileCase> cases = {
      {"tool", elf, kExecutable, platform::ProgramKind::program, true},
      {"tool-not-executable", elf, kReadWrite, platform::ProgramKind::none, false},
      {"run", "#!/usr/bin/env python3\nprint(1)\n", kExecutable, platform::ProgramKind::program,
       true},
      {"install.sh", "echo hello\n", kExecutable, platform::ProgramKind::shell_script, true},
      {"INSTALL.SH", "echo hello\n", kExecutable, platform::ProgramKind::shell_script, true},
      {"setup", "# /bin/sh\necho hello\n", kExecutable, platform::ProgramKind::shell_script, true},
      {"tool.py", "print(1)\n", kExecutable, platform::ProgramKind::script, true},
      {"install.sh-not-executable", "echo hello\n", kReadWrite, platform::ProgramKind::none, false},
      // A FAT stick marks every file executable: documents stay documents.
      {"letter.txt", "Dear reader,\n", kExecutable, platform::ProgramKind::none, false},
      {"commands", "rm -rf /tmp/x\n", kExecutable, platform::ProgramKind::none, false},
      {"photo.png", "\x89PNG\r\n\x1a\n", kExecutable, platform::ProgramKind::none, false},
      {"empty", "", kExecutable, platform::ProgramKind::none, false},
      // Taken by name, whatever their mode and content.
      {"应用.desktop", "[Desktop Entry]\nType=Application\nName=A\nExec=true\n", kReadWrite,
       platform::ProgramKind::none, true},
      {"Link.DESKTOP", "", kReadWrite, platform::ProgramKind::none, true},
      {"程序.exe", "", kReadWrite, platform::ProgramKind::none, true},
      {"site.Url", "", kExecutable, platform::ProgramKind::none, true},
      // The Kelvin sign lower-cases to k, but no desktop takes "a.des\u212Atop" for an entry.
      {"a.des\u212Atop", "", kReadWrite, platform::ProgramKind::none, false},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A path built from char8_t text is read as UTF-8, so names such as 应用.desktop do not depend
    // on the locale of the test run.
    const fs::path path = folder.path() / fs::path(std::u8string(c.name, c.name + strlen(c.name)));
    write_file(path, c.text, c.mode);
    EXPECT_EQ(platform::program_kind(path.string()), c.kind);
    EXPECT_EQ(platform::is_supported_drop_file(path.string()), c.taken);
  }

  // Folders are never taken, whatever their name and mode.
  for (const char* name : {"folder.desktop", "folder.exe", "folder"}) {
    SCOPED_TRACE(name);
    // A new folder normally has execute bits of its own, so a check of the mode alone would not
    // rule it out.
    fs::create_directory(folder / name);
    EXPECT_EQ(platform::program_kind((folder / name).string()), platform::ProgramKind::none);
    EXPECT_FALSE(platform::is_supported_drop_file((folder / name).string()));
  }
  // A path that does not exist gives none as an ordinary answer, not an exception.
  EXPECT_EQ(platform::program_kind((folder / "missing").string()), platform::ProgramKind::none);
}

// Sets the locale variables that choose a desktop entry's language, and restores them.
class Languages {
 public:
  // LC_ALL and LC_MESSAGES take precedence over LANG, so both are unset to keep the tester's own
  // settings out. LANG then names a neutral locale, and the language under test comes from
  // LANGUAGE alone.
  explicit Languages(const char* language)
      : language_("LANGUAGE", language),
        all_("LC_ALL", nullptr),
        messages_("LC_MESSAGES", nullptr),
        lang_("LANG", "C.UTF-8") {}

 private:
  EnvironmentValue language_;
  EnvironmentValue all_;
  EnvironmentValue messages_;
  EnvironmentValue lang_;
};

TEST(DropFilesLinux, DesktopEntriesNameThemselvesInTheUsersLanguage) {
  testing::TempFolder folder;
  const std::string entry =
      "[Desktop Entry]\nType=Application\nName=Text Editor\nName[zh_CN]=文本编辑器\n"
      "Name[de]=Texteditor\nExec=true\n";
  write_file(folder / "editor.desktop", entry, kReadWrite);
  write_file(folder / "plain.desktop", "[Desktop Entry]\nType=Application\nName=Plain\n",
             kReadWrite);
  write_file(folder / "broken.desktop", "not a key file\n", kReadWrite);
  write_file(folder / "no-name.desktop", "[Desktop Entry]\nType=Application\nExec=true\n",
             kReadWrite);
  // Same content as editor.desktop, so only the file name can be the reason that no display name
  // comes back.
  write_file(folder / "tool.exe", entry, kReadWrite);
  const std::string editor = (folder / "editor.desktop").string();

  struct Case {
    const char* language;
    std::string path;
    std::optional<std::string> name;
  };
  // LANGUAGE is a list in order of preference. For "de_DE:zh_CN" there is no Name[de_DE], so de_DE
  // falls back to Name[de] and gives "Texteditor" before zh_CN is tried. "zh_CN.UTF-8" matches
  // Name[zh_CN] without its encoding, and "fr" matches nothing and gets the plain Name.
  const std::vector<Case> cases = {
      {"zh_CN", editor, "文本编辑器"},
      {"zh_CN.UTF-8", editor, "文本编辑器"},
      {"de_DE:zh_CN", editor, "Texteditor"},
      {"fr", editor, "Text Editor"},
      {"zh_CN", (folder / "plain.desktop").string(), "Plain"},
      {"zh_CN", (folder / "broken.desktop").string(), std::nullopt},
      {"zh_CN", (folder / "no-name.desktop").string(), std::nullopt},
      {"zh_CN", (folder / "missing.desktop").string(), std::nullopt},
      {"zh_CN", (folder / "tool.exe").string(), std::nullopt},  // only desktop entries
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.language) + " " + c.path);
    // Named so that it lives to the end of the round: an unnamed object would restore the
    // variables before the next line reads them.
    const Languages languages(c.language);
    // A nullopt row needs an answer without a value; an empty string would not compare equal.
    EXPECT_EQ(platform::own_display_name(c.path), c.name);
  }
}

}  // namespace
}  // namespace tessarin
