; The per-user installer of the Windows release, built by scripts/package.sh:
;   makensis -DVERSION=x.y.z -DPROGRAMS=programs.nsh -DIMAGES=folder -DOUTFILE=setup.exe installer.nsi
; PROGRAMS defines the macros that install and remove the shipped files and
; Start-menu entries (written by package.sh from packaging/programs.txt);
; IMAGES is the folder of the installer's pictures that the build draws
; (make_installer_images.py): the savers' icon and the welcome picture.
; Silent: /S; /SCREENSAVER=0 leaves the screen saver setting alone.
; Shown: a welcome page, the components (the screen saver option), the folder,
; the progress and a finish page that, when the slideshow became the screen
; saver, offers to choose its picture folders at once (vistello.scr /c).

Target amd64-unicode
RequestExecutionLevel user
SetCompressor /SOLID lzma

!define PRODUCT "Savers"
; The product's name is its publisher's too: one plain name everywhere.
!define PUBLISHER "Savers"
!define COPYRIGHT "Copyright (C) 2026 the savers authors"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define DESKTOP_KEY "Control Panel\Desktop"
!define MENU_FOLDER "$SMPROGRAMS\${PRODUCT}"

; The savers' own pictures instead of the packager's stock ones: the icon of
; the installer, of the uninstaller and so of the uninstall entry, and the
; picture of the welcome and finish pages.
!define MUI_ICON "${IMAGES}\savers.ico"
!define MUI_UNICON "${IMAGES}\savers.ico"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${IMAGES}\welcome.bmp"
!define MUI_UNWELCOMEFINISHPAGE_BITMAP "${IMAGES}\welcome.bmp"

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "Sections.nsh"
!include "${PROGRAMS}"

Name "${PRODUCT} ${VERSION}"
; The line at the bottom of every page names the product, not the packager.
BrandingText "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "FileDescription" "${PRODUCT} ${VERSION} setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "LegalCopyright" "${COPYRIGHT}"

!define MUI_WELCOMEPAGE_TITLE "Welcome to ${PRODUCT} ${VERSION}"
!define MUI_WELCOMEPAGE_TEXT "This installs, for you alone and without administrator rights:$\r$\n$\r$\n\
Vistello, a screen saver that shows the pictures of the folders you choose as a slideshow.$\r$\n$\r$\n\
PuzzleMaker, which makes a jigsaw puzzle screen saver from one of your pictures and a message of your own \
(and puzzle-pack.exe, which does the same from the Command Prompt).$\r$\n$\r$\n\
Click Next to continue."
!insertmacro MUI_PAGE_WELCOME
!define MUI_COMPONENTSPAGE_NODESC
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TITLE "${PRODUCT} ${VERSION} is installed"
!define MUI_FINISHPAGE_TEXT "PuzzleMaker and the slideshow's settings are in the Start menu, in the folder ${PRODUCT}.$\r$\n$\r$\nClick Finish to close this window."
; Runs the slideshow's options dialog from the install folder when ticked;
; FinishPageShow offers it only when the slideshow became the screen saver.
!define MUI_FINISHPAGE_TEXT_LARGE
!define MUI_FINISHPAGE_RUN "$INSTDIR\vistello.scr"
!define MUI_FINISHPAGE_RUN_PARAMETERS "/c"
!define MUI_FINISHPAGE_RUN_TEXT "Choose the slideshow's picture folders now"
!define MUI_PAGE_CUSTOMFUNCTION_SHOW FinishPageShow
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Section "Screen savers and puzzle maker" SecPrograms
  SectionIn RO
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  !insertmacro SaversInstallFiles
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateDirectory "${MENU_FOLDER}"
  !insertmacro SaversCreateShortcuts

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT} ${VERSION}: slideshow and puzzle screen savers"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\uninstall.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Use the slideshow as my screen saver" SecScreenSaver
  ; Remember the setting we replace, once: installing again over our own
  ; installation must not record our own path as the one to give back.
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "ScreenSaverChanged"
  ${If} $0 != "1"
    ClearErrors
    ReadRegStr $1 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
    ${IfNot} ${Errors}
      WriteRegStr HKCU "${UNINSTALL_KEY}" "PreviousScreenSaver" $1
    ${EndIf}
    ClearErrors
    ReadRegStr $1 HKCU "${DESKTOP_KEY}" "ScreenSaveActive"
    ${IfNot} ${Errors}
      WriteRegStr HKCU "${UNINSTALL_KEY}" "PreviousScreenSaveActive" $1
    ${EndIf}
    WriteRegStr HKCU "${UNINSTALL_KEY}" "ScreenSaverChanged" "1"
  ${EndIf}
  ; The short form, as the display settings write it: the system starts the
  ; saver from this value unquoted, so it must not contain spaces.
  GetFullPathName /SHORT $2 "$INSTDIR\vistello.scr"
  ${If} $2 == ""
    StrCpy $2 "$INSTDIR\vistello.scr"
  ${EndIf}
  WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" $2
  WriteRegStr HKCU "${DESKTOP_KEY}" "ScreenSaveActive" "1"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "ScreenSaverPath" $2
SectionEnd

Function FinishPageShow
  ${If} ${SectionIsSelected} ${SecScreenSaver}
    SendMessage $mui.FinishPage.Text ${WM_SETTEXT} 0 "STR:The slideshow is now your screen saver. Leave the box below ticked to choose the folders of pictures it shows now.$\r$\n$\r$\nPuzzleMaker and the slideshow's settings are in the Start menu, in the folder ${PRODUCT}."
  ${Else}
    SendMessage $mui.FinishPage.Run ${BM_SETCHECK} ${BST_UNCHECKED} 0
    ShowWindow $mui.FinishPage.Run ${SW_HIDE}
  ${EndIf}
FunctionEnd

Function .onInit
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/SCREENSAVER=" $R1
  ${IfNot} ${Errors}
  ${AndIf} $R1 == "0"
    !insertmacro UnselectSection ${SecScreenSaver}
  ${EndIf}
FunctionEnd

Section "Uninstall"
  SetShellVarContext current
  !insertmacro SaversRemoveShortcuts
  RMDir "${MENU_FOLDER}"
  !insertmacro SaversRemoveFiles
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  ; The per-user programs folder too, when nothing else is in it: a new
  ; profile has none until the first per-user installation makes it.
  RMDir "$LOCALAPPDATA\Programs"

  ; Give back the screen saver we replaced, unless another has been chosen since.
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "ScreenSaverChanged"
  ReadRegStr $1 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
  ReadRegStr $2 HKCU "${UNINSTALL_KEY}" "ScreenSaverPath"
  ${If} $0 == "1"
  ${AndIf} $1 == $2
    ClearErrors
    ReadRegStr $3 HKCU "${UNINSTALL_KEY}" "PreviousScreenSaver"
    ${If} ${Errors}
      DeleteRegValue HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
    ${Else}
      WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" $3
    ${EndIf}
    ClearErrors
    ReadRegStr $3 HKCU "${UNINSTALL_KEY}" "PreviousScreenSaveActive"
    ${If} ${Errors}
      DeleteRegValue HKCU "${DESKTOP_KEY}" "ScreenSaveActive"
    ${Else}
      WriteRegStr HKCU "${DESKTOP_KEY}" "ScreenSaveActive" $3
    ${EndIf}
  ${EndIf}
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
