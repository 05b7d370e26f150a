; The Windows installer of Tessarin, built by scripts/build-windows with makensis:
;   makensis -DVERSION=0.1.0 -DSOURCE=<the zip's folder> -DOUTFILE=<setup.exe> tessarin.nsi
; Installs for the current user without administrator rights into
; %LOCALAPPDATA%\Programs\Tessarin, adds a Start menu shortcut (and a desktop one if ticked) that
; starts "tessarin.exe --user-data", so the list lives in %LOCALAPPDATA%\Tessarin, and an
; uninstall entry under HKCU. Ticked (or given /AUTOSTART on the command line), it also starts the
; program at log-in through the value "Tessarin" under HKCU\...\Run, as the program's 设置 does. Installing over an existing copy replaces the program in place; a
; folder that holds other files but no tessarin.exe is refused. Uninstalling removes the files
; the installer wrote, its shortcuts and the start at log-in, and keeps the list, the settings
; and anything else.
; Pages in Simplified Chinese; English on a Windows in any other language.
; This file holds Chinese text: it is UTF-8 with a byte order mark, as makensis expects.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestSupportedOS all
ManifestDPIAware true

!ifndef VERSION | SOURCE | OUTFILE
  !error "define VERSION, SOURCE and OUTFILE (see the top of this file)"
!endif

!define PRODUCT "Tessarin"
!define PUBLISHER "The Tessarin developers"
; The shortcut's name in every language: the name the desktop menu shows on Linux too.
!define SHORTCUT_NAME "Tessarin 快捷启动"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tessarin"
; Where the start at log-in is kept: the same value the program's 设置 writes and reads.
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define RUN_VALUE "Tessarin"

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Tessarin"
; An earlier installation's folder is the default of an upgrade.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails show
ShowUninstDetails show

!define MUI_ICON "${__FILEDIR__}/tessarin.ico"
!define MUI_UNICON "${__FILEDIR__}/tessarin.ico"
!define MUI_ABORTWARNING
!define MUI_UNABORTWARNING

!define MUI_WELCOMEPAGE_TEXT "$(WelcomeText)"
!insertmacro MUI_PAGE_WELCOME
; The text names the button exactly as the page shows it.
!define MUI_LICENSEPAGE_TEXT_BOTTOM "$(LicenseBottom)"
!insertmacro MUI_PAGE_LICENSE "${SOURCE}/LICENSE.txt"
!insertmacro MUI_PAGE_COMPONENTS
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE DirectoryLeave
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\tessarin.exe"
!define MUI_FINISHPAGE_RUN_PARAMETERS "--user-data"
!define MUI_FINISHPAGE_RUN_TEXT "$(RunNow)"
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!define MUI_FINISHPAGE_TEXT "$(ListKept)"
!insertmacro MUI_UNPAGE_FINISH

; The first language is the one of a Windows whose language has none here.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "SimpChinese"

LangString WelcomeText ${LANG_ENGLISH} "This installs Tessarin ${VERSION} for you alone; no administrator rights are needed.$\r$\n$\r$\nStarted from the Start menu entry $\"${SHORTCUT_NAME}$\", Tessarin keeps your list and settings in $LOCALAPPDATA\Tessarin. Upgrading and uninstalling leave them there.$\r$\n$\r$\nClick Next to continue."
LangString WelcomeText ${LANG_SIMPCHINESE} "此程序将为当前用户安装 Tessarin ${VERSION}，无需管理员权限。$\r$\n$\r$\n从开始菜单中的“${SHORTCUT_NAME}”启动时，Tessarin 把您的列表和设置保存在 $LOCALAPPDATA\Tessarin 中。升级或卸载都不会删除它们。$\r$\n$\r$\n点击 [下一步(N)] 继续。"
LangString LicenseBottom ${LANG_ENGLISH} "If you accept the terms of the agreement, click I Agree to continue. You must accept the agreement to install Tessarin."
LangString LicenseBottom ${LANG_SIMPCHINESE} "如果您接受许可证的条款，请点击 [我接受(I)] 继续安装。您必须接受后才能安装 Tessarin。"
LangString SectionProgram ${LANG_ENGLISH} "Tessarin"
LangString SectionProgram ${LANG_SIMPCHINESE} "Tessarin"
LangString SectionDesktop ${LANG_ENGLISH} "Desktop shortcut"
LangString SectionDesktop ${LANG_SIMPCHINESE} "桌面快捷方式"
LangString DescProgram ${LANG_ENGLISH} "The program, its Tcl/Tk libraries and the Start menu shortcut $\"${SHORTCUT_NAME}$\". Your list is kept in $LOCALAPPDATA\Tessarin."
LangString DescProgram ${LANG_SIMPCHINESE} "程序、Tcl/Tk 库和开始菜单快捷方式“${SHORTCUT_NAME}”。您的列表保存在 $LOCALAPPDATA\Tessarin 中。"
LangString DescDesktop ${LANG_ENGLISH} "A shortcut to Tessarin on the desktop."
LangString DescDesktop ${LANG_SIMPCHINESE} "在桌面上放一个 Tessarin 快捷方式。"
LangString SectionAutostart ${LANG_ENGLISH} "Start at log-in"
LangString SectionAutostart ${LANG_SIMPCHINESE} "开机时自动启动"
LangString DescAutostart ${LANG_ENGLISH} "Start Tessarin when you log in to Windows (it can be changed later in Tessarin's settings)."
LangString DescAutostart ${LANG_SIMPCHINESE} "登录 Windows 时自动启动 Tessarin（以后也可以在 Tessarin 的“设置”中更改）。"
LangString ShortcutComment ${LANG_ENGLISH} "Start your programs, files and web addresses from one list"
LangString ShortcutComment ${LANG_SIMPCHINESE} "从一个列表启动常用的程序、文件和网址"
LangString RunNow ${LANG_ENGLISH} "Start Tessarin now"
LangString RunNow ${LANG_SIMPCHINESE} "立即启动 Tessarin"
LangString AskToEnd ${LANG_ENGLISH} "Tessarin is running from $INSTDIR and must end first.$\r$\n$\r$\nEnd it now? It quits as from its tray menu, saving its list (if the list cannot be saved it asks you first).$\r$\n$\r$\nYes: end Tessarin and go on$\r$\nNo: end it yourself"
LangString AskToEnd ${LANG_SIMPCHINESE} "Tessarin 正在运行（$INSTDIR），需要先退出它。$\r$\n$\r$\n现在让它退出吗？它会像从托盘菜单选择“退出”一样保存列表后退出（列表无法保存时会先询问你）。$\r$\n$\r$\n是：退出 Tessarin 并继续$\r$\n否：由我自己退出它"
LangString StillRunning ${LANG_ENGLISH} "Tessarin is running from $INSTDIR.$\r$\n$\r$\nClosing its window may only hide it in the tray: right-click its tray icon in the notification area and choose Quit (the menu says 退出), or close its window when it shows no tray icon. Then click Retry."
LangString StillRunning ${LANG_SIMPCHINESE} "Tessarin 正在运行（$INSTDIR）。$\r$\n$\r$\n关闭窗口可能只是把它收到托盘：请在通知区域右键单击它的托盘图标，选择“退出”（托盘图标 → 退出）；没有托盘图标时关闭它的窗口即可。然后点击“重试”。"
LangString StillRunningAbort ${LANG_ENGLISH} "Tessarin is still running from $INSTDIR: nothing was changed."
LangString StillRunningAbort ${LANG_SIMPCHINESE} "Tessarin 仍在运行（$INSTDIR），未做任何更改。"
LangString FolderOfOthers ${LANG_ENGLISH} "The folder $INSTDIR already holds other files, and Tessarin is not installed there.$\r$\n$\r$\nInstalling into it could overwrite another program's files. Please choose an empty or new folder (for example, add \Tessarin to the end of the path)."
LangString FolderOfOthers ${LANG_SIMPCHINESE} "文件夹 $INSTDIR 中已有其他文件，且其中没有安装 Tessarin。$\r$\n$\r$\n安装到这里可能覆盖其他程序的文件。请选择一个空文件夹或新文件夹（例如在路径末尾加上 \Tessarin）。"
LangString FolderOfOthersAbort ${LANG_ENGLISH} "$INSTDIR holds other files and no Tessarin: nothing was installed."
LangString FolderOfOthersAbort ${LANG_SIMPCHINESE} "$INSTDIR 中已有其他文件且没有 Tessarin，未安装任何内容。"
LangString ListKeptShort ${LANG_ENGLISH} "Your list and settings stay in $LOCALAPPDATA\Tessarin."
LangString ListKeptShort ${LANG_SIMPCHINESE} "您的列表和设置保留在 $LOCALAPPDATA\Tessarin 中。"
LangString ListKept ${LANG_ENGLISH} "Tessarin has been removed from your computer.$\r$\n$\r$\nYour list and settings are kept in $LOCALAPPDATA\Tessarin (shortcuts.json and launcher_settings.json): installing Tessarin again finds them. Delete that folder yourself if you no longer need them."
LangString ListKept ${LANG_SIMPCHINESE} "Tessarin 已从您的计算机中卸载。$\r$\n$\r$\n您的列表和设置仍保存在 $LOCALAPPDATA\Tessarin 中（shortcuts.json 和 launcher_settings.json），再次安装 Tessarin 后即可继续使用。如果不再需要，可以自行删除该文件夹。"

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
!macro VERSION_KEYS LANG DESCRIPTION
  VIAddVersionKey /LANG=${LANG} "ProductName" "${PRODUCT}"
  VIAddVersionKey /LANG=${LANG} "CompanyName" "${PUBLISHER}"
  VIAddVersionKey /LANG=${LANG} "LegalCopyright" "Copyright (c) 2026 ${PUBLISHER}"
  VIAddVersionKey /LANG=${LANG} "FileDescription" "${DESCRIPTION}"
  VIAddVersionKey /LANG=${LANG} "FileVersion" "${VERSION}"
  VIAddVersionKey /LANG=${LANG} "ProductVersion" "${VERSION}"
!macroend
!insertmacro VERSION_KEYS ${LANG_ENGLISH} "Tessarin Setup and Uninstall"
!insertmacro VERSION_KEYS ${LANG_SIMPCHINESE} "Tessarin 安装和卸载程序"

; Chinese pages for every Chinese Windows (Traditional Chinese ones included): English is
; further from their readers than Simplified Chinese.
!macro CHINESE_FOR_CHINESE
  IntOp $0 $LANGUAGE & 0x3FF
  ${If} $0 = 0x04
    StrCpy $LANGUAGE ${LANG_SIMPCHINESE}
  ${EndIf}
!macroend

; Sets $0 to 1 when $INSTDIR\tessarin.exe is running: Windows refuses to open the image of a
; running program for writing. Opening it with write access changes nothing in it.
!macro RUNNING_CHECK UN
Function ${UN}IsRunning
  StrCpy $0 0
  ${If} ${FileExists} "$INSTDIR\tessarin.exe"
    ClearErrors
    FileOpen $1 "$INSTDIR\tessarin.exe" a
    ${If} ${Errors}
      StrCpy $0 1
    ${Else}
      FileClose $1
    ${EndIf}
  ${EndIf}
FunctionEnd

; Asks every running copy of $INSTDIR\tessarin.exe to quit as its tray menu's 退出 does: posts
; the registered message "Tessarin.Quit" to each hidden window of the program (class
; TessarinOwnWindow) whose process runs that file; only its tray's window answers it. Then waits
; up to 15 s for the file to be free: $0 = 0 when it is, 1 when a copy still runs (one that asks
; about its unsaved list waits for the user).
Function ${UN}EndRunning
  Push $4
  Push $5
  Push $6
  Push $7
  Push $8
  Push $9
  System::Call 'user32::RegisterWindowMessageW(w "Tessarin.Quit") i .r5'
  StrCpy $6 0
  next_window:
    FindWindow $6 "TessarinOwnWindow" "" 0 $6
    StrCmp $6 0 asked
    StrCpy $7 0
    System::Call 'user32::GetWindowThreadProcessId(p r6, *i .r7)'
    ; PROCESS_QUERY_LIMITED_INFORMATION: enough to read the program file of another user's copy.
    System::Call 'kernel32::OpenProcess(i 0x1000, i 0, i r7) p .r8'
    StrCmp $8 0 next_window
    StrCpy $4 ""
    System::Call 'kernel32::QueryFullProcessImageNameW(p r8, i 0, w .r4, *i ${NSIS_MAX_STRLEN} r9)'
    System::Call 'kernel32::CloseHandle(p r8)'
    ; StrCmp compares without regard to case, as Windows' file names are.
    StrCmp $4 "$INSTDIR\tessarin.exe" 0 next_window
    System::Call 'user32::PostMessageW(p r6, i r5, p 0, p 0)'
    Goto next_window
  asked:
  StrCpy $9 60
  wait_for_end:
    Call ${UN}IsRunning
    StrCmp $0 0 ended
    IntOp $9 $9 - 1
    StrCmp $9 0 ended
    Sleep 250
    Goto wait_for_end
  ended:
  Pop $9
  Pop $8
  Pop $7
  Pop $6
  Pop $5
  Pop $4
FunctionEnd

; Offers to end a running copy, then asks the user to close it until it is closed ($0 = 0) or
; they cancel ($0 = 1). A silent run cannot ask: it ends nothing and answers 1.
Function ${UN}AskToClose
  Call ${UN}IsRunning
  ${If} $0 = 1
    MessageBox MB_YESNO|MB_ICONQUESTION "$(AskToEnd)" /SD IDNO IDNO retry
    Call ${UN}EndRunning
  ${EndIf}
  retry:
  Call ${UN}IsRunning
  ${If} $0 = 1
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(StillRunning)" /SD IDCANCEL IDRETRY retry
  ${EndIf}
FunctionEnd
!macroend
!insertmacro RUNNING_CHECK ""
!insertmacro RUNNING_CHECK "un."

; Stops here when the program cannot be replaced or removed (a silent run ends with status 2).
!macro STOP_IF_RUNNING UN
  Call ${UN}AskToClose
  ${If} $0 = 1
    DetailPrint "$(StillRunningAbort)"
    SetErrorLevel 2
    Abort "$(StillRunningAbort)"
  ${EndIf}
!macroend

; Sets $0 to 1 when $INSTDIR holds files but no tessarin.exe: another program's folder or one of
; the user's, where the installer's files could replace theirs. A folder that does not exist yet,
; an empty one and one with Tessarin in it (an upgrade, or an unzipped copy) give 0.
Function FolderOfOthers
  StrCpy $0 0
  ${If} ${FileExists} "$INSTDIR\tessarin.exe"
    Return
  ${EndIf}
  ClearErrors
  FindFirst $1 $2 "$INSTDIR\*.*"
  ${DoUntil} ${Errors}
    ${If} $2 != "."
    ${AndIf} $2 != ".."
      StrCpy $0 1
      ${ExitDo}
    ${EndIf}
    FindNext $1 $2
  ${Loop}
  FindClose $1
FunctionEnd

; What the uninstaller removes: the files this installer writes, listed when it is built.
!tempfile INSTALLED_FILES
!system 'python3 "${__FILEDIR__}/file-list" "${SOURCE}" "${INSTALLED_FILES}"' = 0
!include "${INSTALLED_FILES}"
!delfile "${INSTALLED_FILES}"

; Removes an earlier version's files from a folder that holds tessarin.exe before the new ones
; are copied, so that none of its script files outlives it. A portable list kept beside the exe
; stays.
!macro REMOVE_PROGRAM_FILES
  Delete "$INSTDIR\tessarin.exe"
  Delete "$INSTDIR\LICENSE.txt"
  RMDir /r "$INSTDIR\lib\tcl8.6"
  RMDir /r "$INSTDIR\lib\tk8.6"
  RMDir /r "$INSTDIR\lib\tcl8"
  RMDir "$INSTDIR\lib"
!macroend

; On the folder page: a folder of other files is refused (the page stays), and a running copy
; there is asked to close before the files are copied.
Function DirectoryLeave
  Call FolderOfOthers
  ${If} $0 = 1
    MessageBox MB_OK|MB_ICONEXCLAMATION "$(FolderOfOthers)"
    Abort
  ${EndIf}
  Call AskToClose
  ${If} $0 = 1
    Abort
  ${EndIf}
FunctionEnd

Section "$(SectionProgram)" SectionProgramFiles
  SectionIn RO
  ; A silent install (/D=folder) passes no folder page: the same check, ending with status 2.
  Call FolderOfOthers
  ${If} $0 = 1
    DetailPrint "$(FolderOfOthersAbort)"
    SetErrorLevel 2
    Abort "$(FolderOfOthersAbort)"
  ${EndIf}
  !insertmacro STOP_IF_RUNNING ""
  SetOutPath "$INSTDIR"
  !insertmacro REMOVE_PROGRAM_FILES
  File /r "${SOURCE}/*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ; The shortcut starts in the program's folder; --user-data keeps the list in
  ; %LOCALAPPDATA%\Tessarin whatever that folder is.
  CreateShortcut "$SMPROGRAMS\${SHORTCUT_NAME}.lnk" "$INSTDIR\tessarin.exe" "--user-data" \
    "$INSTDIR\tessarin.exe" 0 SW_SHOWNORMAL "" "$(ShortcutComment)"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${SHORTCUT_NAME}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tessarin.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ; The size in KiB, as Windows shows it.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section /o "$(SectionDesktop)" SectionDesktopShortcut
  SetOutPath "$INSTDIR"
  CreateShortcut "$DESKTOP\${SHORTCUT_NAME}.lnk" "$INSTDIR\tessarin.exe" "--user-data" \
    "$INSTDIR\tessarin.exe" 0 SW_SHOWNORMAL "" "$(ShortcutComment)"
SectionEnd

; An upgrade without the desktop shortcut ticked removes the one an earlier installation made.
Section "-DesktopShortcutUnticked"
  ${IfNot} ${SectionIsSelected} ${SectionDesktopShortcut}
    Delete "$DESKTOP\${SHORTCUT_NAME}.lnk"
  ${EndIf}
SectionEnd

; The command that starts the installed program at log-in, quoted for a folder with blanks.
!define RUN_COMMAND '"$INSTDIR\tessarin.exe" --user-data'

Section /o "$(SectionAutostart)" SectionAutostart
  WriteRegStr HKCU "${RUN_KEY}" "${RUN_VALUE}" '${RUN_COMMAND}'
SectionEnd

; Sets $0 to 1 when the start at log-in starts the program in $INSTDIR (StrCmp ignores case, as
; Windows' file names do); another copy's entry (an unzipped one's) gives 0.
Function AutostartIsOurs
  StrCpy $0 0
  ClearErrors
  ReadRegStr $1 HKCU "${RUN_KEY}" "${RUN_VALUE}"
  ${IfNot} ${Errors}
  ${AndIf} $1 == '${RUN_COMMAND}'
    StrCpy $0 1
  ${EndIf}
FunctionEnd

;Sets $0 to 1 when the start at log-in runs the program in $INSTDIR with any arguments: the
; value begins with that program's quoted path (StrCmp ignores case, as Windows' file names do).
!macro AUTOSTART_RUNS_OURS PREFIX
Function ${PREFIX}AutostartRunsOurs
  StrCpy $0 0
  ClearErrors
  ReadRegStr $1 HKCU "${RUN_KEY}" "${RUN_VALUE}"
  ${IfNot} ${Errors}
    StrCpy $2 '"$INSTDIR\tessarin.exe"'
    StrLen $3 $2
    StrCpy $4 $1 $3
    ${If} $4 == $2
      StrCpy $0 1
    ${EndIf}
  ${EndIf}
FunctionEnd
!macroend
!insertmacro AUTOSTART_RUNS_OURS "un."

; An upgrade without the box ticked removes the start at log-in of the program it replaces.
Section "-AutostartUnticked"
  ${IfNot} ${SectionIsSelected} ${SectionAutostart}
    Call AutostartIsOurs
    ${If} $0 = 1
      DeleteRegValue HKCU "${RUN_KEY}" "${RUN_VALUE}"
    ${EndIf}
  ${EndIf}
SectionEnd

Function .onInit
  !insertmacro CHINESE_FOR_CHINESE
  ; An upgrade keeps the desktop shortcut that an earlier installation made.
  ${If} ${FileExists} "$DESKTOP\${SHORTCUT_NAME}.lnk"
    SectionSetFlags ${SectionDesktopShortcut} ${SF_SELECTED}
  ${EndIf}
  ; ... and the start at log-in that it (or the program's 设置) made. A silent install takes the
  ; box from the command line: /AUTOSTART ticks it.
  Call AutostartIsOurs
  ${GetParameters} $1
  ClearErrors
  ${GetOptions} $1 "/AUTOSTART" $2
  ${If} $0 = 1
  ${OrIfNot} ${Errors}
    SectionSetFlags ${SectionAutostart} ${SF_SELECTED}
  ${EndIf}
FunctionEnd

Function un.onInit
  !insertmacro CHINESE_FOR_CHINESE
FunctionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SectionProgramFiles} "$(DescProgram)"
  !insertmacro MUI_DESCRIPTION_TEXT ${SectionDesktopShortcut} "$(DescDesktop)"
  !insertmacro MUI_DESCRIPTION_TEXT ${SectionAutostart} "$(DescAutostart)"
!insertmacro MUI_FUNCTION_DESCRIPTION_END

; The list and settings in %LOCALAPPDATA%\Tessarin are the user's: they stay, as does anything
; else in the folder that the installer did not write (the folder then stays too).
Section "Uninstall"
  !insertmacro STOP_IF_RUNNING "un."
  !insertmacro REMOVE_INSTALLED_FILES
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${SHORTCUT_NAME}.lnk"
  Delete "$DESKTOP\${SHORTCUT_NAME}.lnk"
  ; The start at log-in goes too when it runs this installation's program, whether the installer
  ; or the program's 设置 made it, whichever list it opens; another copy's (an unzipped one's)
  ; stays.
  Call un.AutostartRunsOurs
  ${If} $0 = 1
    DeleteRegValue HKCU "${RUN_KEY}" "${RUN_VALUE}"
  ${EndIf}
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  DetailPrint "$(ListKeptShort)"
SectionEnd
