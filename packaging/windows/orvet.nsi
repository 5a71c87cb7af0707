; The Windows installer of Orvet: per user, without administrator rights,
; into %LOCALAPPDATA%\Programs\Orvet, with a Start-menu entry and an
; uninstaller registered for the user. Built by packaging/windows/make-setup.sh:
;   makensis -DVERSION=1.0.0 -DAPPDIR=<deployed folder> -DOUTFILE=<setup.exe>
;            -DICON=<orvet.ico> [-DWIZARD_BITMAP=<164x314 bmp>]
;            [-DSIGN=<command signing %1>] orvet.nsi
;
; /S installs without a wizard. Run under the name that the self-update gives
; the installer it downloads (update_installer.exe), it does the same: the
; running program waits for it and ends afterwards.

Unicode true
Target amd64-unicode
RequestExecutionLevel user
ManifestDPIAware true
SetCompressor /SOLID lzma

!ifndef VERSION | APPDIR | OUTFILE | ICON
  !error "VERSION, APPDIR, OUTFILE and ICON must be given with -D"
!endif
!ifndef PUBLISHER
  !define PUBLISHER "Équipe Orvet"
!endif
!ifdef SIGN
  !uninstfinalize '${SIGN} "%1"'
!endif

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Orvet"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define RUNONCE_KEY "Software\Microsoft\Windows\CurrentVersion\RunOnce"
; Files of an earlier installation that were in use while this one ran.
!define OLD_SUFFIX ".orvet-old"

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh

Var MovedAside

Name "Orvet"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Orvet"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "Orvet ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1036 "ProductName" "Orvet"
VIAddVersionKey /LANG=1036 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1036 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1036 "FileDescription" "Installation d’Orvet ${VERSION}"
VIAddVersionKey /LANG=1036 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1036 "LegalCopyright" "${PUBLISHER}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!ifdef WIZARD_BITMAP
  !define MUI_WELCOMEFINISHPAGE_BITMAP "${WIZARD_BITMAP}"
  !define MUI_UNWELCOMEFINISHPAGE_BITMAP "${WIZARD_BITMAP}"
!endif
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\orvet.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Lancer Orvet"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "French"

Function .onInit
  ${If} $EXEFILE == "update_installer.exe"
    SetSilent silent
  ${EndIf}
FunctionEnd

; Windows lets nobody write a program or a library that a process has
; loaded, but lets it be renamed: the files of the earlier installation
; (the running Orvet that waits for this installer holds them) are renamed
; aside before the new ones are written, and those left by an earlier update
; are removed. Argument on the stack: the folder.
Function MoveAside
  Exch $0
  Push $1
  Push $2
  Push $3
  ClearErrors
  FindFirst $1 $2 "$0\*"
  ${DoWhile} $2 != ""
    ${If} $2 != "."
    ${AndIf} $2 != ".."
      ${If} ${FileExists} "$0\$2\*.*"
        Push "$0\$2"
        Call MoveAside
      ${Else}
        StrCpy $3 $2 "" -10
        ${If} $3 == "${OLD_SUFFIX}"
          Delete "$0\$2"
        ${Else}
          Delete "$0\$2${OLD_SUFFIX}"
          ClearErrors
          Rename "$0\$2" "$0\$2${OLD_SUFFIX}"
          ${IfNot} ${Errors}
            StrCpy $MovedAside 1
          ${EndIf}
        ${EndIf}
      ${EndIf}
    ${EndIf}
    ClearErrors
    FindNext $1 $2
    ${If} ${Errors}
      StrCpy $2 ""
    ${EndIf}
  ${Loop}
  FindClose $1
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; Removes what MoveAside left, where nothing holds it any more (for the
; installer and for the uninstaller, which NSIS keeps apart).
!macro REMOVE_MOVED_ASIDE PREFIX
Function ${PREFIX}RemoveMovedAside
  Exch $0
  Push $1
  Push $2
  Push $3
  ClearErrors
  FindFirst $1 $2 "$0\*"
  ${DoWhile} $2 != ""
    ${If} $2 != "."
    ${AndIf} $2 != ".."
      ${If} ${FileExists} "$0\$2\*.*"
        Push "$0\$2"
        Call ${PREFIX}RemoveMovedAside
      ${Else}
        StrCpy $3 $2 "" -10
        ${If} $3 == "${OLD_SUFFIX}"
          Delete "$0\$2"
        ${EndIf}
      ${EndIf}
    ${EndIf}
    ClearErrors
    FindNext $1 $2
    ${If} ${Errors}
      StrCpy $2 ""
    ${EndIf}
  ${Loop}
  FindClose $1
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd
!macroend
!insertmacro REMOVE_MOVED_ASIDE ""
!insertmacro REMOVE_MOVED_ASIDE "un."

Section "Orvet"
  SetShellVarContext current
  ${If} ${FileExists} "$INSTDIR\*.*"
    Push $INSTDIR
    Call MoveAside
  ${EndIf}

  SetOutPath "$INSTDIR"
  SetOverwrite on
  File /r "${APPDIR}/*"
  File "/oname=orvet.ico" "${ICON}"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; What an earlier installation left that nothing holds any more; what the
  ; running Orvet still holds goes at the next session opening.
  Push $INSTDIR
  Call RemoveMovedAside
  ${If} $MovedAside == 1
    WriteRegStr HKCU "${RUNONCE_KEY}" "OrvetCleanup" '"$INSTDIR\uninstall.exe" /CLEANUP _?=$INSTDIR'
  ${EndIf}

  SetOutPath "$INSTDIR"
  CreateShortcut "$SMPROGRAMS\Orvet.lnk" "$INSTDIR\orvet.exe" "" "$INSTDIR\orvet.ico" 0 \
    SW_SHOWNORMAL "" "Assistant de recherche documentaire"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Orvet"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\orvet.ico"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; The user's settings stay: %LOCALAPPDATA%\orvet (.env) and
; HKCU\Software\orvet (preferences). The start with the session, which
; names the removed program, goes with it.
; uninstall.exe /CLEANUP only removes the files that an update renamed aside.
Function un.onInit
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/CLEANUP" $1
  ${IfNot} ${Errors}
    Push $INSTDIR
    Call un.RemoveMovedAside
    Quit
  ${EndIf}
FunctionEnd

Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\Orvet.lnk"
  ReadRegStr $0 HKCU "${RUN_KEY}" "Orvet"
  StrLen $1 "$INSTDIR"
  StrCpy $2 $0 $1 1
  StrCpy $3 $0 $1
  ${If} $2 == "$INSTDIR"
  ${OrIf} $3 == "$INSTDIR"
    DeleteRegValue HKCU "${RUN_KEY}" "Orvet"
  ${EndIf}
  DeleteRegValue HKCU "${RUNONCE_KEY}" "OrvetCleanup"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  RMDir /r "$INSTDIR"
SectionEnd
