// The icons of the list's rows and of the detail panel: looked up away from the window's thread
// once the window is idle, only for rows that have been shown, one photo image per picture.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "model/launch_item.h"
#include "platform/icons/item_icon.h"
#include "tk/interp.h"
#include "tk/off_thread_calls.h"
#include "tk/timer.h"
#include "ui/generic_icons.h"

namespace tessarin {

// How an item's icon is found and read; both are called away from the window's thread, several
// at once, and must be safe so.
struct IconFinder {
  std::function<platform::IconSource(const LaunchItem&, int size)> find;
  std::function<platform::IconPicture(const platform::IconSource&, int size)> read;
};

// The system's lookup (platform/icons).
IconFinder system_icon_finder();

// The icon sizes of a display at scale (1.0 for 96 DPI): 16, 20, 24, 32 pixels at 100, 125, 150
// and 200 % in the rows, twice that in the detail panel.
int row_icon_size(double scale);
int detail_icon_size(double scale);

class RowIcons {
 public:
  // list is the tree view whose rows have the ids "0", "1", ...; detail the label that shows the
  // selected item's icon; items answers the list that the rows show. Lookups run on calls.
  RowIcons(tk::Interp& interp, tk::OffThreadCalls& calls, IconFinder finder, std::string list,
           std::string detail, double scale, std::function<const std::vector<LaunchItem>&()> items);
  ~RowIcons();
  RowIcons(const RowIcons&) = delete;
  RowIcons& operator=(const RowIcons&) = delete;

  int row_size() const { return row_size_; }
  int detail_size() const { return detail_size_; }

  // The image a new row of item shows at once: the icon it was last seen with, else its type's;
  // none until the list was first shown (a photo's first use on a display costs milliseconds,
  // which the start does not wait for). Makes the photo image the first time.
  std::string image_for(const LaunchItem& item);
  // The list is on the screen: the icons come a moment later (kStartDelayMs), once the window's
  // start is over, so that its first frames and first input never wait for them.
  void list_mapped();
  static constexpr int kStartDelayMs = 100;
  // The rows were made again from items(): every shown row is looked up again (a changed icon
  // shows), once the window is idle.
  void rows_changed();
  // The rows shown may have changed (a scroll, a new size): those not looked up yet will be.
  void view_changed();
  // The detail panel shows the icon of row's item, or none.
  void show_detail(std::optional<int> row);
  // No lookup runs or waits: every row shown has the icon it will keep.
  bool settled() const { return mapped_ && !in_flight_ && !scheduled_; }

 private:
  struct Found;
  struct Request;
  using PhotoKey = std::tuple<std::string, std::int64_t, int, bool>;  // key, stamp, size, greyed

  void _schedule();
  void _look_up();
  void _answer(std::uint64_t generation, std::vector<Found> found);
  std::string _generic(const LaunchItem& item, int size, bool greyed);
  // The photo of a found picture, made from picture when it is new; empty when neither is there.
  std::string _photo(const PhotoKey& key, const platform::IconPicture* picture);
  std::string _image_of(const LaunchItem& item, const platform::IconSource& source, int size,
                        const platform::IconPicture* picture);
  void _show_detail_image();

  tk::Interp& interp_;
  tk::OffThreadCalls& calls_;
  IconFinder finder_;
  std::string list_;
  std::string detail_;
  int row_size_;
  int detail_size_;
  std::function<const std::vector<LaunchItem>&()> items_;
  std::uint64_t generation_ = 0;  // counts rows_changed: answers for older rows only fill caches
  std::vector<char> asked_;       // per row: looked up (or being looked up) since rows_changed
  std::optional<int> detail_row_;
  bool detail_asked_ = false;
  bool in_flight_ = false;  // a lookup runs; the next starts after its answer
  bool scheduled_ = false;
  bool mapped_ = false;  // the start is over: rows get images from now on
  tk::Timer start_timer_;
  std::map<PhotoKey, std::string> photos_;                   // one photo per picture
  std::map<std::string, platform::IconSource> last_source_;  // by item type and path
  // The detail panel's own answers, by item type and path: its picture is looked up at its own
  // size, which a theme may give from another file than the row's.
  std::map<std::string, platform::IconSource> detail_source_;
  int next_photo_ = 0;
  std::shared_ptr<bool> alive_;  // false once gone: a pending idle call does nothing
};

}  // namespace tessarin
