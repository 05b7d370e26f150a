// The texts of the main window: its frames, buttons, pop-up menu and the titles of its boxes.
#pragma once

namespace tessarin::texts {

inline constexpr const char* kTopTip =
    "双击打开｜Enter打开｜Ctrl+单击快速打开｜取消勾选“单击启动”后可安心编辑/拖拽排序";
inline constexpr const char* kSingleClickCheck = "单击启动（默认开启）";
inline constexpr const char* kStatusSingleClick =
    "当前模式：单击启动（可双击、Enter、Ctrl+单击快速打开）";
inline constexpr const char* kStatusEditMode =
    "当前模式：编辑/排序模式（可拖拽排序，单击只选中不启动）";
// The status text while a find by typing is in force.
inline std::string find_status(const std::string& typed, bool matched) {
  return "查找：" + typed + (matched ? "" : "（无匹配）");
}
inline constexpr const char* kListFrameTitle = "项目列表";
// The list frame's title while the list on screen is not what the item file holds.
inline constexpr const char* kListFrameTitleUnsaved = "项目列表（未保存）";
inline constexpr const char* kDropHint = "支持将快捷方式/程序/网址快捷方式直接拖入列表区";
inline constexpr const char* kDropHintUnavailable =
    "支持拖入列表区（当前环境未启用拖拽库，仍可用“添加”按钮）";
inline constexpr const char* kDetailTitle = "选中项信息";
inline constexpr const char* kNameCaption = "名称：";
inline constexpr const char* kTypeCaption = "类型：";
inline constexpr const char* kPathCaption = "路径：";
inline constexpr const char* kNothingSelectedName = "未选中项目";
inline constexpr const char* kNothingSelectedValue = "-";
inline constexpr const char* kButtonFrameTitle = "功能操作";

// The buttons under the list, and the list's pop-up menu.
inline constexpr const char* kAddFileButton = "添加快捷方式/程序";
inline constexpr const char* kAddUrlButton = "添加网址";
inline constexpr const char* kEditButton = "编辑选中项";
inline constexpr const char* kRemoveButton = "移除选中项";
inline constexpr const char* kLaunchAllButton = "一键启动所有项目";
inline constexpr const char* kOpenButton = "打开选中项";
inline constexpr const char* kMoveUpButton = "上移";
inline constexpr const char* kMoveDownButton = "下移";
inline constexpr const char* kMenuOpen = "打开";
inline constexpr const char* kMenuEdit = "编辑";
inline constexpr const char* kMenuRemove = "移除";
inline constexpr const char* kMenuShowInFolder = "打开所在文件夹";
inline constexpr const char* kMenuCopyPath = "复制路径";
inline constexpr const char* kMenuRunAsAdministrator = "以管理员身份运行";

inline constexpr const char* kNoticeTitle = "提示";
inline constexpr const char* kSelectFirst = "请先选中一个项目。";
inline constexpr const char* kNothingToLaunch = "当前没有可启动的项目。";
inline constexpr const char* kMissingTitle = "项目不存在";
inline constexpr const char* kErrorTitle = "错误";
inline constexpr const char* kSaveFailedTitle = "保存失败";
inline constexpr const char* kConfirmRemoveTitle = "确认移除";

}  // namespace tessarin::texts
