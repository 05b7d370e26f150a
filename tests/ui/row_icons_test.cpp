// The rows' and the detail panel's icons as the screen shows them, from a finder whose pictures
// the test knows: their pixels at two scales, the generic and greyed looks, one photo per picture,
// only the rows shown looked up, a new look-up at each refresh, and a window that never waits.
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "support/gui_fixture.h"
#include "ui/generic_icons.h"

namespace tessarin::testing {
namespace {

// A 16 x 16 PNG, opaque #2040c0 all over.
const unsigned char kBluePng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
    0x44, 0x52, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x10, 0x08, 0x06, 0x00, 0x00,
    0x00, 0x1f, 0xf3, 0xff, 0x61, 0x00, 0x00, 0x00, 0x19, 0x49, 0x44, 0x41, 0x54, 0x78,
    0xda, 0x63, 0x50, 0x70, 0x38, 0xf0, 0x9f, 0x12, 0xcc, 0x30, 0x6a, 0xc0, 0xa8, 0x01,
    0xa3, 0x06, 0x0c, 0x17, 0x03, 0x00, 0xae, 0x13, 0x1f, 0x1f, 0x6d, 0x16, 0x3b, 0xe8,
    0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// The pictures the fake finder gives: the left half of each in one colour, the right half in
// another, so that a picture drawn at another size or flipped does not match.
struct Halves {
  std::uint32_t left;
  std::uint32_t right;
};

tk::Pixels halves(const Halves& colours, int size) {
  tk::Pixels pixels{size, size, {}};
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      pixels.argb.push_back(x < size / 2 ? colours.left : colours.right);
    }
  }
  return pixels;
}

// What the fake finder answers, by item name, and what it was asked; find can be held until
// released, as a lookup on a slow share would take its time.
struct FakeIcons {
  std::mutex mutex;
  std::condition_variable changed;
  bool hold = false;
  std::map<std::string, platform::IconSource> sources;  // by item name: none has an empty key
  // by item name and size ("A/32"), before sources: a theme's other file for another size
  std::map<std::string, platform::IconSource> sized_sources;
  std::map<std::string, Halves> pictures;  // by key and stamp ("key@stamp")
  std::map<std::string, int> finds;        // by item name
  std::map<std::string, int> reads;        // by key and stamp
  std::vector<int> sizes;                  // of every read

  void release() {
    const std::lock_guard lock(mutex);
    hold = false;
    changed.notify_all();
  }

  int found(const std::string& name) {
    const std::lock_guard lock(mutex);
    return finds[name];
  }
};

std::string picture_name(const platform::IconSource& source) {
  return source.key + "@" + std::to_string(source.stamp);
}

IconFinder finder_of(std::shared_ptr<FakeIcons> fake) {
  return {[fake](const LaunchItem& item, int size) {
            std::unique_lock lock(fake->mutex);
            ++fake->finds[item.name];
            fake->changed.wait(lock, [&] { return !fake->hold; });
            if (const auto sized = fake->sized_sources.find(item.name + "/" + std::to_string(size));
                sized != fake->sized_sources.end()) {
              return sized->second;
            }
            const auto known = fake->sources.find(item.name);
            return known == fake->sources.end() ? platform::IconSource{} : known->second;
          },
          [fake](const platform::IconSource& source, int size) {
            const std::lock_guard lock(fake->mutex);
            ++fake->reads[picture_name(source) + "/" + std::to_string(size)];
            fake->sizes.push_back(size);
            platform::IconPicture picture;
            picture.size = size;
            if (source.key == "png") {
              picture.png.assign(reinterpret_cast<const char*>(kBluePng), sizeof kBluePng);
            } else if (source.key == "broken png") {
              picture.png = "\x89PNG not a picture";
            } else if (const auto known = fake->pictures.find(picture_name(source));
                       known != fake->pictures.end()) {
              picture.argb = halves(known->second, size).argb;
            }
            return picture;
          }};
}

class RowIconsTest : public GuiTest {
 protected:
  void TearDown() override {
    fake_->release();
    GuiTest::TearDown();
  }

  // Starts on items named after names, each a program /t/NAME, with the fake finder, on a display
  // of dpi.
  void start_icons(const std::string& names, int dpi = 96) {
    if (app_) app_->wait_for_off_thread_calls();
    app_.reset();
    interp_.reset();
    dpi_ = dpi;
    icon_finder_ = finder_of(fake_);
    start_with_names(names, /*single_click=*/false);
  }

  std::string image_of(int row) { return tcl({app_->listbox, "item", row, "-image"}).str(); }

  // Whether the screen shows the top row of expected's middle (alpha blended on background) on
  // the line through the middle of widget's box (x, y, width, height in its own coordinates),
  // anywhere from the box's left edge within slack pixels. Within 3 per channel: the blend's
  // rounding.
  bool screen_shows(const std::string& widget, const std::vector<std::string>& box,
                    const tk::Pixels& expected, std::uint32_t background, int slack = 24) {
    const int x = std::stoi(tcl({"winfo", "rootx", widget}).str()) + std::stoi(box.at(0));
    const int y = std::stoi(tcl({"winfo", "rooty", widget}).str()) + std::stoi(box.at(1)) +
                  std::stoi(box.at(3)) / 2;
    const std::vector<std::uint32_t> seen = screen_colours(*interp_, x, y, expected.width + slack);
    // The icon's rows span the box's middle line: any of them may be the one drawn there.
    for (int row = 0; row < expected.height; ++row) {
      for (int offset = 0; offset + expected.width <= static_cast<int>(seen.size()); ++offset) {
        bool same = true;
        for (int at = 0; at < expected.width && same; ++at) {
          same = close(seen[offset + at], blend(expected.at(at, row), background));
        }
        if (same) return true;
      }
    }
    return false;
  }

  bool row_shows(int row, const tk::Pixels& expected) {
    const auto box = interp_->split_list(tcl({app_->listbox, "bbox", row}).str());
    if (!box || box->size() != 4) return false;
    const std::string background =
        selected() == row
            ? tcl({"ttk::style", "lookup", app_->list_style, "-background", "selected"}).str()
            : app_->list_background();
    return screen_shows(app_->listbox, *box, expected, rgb_of(background));
  }

  bool detail_shows(const tk::Pixels& expected) {
    const std::string label = ".detail_box.icon";
    const std::vector<std::string> box = {"0", "0", tcl({"winfo", "width", label}).str(),
                                          tcl({"winfo", "height", label}).str()};
    const std::string colour =
        tcl({"winfo", "rgb", label, tcl({label, "cget", "-background"})}).str();
    const auto rgb = *interp_->split_list(colour);
    const std::uint32_t background = (std::stoul(rgb.at(0)) >> 8) << 16 |
                                     (std::stoul(rgb.at(1)) >> 8) << 8 | std::stoul(rgb.at(2)) >> 8;
    return screen_shows(label, box, expected, background, 4);
  }

  std::uint32_t rgb_of(const std::string& colour) {
    const auto rgb = *interp_->split_list(tcl({"winfo", "rgb", ".", colour}).str());
    return (std::stoul(rgb.at(0)) >> 8) << 16 | (std::stoul(rgb.at(1)) >> 8) << 8 |
           std::stoul(rgb.at(2)) >> 8;
  }

  static std::uint32_t blend(std::uint32_t argb, std::uint32_t background) {
    const std::uint32_t alpha = argb >> 24;
    std::uint32_t result = 0;
    for (int shift : {16, 8, 0}) {
      const std::uint32_t front = (argb >> shift) & 0xff;
      const std::uint32_t back = (background >> shift) & 0xff;
      result |= ((front * alpha + back * (255 - alpha) + 127) / 255) << shift;
    }
    return result;
  }

  static bool close(std::uint32_t a, std::uint32_t b) {
    for (int shift : {16, 8, 0}) {
      if (std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff)) >
          3) {
        return false;
      }
    }
    return true;
  }

  std::shared_ptr<FakeIcons> fake_ = std::make_shared<FakeIcons>();
};

constexpr Halves kRedGreen = {0xffd01010u, 0xff10c020u};
constexpr Halves kYellowPurple = {0xffe0d000u, 0xff8020a0u};

// Each row shows its own picture, read at the display's size and drawn at that size; the detail
// panel shows the selected item's at twice that; the row is at least as high as its icon.
TEST_F(RowIconsTest, RowsAndDetailShowTheirPicturesAtTheDisplaysSize) {
  struct Case {
    int dpi;
    int row_size;
  };
  for (const Case& c : {Case{96, 16}, Case{144, 24}}) {
    SCOPED_TRACE(c.dpi);
    {
      const std::lock_guard lock(fake_->mutex);
      fake_->sources = {{"A", {"red", 7, false}}, {"B", {"yellow", 7, false}}};
      fake_->pictures = {{"red@7", kRedGreen}, {"yellow@7", kYellowPurple}};
      fake_->sizes.clear();
    }
    start_icons("ABC", c.dpi);
    ASSERT_TRUE(run_until([&] { return row_shows(1, halves(kYellowPurple, c.row_size)); }));
    app_->select_row(2);
    tcl({"update"});
    EXPECT_TRUE(row_shows(0, halves(kRedGreen, c.row_size)));
    EXPECT_EQ(tcl({"image", "width", image_of(0)}).str(), std::to_string(c.row_size));
    EXPECT_GE(std::stoi(interp_->split_list(tcl({app_->listbox, "bbox", 1}).str())->at(3)),
              c.row_size + 2);
    // The selected item's icon in the detail panel, then another's.
    app_->select_row(1);
    ASSERT_TRUE(run_until([&] { return detail_shows(halves(kYellowPurple, 2 * c.row_size)); }));
    app_->select_row(0);
    ASSERT_TRUE(run_until([&] { return detail_shows(halves(kRedGreen, 2 * c.row_size)); }));
    const std::lock_guard lock(fake_->mutex);
    for (int size : fake_->sizes) EXPECT_TRUE(size == c.row_size || size == 2 * c.row_size);
  }
}

// The detail panel shows the picture found for its own size, which a theme may keep in another
// file than the row's; a PNG of another size than asked (a theme without that size) is fitted to
// it, so the row keeps its height and the panel its picture.
TEST_F(RowIconsTest, EachSizeShowsThePictureFoundForItAndPngsAreFitted) {
  {
    const std::lock_guard lock(fake_->mutex);
    fake_->sized_sources = {{"A/24", {"small", 1, false}}, {"A/48", {"large", 1, false}}};
    fake_->sources = {{"B", {"png", 1, false}}};
    fake_->pictures = {{"small@1", kRedGreen}, {"large@1", kYellowPurple}};
  }
  start_icons("AB", 144);
  ASSERT_TRUE(run_until([&] { return row_shows(0, halves(kRedGreen, 24)); }));
  ASSERT_TRUE(run_until([&] { return detail_shows(halves(kYellowPurple, 48)); }));
  const Halves blue{0xff2040c0u, 0xff2040c0u};
  ASSERT_TRUE(run_until([&] { return row_shows(1, halves(blue, 24)); }));
  EXPECT_EQ(tcl({"image", "width", image_of(1)}).str(), "24");
  app_->select_row(1);
  ASSERT_TRUE(run_until([&] { return detail_shows(halves(blue, 48)); }));
}

// An item without an icon of its own, or whose picture cannot be read, shows its type's generic
// icon; one whose target is gone shows its icon greyed, the generic one too.
TEST_F(RowIconsTest, GenericAndGreyedIcons) {
  {
    const std::lock_guard lock(fake_->mutex);
    fake_->sources = {{"B", {"gone", 3, true}},
                      {"C", {"unreadable", 3, false}},
                      {"D", {"broken png", 3, false}},
                      {"E", {"", 0, true}},
                      {"F", {"png", 1, false}}};
    fake_->pictures = {{"gone@3", kRedGreen}};
  }
  start_icons("ABCDEF");
  const tk::Pixels program = draw_generic_icon(GenericIcon::program, 16);
  ASSERT_TRUE(run_until([&] { return fake_->found("F") > 0; }));
  ASSERT_TRUE(run_until([&] { return row_shows(5, halves({0xff2040c0u, 0xff2040c0u}, 16)); }));
  EXPECT_TRUE(row_shows(2, program)) << "unreadable";
  EXPECT_TRUE(row_shows(3, program)) << "not a PNG";
  EXPECT_TRUE(row_shows(1, greyed(halves(kRedGreen, 16)))) << "missing target";
  EXPECT_FALSE(row_shows(1, halves(kRedGreen, 16)));
  EXPECT_TRUE(row_shows(4, greyed(program))) << "missing target without an icon";
  // A web address and a document have icons of their own kinds.
  EXPECT_EQ(generic_icon_of({"a", "url", "https://example.org"}), GenericIcon::web);
  EXPECT_EQ(generic_icon_of({"a", "url_file", "/d/a.url"}), GenericIcon::web);
  EXPECT_EQ(generic_icon_of({"a", "file", "/d/notes.TXT"}), GenericIcon::document);
  EXPECT_EQ(generic_icon_of({"a", "file", "C:\\Tools\\run.EXE"}), GenericIcon::program);
  EXPECT_EQ(generic_icon_of({"a", "file", "/d.x/tool"}), GenericIcon::program);
}

// Rows of the same picture share one photo, read once; a row of another stamp has its own.
TEST_F(RowIconsTest, OnePhotoPerPicture) {
  {
    const std::lock_guard lock(fake_->mutex);
    fake_->sources = {{"A", {"browser", 5, false}},
                      {"B", {"browser", 5, false}},
                      {"C", {"browser", 5, false}},
                      {"D", {"browser", 6, false}}};
    fake_->pictures = {{"browser@5", kRedGreen}, {"browser@6", kYellowPurple}};
  }
  start_icons("ABCD");
  ASSERT_TRUE(run_until([&] { return row_shows(3, halves(kYellowPurple, 16)); }));
  EXPECT_EQ(image_of(0), image_of(1));
  EXPECT_EQ(image_of(1), image_of(2));
  EXPECT_NE(image_of(2), image_of(3));
  const std::lock_guard lock(fake_->mutex);
  EXPECT_EQ(fake_->reads["browser@5/16"], 1);
}

// Only the rows shown are looked up; a row scrolled into view is looked up then; a refresh of
// the list looks the shown rows up again, so a changed picture shows.
TEST_F(RowIconsTest, ShownRowsAreLookedUpAndLookedUpAgainAtARefresh) {
  std::string names;
  for (char c = '!'; c < '!' + 80; ++c) {
    if (c != '"' && c != '\\') names += c;
  }
  {
    const std::lock_guard lock(fake_->mutex);
    fake_->sources = {{std::string(1, names.back()), {"last", 1, false}},
                      {std::string(1, names[0]), {"first", 1, false}}};
    fake_->pictures = {{"last@1", kRedGreen}, {"first@1", kRedGreen}, {"first@2", kYellowPurple}};
  }
  start_icons(names);
  const int last = static_cast<int>(names.size()) - 1;
  ASSERT_TRUE(run_until([&] { return row_shows(0, halves(kRedGreen, 16)); }));
  EXPECT_EQ(fake_->found(std::string(1, names.back())), 0);
  EXPECT_EQ(fake_->found(std::string(1, names[40])), 0);
  tcl({app_->listbox, "see", last});
  ASSERT_TRUE(run_until([&] { return row_shows(last, halves(kRedGreen, 16)); }));
  EXPECT_EQ(fake_->found(std::string(1, names[40])), 0) << "a row scrolled past";

  tcl({app_->listbox, "see", 0});
  {
    const std::lock_guard lock(fake_->mutex);
    fake_->sources[std::string(1, names[0])].stamp = 2;
  }
  const int before = fake_->found(std::string(1, names[0]));
  app_->launcher().refresh_listbox(0);
  ASSERT_TRUE(run_until([&] { return row_shows(0, halves(kYellowPurple, 16)); }));
  EXPECT_GT(fake_->found(std::string(1, names[0])), before);
}

// While the finder takes its time, the window goes on: it takes keys and shows each row with
// its type's icon; the pictures come once the finder answers.
TEST_F(RowIconsTest, TheWindowNeverWaitsForTheFinder) {
  {
    const std::lock_guard lock(fake_->mutex);
    fake_->hold = true;
    fake_->sources = {{"A", {"red", 1, false}}, {"B", {"red", 1, false}}};
    fake_->pictures = {{"red@1", kRedGreen}};
  }
  start_icons("ABC");
  ASSERT_TRUE(run_until([&] { return fake_->found("A") > 0; }));
  tcl({"focus", "-force", app_->listbox});
  tcl({"event", "generate", app_->listbox, "<Down>", "-when", "now"});
  tcl({"update"});
  EXPECT_EQ(selected(), 1);
  EXPECT_EQ(detail()[0], "B");
  EXPECT_TRUE(row_shows(1, draw_generic_icon(GenericIcon::program, 16)));
  fake_->release();
  ASSERT_TRUE(run_until([&] { return row_shows(0, halves(kRedGreen, 16)); }));
}

}  // namespace
}  // namespace tessarin::testing
