; SPDX-FileCopyrightText: 2026 pikodane developers
; SPDX-License-Identifier: MIT
; The installer of pikodane for Windows, for the current user, without administrator rights.
; scripts/windows makes it from the portable folder:
;   makensis -DVERSION=1.0.0 -DDIST=<folder> -DLISTS=<folder> -DOUTFILE=<setup.exe> pikodane.nsi
; LISTS holds install.nsh and uninstall.nsh: the folder's files, one by one, so that the
; uninstaller removes exactly what the installer put there.
; The working folder of the shortcut is pikodane under the user's documents folder: it
; holds data\zenhonsuji.csv and seve.txt, which are the user's and stay when pikodane goes.

Target amd64-unicode
RequestExecutionLevel user
ManifestDPIAware true
SetCompressor /SOLID lzma

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\pikodane"
!define WORK_FOLDER "$DOCUMENTS\pikodane"

Name "pikodane"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\pikodane"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "pikodane ${VERSION}"

!define MUI_ICON "${__FILEDIR__}\pikodane.ico"
!define MUI_ABORTWARNING

!define MUI_WELCOMEPAGE_TEXT "pikodane ${VERSION} をインストールします。$\r$\n$\r$\n管理者の権限は要りません。このユーザーだけが使えるようにインストールします。$\r$\n$\r$\n履歴ファイルとログファイル（seve.txt）は、ドキュメントの「pikodane」フォルダーに置きます。"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TEXT "pikodane をインストールしました。スタートメニューの「pikodane」から起動できます。$\r$\n$\r$\n作業フォルダー：${WORK_FOLDER}$\r$\n（履歴ファイル data\zenhonsuji.csv と、保存したときのログファイル seve.txt があるフォルダーです）"
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "pikodane を起動する"
!define MUI_FINISHPAGE_RUN_FUNCTION StartPikodane
!insertmacro MUI_PAGE_FINISH

!define MUI_UNCONFIRMPAGE_TEXT_TOP "pikodane をこのコンピューターから削除します。$\r$\nドキュメントの「pikodane」フォルダー（履歴ファイルと seve.txt）は削除しません。"
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "Japanese"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_JAPANESE} "ProductName" "pikodane"
VIAddVersionKey /LANG=${LANG_JAPANESE} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_JAPANESE} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_JAPANESE} "FileDescription" "pikodane ${VERSION} のインストーラー"
VIAddVersionKey /LANG=${LANG_JAPANESE} "CompanyName" "pikodane developers"
VIAddVersionKey /LANG=${LANG_JAPANESE} "LegalCopyright" "Copyright (C) 2026 pikodane developers (MIT License)"

Section "pikodane"
    !include "${LISTS}\install.nsh"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    ; The sample history, only where the user has no history yet.
    ${IfNot} ${FileExists} "${WORK_FOLDER}\data\zenhonsuji.csv"
        SetOutPath "${WORK_FOLDER}\data"
        File "${DIST}\data\zenhonsuji.csv"
    ${EndIf}

    ; A shortcut starts in the folder that is the output path when it is made.
    SetOutPath "${WORK_FOLDER}"
    CreateShortCut "$SMPROGRAMS\pikodane.lnk" "$INSTDIR\pikodane.exe" "" "$INSTDIR\pikodane.exe" 0 \
        SW_SHOWNORMAL "" "過去の当選番号からロト（6/43）の番号を提案します"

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
    Delete "$SMPROGRAMS\pikodane.lnk"
    !include "${LISTS}\uninstall.nsh"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
