// The reasons of a start that failed inside Tcl or Tk: said in Chinese by what went wrong, with
// Tcl's own (English) message kept after them for whoever has to look further.
#pragma once

#include <string>

#include "tk/start_fault.h"

namespace tessarin::texts {

inline std::string tk_start_reason(tk::StartFault fault, const std::string& words) {
  const char* said = "图形界面库（Tcl/Tk）报告了错误";
  switch (fault) {
    case tk::StartFault::no_display:
      said = "没有可用的图形显示（环境变量 DISPLAY 没有设置）";
      break;
    case tk::StartFault::display_unreachable:
      said = "无法连接到图形显示（X 服务器没有响应或拒绝了连接）";
      break;
    case tk::StartFault::scripts_unusable:
      said = "图形界面库（Tcl/Tk）的脚本文件缺失或已损坏，请重新安装或完整解压 Tessarin";
      break;
    case tk::StartFault::other:
      break;
  }
  return std::string(said) + "\n\nTcl/Tk 的原始信息：" + words;
}
inline std::string tk_start_reason(const std::string& words) {
  return tk_start_reason(tk::start_fault_of(words), words);
}

// Any other failure that ends a start: its words as they came, after the program's own.
inline std::string unexpected_start_reason(const std::string& words) {
  return "意外的错误\n\n原始信息：" + words;
}

}  // namespace tessarin::texts
