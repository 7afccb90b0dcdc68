; The Windows installer of Quillon, made with makensis by scripts/windows.sh:
;   makensis -DVERSION=x.y.z -DSTAGE=<folder of the portable release>
;            -DOUTFILE=<setup.exe> -DICON=<quillon.ico> quillon.nsi
; It installs for the current user or for every user of the machine (the
; user chooses; /CurrentUser or /AllUsers on the command line, /S silent),
; with a Start-menu entry, Explorer's uninstall entry and an uninstaller.

; A 64-bit installer for 64-bit programs: it runs where they run.
Target amd64-unicode
SetCompressor /SOLID lzma

!define APP_NAME "Quillon"
!define APP_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillon"

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR "${APP_NAME}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${APP_KEY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "InstallMode"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${APP_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
!include MultiUser.nsh
!include MUI2.nsh

Name "${APP_NAME} ${VERSION}"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "${APP_NAME}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "${APP_NAME} installer"
VIAddVersionKey /LANG=0 "CompanyName" "Quillon developers"
VIAddVersionKey /LANG=0 "LegalCopyright" "Copyright (c) 2026 Quillon developers, MIT licence"

!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\quillon.exe"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The installer speaks the system's language; Chinese first, as the tool's
; own texts are Chinese.
!insertmacro MUI_LANGUAGE "SimpChinese"
!insertmacro MUI_LANGUAGE "English"

; The Start-menu name, as the Linux menu entry has it.
LangString ShortcutName ${LANG_SIMPCHINESE} "指标提取"
LangString ShortcutName ${LANG_ENGLISH} "Quillon"

Function .onInit
    SetRegView 64
    !insertmacro MULTIUSER_INIT
FunctionEnd

Function un.onInit
    SetRegView 64
    !insertmacro MULTIUSER_UNINIT
FunctionEnd

Section "Quillon"
    SetOutPath "$INSTDIR"
    File /r "${STAGE}\*.*"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    CreateShortcut "$SMPROGRAMS\$(ShortcutName).lnk" "$INSTDIR\quillon.exe" "" "$INSTDIR\quillon.exe" 0

    WriteRegStr SHCTX "${APP_KEY}" "DisplayName" "${APP_NAME}"
    WriteRegStr SHCTX "${APP_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr SHCTX "${APP_KEY}" "DisplayIcon" "$INSTDIR\quillon.exe,0"
    WriteRegStr SHCTX "${APP_KEY}" "Publisher" "Quillon developers"
    WriteRegStr SHCTX "${APP_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr SHCTX "${APP_KEY}" "InstallMode" "$MultiUser.InstallMode"
    WriteRegStr SHCTX "${APP_KEY}" "ShortcutName" "$(ShortcutName)"
    WriteRegStr SHCTX "${APP_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
    WriteRegStr SHCTX "${APP_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode /S'
    WriteRegDWORD SHCTX "${APP_KEY}" "NoModify" 1
    WriteRegDWORD SHCTX "${APP_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    ReadRegStr $0 SHCTX "${APP_KEY}" "ShortcutName"
    ${If} $0 != ""
        Delete "$SMPROGRAMS\$0.lnk"
    ${EndIf}
    Delete "$SMPROGRAMS\$(ShortcutName).lnk"
    ; Only what the installer put there: the release's files and folders.
    !include "${STAGE}\..\uninstall-files.nsh"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    ; The program's lock folder in the user's temporary folder: a lock that a
    ; crash left (a running instance keeps its own open), then the folder if
    ; nothing else is in it.
    Delete "$TEMP\Quillon\Quillon-ABCD-*.lock"
    RMDir "$TEMP\Quillon"
    DeleteRegKey SHCTX "${APP_KEY}"
SectionEnd
