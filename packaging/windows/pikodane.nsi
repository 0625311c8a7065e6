; SPDX-FileCopyrightText: 2026 pikodane developers
; SPDX-License-Identifier: MIT
; The installer of pikodane for Windows, for the current user, without administrator rights.
; The build's pikodane_installer target makes it from the portable folder (installer.cmake):
;   makensis -DVERSION=1.0.0 -DDIST=<folder> -DLISTS=<folder> -DOUTFILE=<setup.exe> pikodane.nsi
; LISTS holds install.nsh and uninstall.nsh: the folder's files, one by one, so that the
; uninstaller removes exactly what the installer put there.
; The working folder of the shortcut is pikodane under the user's documents folder: it
; holds data\zenhonsuji.csv and seve.txt, which are the user's and stay when pikodane goes.
; The program folder is pikodane's own: it holds no files of the user.
;
; Exit codes, also of the silent (/S) runs: 0 done; 2 stopped and nothing changed, because
; pikodane is running, another program holds one of its files, a newer version is installed
; (the silent mode never goes back to an older one; asked, the user may), or, on an upgrade,
; the earlier version could not be removed; and NSIS's own 1 (cancelled) and 2 (a file could
; not be written). The uninstaller gives its
; code only when run in place (uninstall.exe /S _?=<folder>): started plainly, it starts a
; copy of itself from the temporary folder and returns 0 at once.

Target amd64-unicode
RequestExecutionLevel user
ManifestDPIAware true
SetCompressor /SOLID lzma
; A file that cannot be written stops the installer (Retry or Cancel; Cancel in silent mode)
; instead of being skipped, so that no install ends with old and new files mixed.
AllowSkipFiles off

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include WordFunc.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\pikodane"
!define WORK_FOLDER "$DOCUMENTS\pikodane"
; The Start menu's two entries, side by side: the program, and its working folder.
!define PROGRAM_SHORTCUT "$SMPROGRAMS\pikodane.lnk"
!define FOLDER_SHORTCUT "$SMPROGRAMS\pikodane のフォルダー.lnk"
; What the program is, in the words of its desktop entry: the shortcut's tooltip.
!define DESCRIPTION "過去の当選番号をもとに、ロトの番号を 6 つ提案します"
; The exit code of a run that stopped, with nothing changed, as pikodane was running.
!define RUNNING_EXIT_CODE 2

Name "pikodane"
OutFile "${OUTFILE}"
; An earlier install's folder, where there is one, is set in .onInit.
InstallDir "$LOCALAPPDATA\Programs\pikodane"
BrandingText "pikodane ${VERSION}"

!define MUI_ICON "${__FILEDIR__}\pikodane.ico"
!define MUI_UNICON "${__FILEDIR__}\pikodane.ico"
; The program's three balls on the yellow of its window (made by wizard-bitmap beside this).
!define MUI_WELCOMEFINISHPAGE_BITMAP "${__FILEDIR__}\wizard.bmp"
!define MUI_ABORTWARNING

!define MUI_WELCOMEPAGE_TEXT "pikodane ${VERSION} をインストールします。$\r$\n$\r$\n管理者の権限は要りません。いまお使いのユーザーだけにインストールします。$\r$\n$\r$\n履歴ファイルとログファイル（seve.txt）は、ドキュメントの「pikodane」フォルダーに置かれます。"
!insertmacro MUI_PAGE_WELCOME
!define MUI_PAGE_HEADER_SUBTEXT "pikodane をインストールするフォルダーを選んでください。"
!define MUI_DIRECTORYPAGE_TEXT_TOP "pikodane を次のフォルダーにインストールします。別のフォルダーにするときは、「参照」を押してフォルダーを選んでください。$\r$\n$\r$\n「インストール」を押すと、インストールを始めます。"
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "インストール先のフォルダー"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
; The tall label: with the run check box below it, it shows six lines under Wine's font at
; 96 and 144 DPI, so the text keeps to six (the title already says that setup is complete).
!define MUI_FINISHPAGE_TEXT_LARGE
!define MUI_FINISHPAGE_TEXT "スタートメニューの「pikodane」から起動できます。$\r$\n履歴ファイル（data\zenhonsuji.csv）は、ドキュメントの「pikodane」フォルダーにあります。番号を保存すると、同じフォルダーにログファイル（seve.txt）ができます。このフォルダーは、スタートメニューの「pikodane のフォルダー」から開けます。"
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "pikodane を起動する"
!define MUI_FINISHPAGE_RUN_FUNCTION StartPikodane
!insertmacro MUI_PAGE_FINISH

!define MUI_PAGE_HEADER_SUBTEXT "pikodane をこのコンピューターから削除します。"
!define MUI_UNCONFIRMPAGE_TEXT_TOP "プログラムとスタートメニューの項目を削除します。$\r$\nドキュメントの「pikodane」フォルダー（履歴ファイルと seve.txt）は残ります。"
!define MUI_UNCONFIRMPAGE_TEXT_LOCATION "フォルダー："
; NSIS shows the uninstaller's folder with a trailing backslash: the page shows it as the
; installer does.
!define MUI_PAGE_CUSTOMFUNCTION_SHOW un.ShowFolderWhole
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "Japanese"

; NSIS's own Japanese texts that the pages and the details list show, in the program's
; words (フォルダー, コンピューター) and with full-width colons.
LangString ^DirSubCaption ${LANG_JAPANESE} "：インストール先のフォルダー"
LangString ^UnDirSubCaption ${LANG_JAPANESE} "：アンインストールするフォルダー"
LangString ^DirBrowseText ${LANG_JAPANESE} "pikodane をインストールするフォルダーを選んでください。"
LangString ^UnDirBrowseText ${LANG_JAPANESE} "pikodane をアンインストールするフォルダーを選んでください。"
; Without its (&I), the folder page's button holds its word whole under any font; Enter
; presses it, as it is the page's default button.
LangString ^InstallBtn ${LANG_JAPANESE} "インストール"
LangString ^UninstallBtn ${LANG_JAPANESE} "削除(&U)"
LangString ^SpaceAvailable ${LANG_JAPANESE} "空き容量："
LangString ^SpaceRequired ${LANG_JAPANESE} "必要な容量："
LangString ^CreateFolder ${LANG_JAPANESE} "フォルダーの作成："
LangString ^OutputFolder ${LANG_JAPANESE} "出力先のフォルダー："
LangString ^RemoveFolder ${LANG_JAPANESE} "フォルダーの削除："
LangString ^CreateShortcut ${LANG_JAPANESE} "ショートカットの作成："
LangString ^CreatedUninstaller ${LANG_JAPANESE} "アンインストーラーの作成："
LangString ^Delete ${LANG_JAPANESE} "ファイルの削除："
LangString ^Extract ${LANG_JAPANESE} "展開："
LangString ^Execute ${LANG_JAPANESE} "実行："
LangString ^CantWrite ${LANG_JAPANESE} "書き込めません："
LangString ^FileError_NoIgnore ${LANG_JAPANESE} "次のファイルに書き込めません：$\r$\n$\t$\"$0$\"$\r$\nこのファイルを使っているプログラム（pikodane など）を終了してから「再試行」を押してください。$\r$\nインストールをやめるときは「キャンセル」を押してください。"
LangString ^ErrorDecompressing ${LANG_JAPANESE} "データを展開できません。$\r$\n$\r$\nインストーラーが壊れている可能性があります。"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_JAPANESE} "ProductName" "pikodane"
VIAddVersionKey /LANG=${LANG_JAPANESE} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_JAPANESE} "FileVersion" "${VERSION}"
; NSIS gives the uninstaller the installer's version resource: one word for both.
VIAddVersionKey /LANG=${LANG_JAPANESE} "FileDescription" "pikodane ${VERSION} のセットアップ"
VIAddVersionKey /LANG=${LANG_JAPANESE} "CompanyName" "pikodane developers"
VIAddVersionKey /LANG=${LANG_JAPANESE} "LegalCopyright" "Copyright (C) 2026 pikodane developers (MIT License)"

; Waits until no pikodane runs from the folder on the stack (Windows does not let a running
; program's file be opened for writing): asks to close it, with Retry and Cancel. Cancel, and
; the silent mode, end the run with RUNNING_EXIT_CODE before anything was changed.
!macro WAIT_FOR_PIKODANE_TO_CLOSE un action
Function ${un}WaitForPikodaneToClose
    Exch $R0
    Push $R1
    ${DoWhile} ${FileExists} "$R0\pikodane.exe"
        ClearErrors
        FileOpen $R1 "$R0\pikodane.exe" a
        ${IfNot} ${Errors}
            FileClose $R1
            ${Break}
        ${EndIf}
        ${If} ${Cmd} `MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "pikodane が起動しているため、$\r$\n${action}できません。$\r$\n$\r$\npikodane を終了してから、$\r$\n「再試行」を押してください。$\r$\n$\r$\nフォルダー：$\r$\n$R0" /SD IDCANCEL IDCANCEL`
            SetErrorLevel ${RUNNING_EXIT_CODE}
            Quit
        ${EndIf}
    ${Loop}
    Pop $R1
    Pop $R0
FunctionEnd
!macroend
!insertmacro WAIT_FOR_PIKODANE_TO_CLOSE "" "インストール"
!insertmacro WAIT_FOR_PIKODANE_TO_CLOSE "un." "アンインストール"

; Waits until every file in the folder on the stack, and in the folders in it, may be written
; (another program, such as a backup or a virus scanner, may hold one open): asks to end that
; program, with Retry and Cancel. Cancel, and the silent mode, end the run with
; RUNNING_EXIT_CODE before anything was changed, so that no install is left half removed.
Var HeldFile
!macro WAIT_FOR_FILES_TO_BE_FREE un action
Function ${un}FindHeldFile
    ClearErrors
    ; The uninstaller that runs in place (_?=, as an upgrade runs it) is held by itself.
    ${If} $R9 == $EXEPATH
        Push ""
        Return
    ${EndIf}
    FileOpen $0 $R9 a
    ${If} ${Errors}
        StrCpy $HeldFile $R9
        StrCpy $0 StopLocate
    ${Else}
        FileClose $0
        StrCpy $0 ""
    ${EndIf}
    ClearErrors
    Push $0
FunctionEnd

Function ${un}WaitForFilesToBeFree
    Exch $R0
    ${Do}
        StrCpy $HeldFile ""
        ${If} ${FileExists} "$R0\*.*"
            ${${un}Locate} "$R0" "/L=F /M=*.*" "${un}FindHeldFile"
        ${EndIf}
        ${If} $HeldFile == ""
            ${Break}
        ${EndIf}
        ${If} ${Cmd} `MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "ほかのプログラムが次のファイルを使っているため、$\r$\n${action}できません。$\r$\n$\r$\n$HeldFile$\r$\n$\r$\nそのプログラムを終了してから、$\r$\n「再試行」を押してください。" /SD IDCANCEL IDCANCEL`
            SetErrorLevel ${RUNNING_EXIT_CODE}
            Quit
        ${EndIf}
    ${Loop}
    Pop $R0
FunctionEnd
!macroend
!insertmacro WAIT_FOR_FILES_TO_BE_FREE "" "インストール"
!insertmacro WAIT_FOR_FILES_TO_BE_FREE "un." "アンインストール"

; A path as the pages show it: without a trailing backslash.
!macro TRIM_TRAILING_BACKSLASH var
    ${DoWhile} "${var}" != ""
        StrCpy $0 "${var}" 1 -1
        ${If} $0 != "\"
            ${Break}
        ${EndIf}
        StrCpy ${var} "${var}" -1
    ${Loop}
!macroend

Function .onInit
    ; An upgrade installs where the earlier version is.
    ReadRegStr $R0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    !insertmacro TRIM_TRAILING_BACKSLASH $R0
    ${If} $R0 != ""
        StrCpy $INSTDIR $R0
    ${EndIf}
    ; Going back to an older version is the user's choice; the silent mode does not make it.
    ReadRegStr $R1 HKCU "${UNINSTALL_KEY}" "DisplayVersion"
    ${If} $R1 != ""
        ${VersionCompare} "$R1" "${VERSION}" $R2
        ${If} $R2 == 1
            ${If} ${Cmd} `MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2 "新しい版の pikodane（$R1）が入っています。$\r$\n$\r$\n古い版（${VERSION}）に戻しますか？" /SD IDNO IDNO`
                SetErrorLevel ${RUNNING_EXIT_CODE}
                Quit
            ${EndIf}
        ${EndIf}
    ${EndIf}
FunctionEnd

Function un.ShowFolderWhole
    StrCpy $R0 $INSTDIR
    !insertmacro TRIM_TRAILING_BACKSLASH $R0
    ; The confirmation page's folder field.
    FindWindow $R1 "#32770" "" $HWNDPARENT
    GetDlgItem $R1 $R1 1000
    SendMessage $R1 ${WM_SETTEXT} 0 "STR:$R0"
FunctionEnd

Section "pikodane"
    ; The earlier install, where it was, and the folder chosen now: neither may be running.
    ReadRegStr $R2 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    !insertmacro TRIM_TRAILING_BACKSLASH $R2
    ${If} $R2 != ""
    ${AndIf} $R2 != $INSTDIR
        Push $R2
        Call WaitForPikodaneToClose
    ${EndIf}
    Push $INSTDIR
    Call WaitForPikodaneToClose
    ; Every file the earlier version and this one would remove or replace, before either does.
    ${If} $R2 != ""
    ${AndIf} $R2 != $INSTDIR
        Push $R2
        Call WaitForFilesToBeFree
    ${EndIf}
    Push $INSTDIR
    Call WaitForFilesToBeFree

    ; An upgrade first removes the earlier version through its own uninstaller, which removes
    ; exactly what that version installed: nothing that this version no longer ships stays.
    ${If} $R2 == ""
        StrCpy $R2 $INSTDIR
    ${EndIf}
    ${If} ${FileExists} "$R2\uninstall.exe"
        DetailPrint "前の版を削除します：$R2"
        ClearErrors
        ExecWait '"$R2\uninstall.exe" /S _?=$R2' $R3
        ${If} ${Errors}
        ${OrIf} $R3 != 0
            MessageBox MB_OK|MB_ICONSTOP "前の版の pikodane を削除できなかったため、$\r$\nインストールをやめました。$\r$\n$\r$\nフォルダー：$\r$\n$R2$\r$\n$\r$\npikodane を終了してから、$\r$\nもう一度インストールしてください。" /SD IDOK
            SetErrorLevel ${RUNNING_EXIT_CODE}
            Quit
        ${EndIf}
        ; Run in place, the uninstaller cannot remove itself.
        Delete "$R2\uninstall.exe"
        RMDir "$R2"
    ${EndIf}

    !include "${LISTS}\install.nsh"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    ; The sample history, only where the user has no history yet.
    ${IfNot} ${FileExists} "${WORK_FOLDER}\data\zenhonsuji.csv"
        SetOutPath "${WORK_FOLDER}\data"
        File "/oname=zenhonsuji.csv" "${DIST}\example\zenhonsuji.csv"
    ${EndIf}

    ; A shortcut starts in the folder that is the output path when it is made.
    CreateDirectory "${WORK_FOLDER}"
    SetOutPath "${WORK_FOLDER}"
    CreateShortCut "${PROGRAM_SHORTCUT}" "$INSTDIR\pikodane.exe" "" "$INSTDIR\pikodane.exe" 0 \
        SW_SHOWNORMAL "" "${DESCRIPTION}"
    CreateShortCut "${FOLDER_SHORTCUT}" "${WORK_FOLDER}" "" "" 0 SW_SHOWNORMAL "" \
        "履歴ファイルと seve.txt のあるフォルダーを開きます"

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "pikodane"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "pikodane developers"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\pikodane.exe"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Function StartPikodane
    SetOutPath "${WORK_FOLDER}"
    Exec '"$INSTDIR\pikodane.exe"'
FunctionEnd

Section "Uninstall"
    Push $INSTDIR
    Call un.WaitForPikodaneToClose
    Push $INSTDIR
    Call un.WaitForFilesToBeFree
    Delete "${PROGRAM_SHORTCUT}"
    Delete "${FOLDER_SHORTCUT}"
    !include "${LISTS}\uninstall.nsh"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
