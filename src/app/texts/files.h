// The texts about the item file: saving it, reading it, and closing with it unsaved.
#pragma once

#include <string>

#include "storage/json.h"

namespace tessarin::texts {

inline std::string save_failed_message(const std::string& file, const std::string& reason) {
  return "无法保存项目列表：\n" + file + "\n\n原因：" + reason;
}

// The list's place holds a symbolic link to a file that another user could have chosen.
inline std::string link_refused_message(const std::string& link, const std::string& target) {
  return "无法保存项目列表：\n" + link + "\n是一个符号链接，指向：\n" + target +
         "\n\n该位置所在的文件夹不属于你或对其他用户开放，为安全起见没有写入。列表未保存。";
}

// The sizes above which the item file, and the settings and options files, are not read.
inline constexpr const char* kItemFileLimitText = "16 MB";
inline constexpr const char* kSmallFileLimitText = "1 MB";
// A file larger than the program reads: left as it is, never replaced.
inline std::string too_large_file_message(const std::string& file, const std::string& limit) {
  return "文件 " + file + " 大于 " + limit + "，没有读取，也不会被覆盖。";
}
inline constexpr const char* kItemFileTooLarge =
    "\n\n窗口中的列表未保存；文件变小或被移走后，列表会重新保存。";
inline constexpr const char* kSettingsFileTooLarge = "\n\n本次使用默认设置。";
inline constexpr const char* kOptionsFileTooLarge = "\n\n新的设置仅在本次运行中有效。";
// Why the item file could not be read when it is larger than the program reads.
inline std::string too_large_reason(const std::string& limit) {
  return "文件大于 " + limit;
}

// The file that had to be kept first is elsewhere or another user's: no copy of it was made.
inline std::string not_kept_message(const std::string& file, const std::string& target) {
  return "无法保存项目列表：\n" + file + "\n\n写入前需要原样保留的文件：\n" + target +
         "\n不在项目列表的文件夹中或不属于你，没有另存副本，因此也没有覆盖。列表未保存。";
}

inline std::string unusable_file_kept_message(const std::string& file, const std::string& kept) {
  return "原项目文件 " + file + " 无法读取，已原样保留为：\n" + kept +
         "\n\n现在将写入新的项目列表。";
}

// A start gave names to items whose name was empty; the file as it was is kept.
inline std::string names_filled_message(const std::string& file, const std::string& kept) {
  return "项目文件 " + file +
         " 中有名称为空的项目，已按其路径或网址补上名称，并写回文件。原文件已原样保留为：\n" + kept;
}
inline std::string lossy_file_kept_message(const std::string& file, const std::string& kept) {
  return "项目文件 " + file + " 中有无法使用的内容，整理后不再保留。原文件已原样保留为：\n" + kept;
}

// The item file was changed by another writer (a hand edit, a sync client, another computer).
inline constexpr const char* kListChangedElsewhere =
    "项目列表已在别处被修改，现已重新读取并显示文件中的列表。\n\n刚才的操作没有执行，如仍需要请再做"
    "一次。";
// Why an item file holds no list when its bytes could be read: what is wrong, and where.
inline constexpr const char* kNotAnItemList = "内容不是有效的项目列表";
inline std::string not_an_item_list_reason(const JsonFault& fault) {
  constexpr const char* kExpected = "项目列表应以 [ 开头、以 ] 结尾，各项之间以英文逗号分隔";
  const std::string line = "第 " + std::to_string(fault.line) + " 行";
  switch (fault.kind) {
    case JsonFault::Kind::not_utf8:
      return std::string(kNotAnItemList) + "：文件不是 UTF-8 编码的文本（请以 UTF-8 编码保存）";
    case JsonFault::Kind::empty:
      return std::string(kNotAnItemList) + "：文件是空的（" + kExpected + "）";
    case JsonFault::Kind::syntax:
      return std::string(kNotAnItemList) + "：" + (fault.line > 0 ? line : "") +
             "不符合 JSON 格式（" + kExpected + "）";
    case JsonFault::Kind::wrong_kind:
      return std::string(kNotAnItemList) + "：" + line + "开始的内容不是列表（" + kExpected + "）";
    case JsonFault::Kind::none:
      break;
  }
  return kNotAnItemList;
}

inline std::string unreadable_outside_message(const std::string& file, const std::string& reason,
                                              bool action_refused) {
  return "项目文件 " + file + " 已在别处被修改，但现在无法读取。\n原因：" + reason +
         "\n\n窗口仍显示上次读取的列表（未保存），该文件不会被覆盖；文件再次改动时会重新读取。"
         "如果在此修改列表，原文件会先原样另存一份。" +
         (action_refused ? "\n\n刚才的操作没有执行。" : "");
}

// The item file exists at start-up but holds no list that can be read.
inline std::string unreadable_at_start_message(const std::string& file, const std::string& reason) {
  return "无法读取项目文件：\n" + file + "\n原因：" + reason +
         "\n\n窗口显示空列表（未保存），该文件不会被覆盖；文件改动时会重新读取。"
         "如果在此修改列表，原文件会先原样另存一份。";
}

// The window is closed while the list shows as not saved.
inline constexpr const char* kCloseUnsavedTitle = "列表未保存";
inline std::string close_with_failed_save_question(const std::string& file,
                                                   const std::string& reason) {
  return "项目列表的修改还没有保存到：\n" + file + "\n原因：" + reason +
         "\n\n现在关闭，这些修改就会丢失。\n\n是：重试保存\n否：仍然关闭（不保存）\n取消：返回窗口";
}
inline std::string close_with_unreadable_file_question(const std::string& file,
                                                       const std::string& reason) {
  return "项目文件无法读取：\n" + file + "\n原因：" + reason +
         "\n\n窗口中的列表与文件不同（未保存），关闭时不会写入该文件。\n\n是：重新读取文件\n"
         "否：仍然关闭\n取消：返回窗口";
}

}  // namespace tessarin::texts
