; The Windows installer, one per architecture. packaging/windows/build-installer.sh builds it with
;   makensis -DVERSION=1.2.0 -DARCH=win64|win32 -DSOURCE=DIR -DOUTFILE=FILE -DLICENSE=FILE -DICON=FILE
;            -DSIDE_PICTURE=FILE
;            [-DHAVE_VST3 [-DHAVE_VST3_MODULEINFO]] [-DHAVE_CLAP]
; where DIR holds that architecture's files as dist/ lays them out.
;
; Command line (besides NSIS's own /S and /D=):
;   /VST2DIR=FOLDER        the VST2 folder
;   /FORMATS=vst2,vst3,clap the formats to install; the others are removed (default: those installed
;                          now, or all on a first install)
;   /ALLOWDOWNGRADE        lets a silent install replace a newer version
; Exit codes: 0 done, 1 cancelled, 2 bad command line, 3 the plug-in is in use (nothing changed),
; 4 a newer version is installed (nothing changed). The uninstaller exits with 3010 when some files
; were in use and are removed at the next restart.
;
; Every file is installed with a full "/oname=" path and removed by a "Delete" of the same path, so that
; tests/packaging/check-nsis.sh can compare the two lists. The uninstaller removes only what the
; registry says this installer placed, and never touches the user's presets, banks or stored values
; (files the user chose, and HKCU\SOFTWARE\Quorvel-audio).
Unicode true
RequestExecutionLevel admin
ManifestDPIAware true
; A large dictionary: the binaries share most of their bytes (the editor's pictures).
SetCompressor /SOLID lzma
SetCompressorDictSize 64
; A file that cannot be written stops the install (Retry/Cancel), never a silent mixed install.
AllowSkipFiles off

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "WordFunc.nsh"
!include "Sections.nsh"

!define PRODUCT "Quorvel Graywick"
!define PUBLISHER "quorvel-audio.eu"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\QuorvelGraywick"
!define MANUAL "$INSTDIR\Manual\index.html"

!define EXIT_BAD_COMMAND_LINE 2
!define EXIT_IN_USE 3
!define EXIT_NEWER_INSTALLED 4
!define EXIT_REBOOT_NEEDED 3010

; The 32-bit installer uses the 32-bit folders on 64-bit Windows ("Program Files (x86)") and the
; 32-bit registry view, so both can be installed side by side.
!if "${ARCH}" == "win64"
  ; A 64-bit program for the 64-bit plug-in: it runs wherever the plug-in's hosts run, also where
  ; Windows or Wine runs no 32-bit code.
  Target amd64-unicode
  !define BITS "64-bit"
  !define PROGRAM_FILES "$PROGRAMFILES64"
  !define COMMON_FILES "$COMMONFILES64"
  !define VST3_ARCH_FOLDER "x86_64-win"
!else if "${ARCH}" == "win32"
  !define BITS "32-bit"
  !define PROGRAM_FILES "$PROGRAMFILES32"
  !define COMMON_FILES "$COMMONFILES32"
  !define VST3_ARCH_FOLDER "x86-win"
!else
  !error "ARCH must be win64 or win32"
!endif

!define VST3_BUNDLE "${COMMON_FILES}\VST3\QuorvelGraywick.vst3"
!define VST3_MODULE "${VST3_BUNDLE}\Contents\${VST3_ARCH_FOLDER}\QuorvelGraywick.vst3"
!define CLAP_FILE "${COMMON_FILES}\CLAP\QuorvelGraywick.clap"

; The formats this installer carries, for /FORMATS=.
!define FORMAT_LIST "vst2"
!ifdef HAVE_VST3
  !define /redef FORMAT_LIST "${FORMAT_LIST},vst3"
!endif
!ifdef HAVE_CLAP
  !define /redef FORMAT_LIST "${FORMAT_LIST},clap"
!endif

Name "${PRODUCT} ${VERSION} (${BITS})"
OutFile "${OUTFILE}"
InstallDir "${PROGRAM_FILES}\Quorvel Graywick"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} ${VERSION} (${BITS}) Setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright ${PUBLISHER}"

Var Vst2Folder
Var OldVst2Folder
Var OldVersion
; Folders this installer made, deepest and newest first, each followed by "|": the uninstaller
; removes them again when they are empty.
Var MadeFolders

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${SIDE_PICTURE}"
!define MUI_ABORTWARNING

!define MUI_WELCOMEPAGE_TITLE "${PRODUCT} ${VERSION}"
!define MUI_WELCOMEPAGE_TEXT "Setup installs the opto-style compressor ${PRODUCT} ${VERSION} for ${BITS} hosts, as VST2, VST3 and CLAP plug-ins.$\r$\n$\r$\nClose your hosts (audio programs that may have the plug-in loaded) before you continue.$\r$\n$\r$\nYour presets, banks and settings are kept.$\r$\n$\r$\n$_CLICK"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_COMPONENTSPAGE_TEXT_TOP "Tick the plug-in formats your hosts load. A format you untick is removed if it was installed."
!insertmacro MUI_PAGE_COMPONENTS
!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipVst2FolderPage
!define MUI_DIRECTORYPAGE_VARIABLE $Vst2Folder
!define MUI_PAGE_HEADER_TEXT "VST2 plug-in folder"
!define MUI_PAGE_HEADER_SUBTEXT "Where your host looks for VST2 plug-ins."
!define MUI_DIRECTORYPAGE_TEXT_TOP "Setup installs the VST2 plug-in QuorvelGraywick.dll into this folder. Pick the folder your host scans for VST2 plug-ins."
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "VST2 plug-in folder"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TEXT "${PRODUCT} ${VERSION} is installed. Rescan plug-ins in your host to find it."
!define MUI_FINISHPAGE_SHOWREADME "${MANUAL}"
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Open the manual"
!define MUI_PAGE_CUSTOMFUNCTION_SHOW OfferManualIfInstalled
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; Functions that both the installer and the uninstaller use ("un." for the uninstaller's copy).
!macro SharedFunctions PREFIX
; Says $R9 where a script can read it in silent mode (the console or the output it was started
; with), and in the details list.
Function ${PREFIX}Say
  DetailPrint "$R9"
  ${IfNot} ${Silent}
    Return
  ${EndIf}
  System::Call 'kernel32::GetStdHandle(i -11) p .R8'
  ${If} $R8 == 0
  ${OrIf} $R8 == -1
    System::Call 'kernel32::AttachConsole(i -1)'
    System::Call 'kernel32::GetStdHandle(i -11) p .R8'
  ${EndIf}
  StrCpy $R7 "${PRODUCT} Setup: $R9$\r$\n"
  StrLen $R6 $R7
  System::Call 'kernel32::WriteFile(p R8, m R7, i R6, *i .R5, p 0)'
FunctionEnd

; Takes the first item off the list $R0 into $R1; the items end with the character $R5.
Function ${PREFIX}PopListItem
  StrCpy $R2 0
  ${Do}
    StrCpy $R3 $R0 1 $R2
    ${If} $R3 == $R5
    ${OrIf} $R3 == ""
      ${ExitDo}
    ${EndIf}
    IntOp $R2 $R2 + 1
  ${Loop}
  StrCpy $R1 $R0 $R2
  IntOp $R2 $R2 + 1
  StrCpy $R0 $R0 "" $R2
FunctionEnd

; Removes the empty folders of $MadeFolders (newest first, so a folder goes after those made in it)
; and keeps the others in the list.
Function ${PREFIX}RemoveEmptyMadeFolders
  StrCpy $R0 $MadeFolders
  StrCpy $MadeFolders ""
  StrCpy $R5 "|"
  ${DoWhile} $R0 != ""
    Call ${PREFIX}PopListItem
    ${If} $R1 != ""
      ; Without /r: a folder that holds anything stays. Where files wait for a restart, so does it.
      ${If} ${RebootFlag}
        RMDir /REBOOTOK "$R1"
      ${Else}
        RMDir "$R1"
      ${EndIf}
      ${If} ${FileExists} "$R1\*.*"
        StrCpy $MadeFolders "$MadeFolders$R1|"
      ${EndIf}
    ${EndIf}
  ${Loop}
FunctionEnd

; The folders that an older installer recorded one value each for.
Function ${PREFIX}ReadMadeFolders
  ReadRegStr $MadeFolders HKLM "${UNINSTALL_KEY}" "MadeFolders"
  ReadRegDWORD $R0 HKLM "${UNINSTALL_KEY}" "MadeVst2Folder"
  ReadRegStr $R1 HKLM "${UNINSTALL_KEY}" "Vst2Folder"
  ${If} $R0 == 1
  ${AndIf} $R1 != ""
    StrCpy $MadeFolders "$MadeFolders$R1|"
  ${EndIf}
  ReadRegDWORD $R0 HKLM "${UNINSTALL_KEY}" "MadeVst3Folder"
  ${IfThen} $R0 == 1 ${|} StrCpy $MadeFolders "$MadeFolders${COMMON_FILES}\VST3|" ${|}
  ReadRegDWORD $R0 HKLM "${UNINSTALL_KEY}" "MadeClapFolder"
  ${IfThen} $R0 == 1 ${|} StrCpy $MadeFolders "$MadeFolders${COMMON_FILES}\CLAP|" ${|}
  ReadRegDWORD $R0 HKLM "${UNINSTALL_KEY}" "MadeInstallFolder"
  ReadRegStr $R1 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $R0 == 1
  ${AndIf} $R1 != ""
    StrCpy $MadeFolders "$MadeFolders$R1|"
  ${EndIf}
FunctionEnd
!macroend
!insertmacro SharedFunctions ""
!insertmacro SharedFunctions "un."

; Before a folder is made: records it and each of its parents that does not exist yet.
Function RecordNewFolders ; $R0: the folder
  StrCpy $R1 $R0
  StrCpy $R4 ""
  ${Do}
    ${If} $R1 == ""
    ${OrIf} ${FileExists} "$R1\*.*"
      ${ExitDo}
    ${EndIf}
    StrCpy $R4 "$R4$R1|"
    ${GetParent} $R1 $R2
    ${IfThen} $R2 == $R1 ${|} ${ExitDo} ${|}
    StrCpy $R1 $R2
  ${Loop}
  StrCpy $MadeFolders "$R4$MadeFolders"
FunctionEnd

!macro MakeFolder FOLDER
  StrCpy $R0 "${FOLDER}"
  Call RecordNewFolders
  SetOutPath "${FOLDER}"
!macroend

; $R1 = 1 when FILE exists and cannot be opened for writing: a program (a host that loaded the
; plug-in) holds it. Opening it leaves it unchanged.
!macro CheckNotInUse FILE
  ${If} ${FileExists} "${FILE}"
    ClearErrors
    FileOpen $R2 "${FILE}" a
    ${If} ${Errors}
      StrCpy $R3 "$R3$\r$\n    ${FILE}"
    ${Else}
      FileClose $R2
    ${EndIf}
  ${EndIf}
!macroend

; Everything is checked before anything changes: a host that holds one of our files, no format ticked.
Section "-Check"
  Call CheckBeforeChanges
SectionEnd

Function RemoveVst3
  Delete "${VST3_MODULE}"
  Delete "${VST3_BUNDLE}\Contents\Resources\moduleinfo.json"
  RMDir "${VST3_BUNDLE}\Contents\${VST3_ARCH_FOLDER}"
  RMDir "${VST3_BUNDLE}\Contents\Resources"
  RMDir "${VST3_BUNDLE}\Contents"
  RMDir "${VST3_BUNDLE}"
FunctionEnd

Section "VST2 plug-in" SecVst2
  !insertmacro MakeFolder "$Vst2Folder"
  File "/oname=$Vst2Folder\QuorvelGraywick.dll" "${SOURCE}\QuorvelGraywick.dll"
SectionEnd

!ifdef HAVE_VST3
Section "VST3 plug-in" SecVst3
  !insertmacro MakeFolder "${VST3_BUNDLE}\Contents\${VST3_ARCH_FOLDER}"
  File "/oname=${VST3_MODULE}" "${SOURCE}\QuorvelGraywick.vst3\Contents\${VST3_ARCH_FOLDER}\QuorvelGraywick.vst3"
  !ifdef HAVE_VST3_MODULEINFO
    !insertmacro MakeFolder "${VST3_BUNDLE}\Contents\Resources"
    File "/oname=${VST3_BUNDLE}\Contents\Resources\moduleinfo.json" "${SOURCE}\QuorvelGraywick.vst3\Contents\Resources\moduleinfo.json"
  !endif
SectionEnd
!endif

!ifdef HAVE_CLAP
Section "CLAP plug-in" SecClap
  !insertmacro MakeFolder "${COMMON_FILES}\CLAP"
  File "/oname=${CLAP_FILE}" "${SOURCE}\QuorvelGraywick.clap"
SectionEnd
!endif

; The user's manual, with whichever formats are ticked; the finish page offers it.
!ifdef MANUAL_SOURCE
Section "-Manual"
  !insertmacro MakeFolder "$INSTDIR"
  RMDir /r "$INSTDIR\Manual"
  SetOutPath "$INSTDIR\Manual"
  File /r "${MANUAL_SOURCE}\*.*"
SectionEnd
!endif

; Last: the uninstaller and the registry entry, once every file is in place, so that the entry never
; names a version whose files did not all land.
Section "-Register"
  !insertmacro MakeFolder "$INSTDIR"
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  ; Out of the folders, so that the empty ones can go.
  SetOutPath "$TEMP"
  Call RemoveEmptyMadeFolders

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT} (${BITS})"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Uninstall.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegStr HKLM "${UNINSTALL_KEY}" "MadeFolders" "$MadeFolders"
  ; The older installers' one value per folder now live in MadeFolders.
  DeleteRegValue HKLM "${UNINSTALL_KEY}" "MadeVst2Folder"
  DeleteRegValue HKLM "${UNINSTALL_KEY}" "MadeVst3Folder"
  DeleteRegValue HKLM "${UNINSTALL_KEY}" "MadeClapFolder"
  DeleteRegValue HKLM "${UNINSTALL_KEY}" "MadeInstallFolder"

  StrCpy $R0 0
  ${If} ${SectionIsSelected} ${SecVst2}
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Vst2Folder" "$Vst2Folder"
    SectionGetSize ${SecVst2} $R1
    IntOp $R0 $R0 + $R1
  ${Else}
    DeleteRegValue HKLM "${UNINSTALL_KEY}" "Vst2Folder"
  ${EndIf}
  !ifdef HAVE_VST3
    ${If} ${SectionIsSelected} ${SecVst3}
      WriteRegDWORD HKLM "${UNINSTALL_KEY}" "Vst3" 1
      SectionGetSize ${SecVst3} $R1
      IntOp $R0 $R0 + $R1
    ${Else}
      DeleteRegValue HKLM "${UNINSTALL_KEY}" "Vst3"
    ${EndIf}
  !else
    DeleteRegValue HKLM "${UNINSTALL_KEY}" "Vst3"
  !endif
  !ifdef HAVE_CLAP
    ${If} ${SectionIsSelected} ${SecClap}
      WriteRegDWORD HKLM "${UNINSTALL_KEY}" "Clap" 1
      SectionGetSize ${SecClap} $R1
      IntOp $R0 $R0 + $R1
    ${Else}
      DeleteRegValue HKLM "${UNINSTALL_KEY}" "Clap"
    ${EndIf}
  !else
    DeleteRegValue HKLM "${UNINSTALL_KEY}" "Clap"
  !endif
  ; In KiB, with the uninstaller.
  IntOp $R0 $R0 + 200
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $R0
SectionEnd

; After the sections: they need the sections' indexes.
Function .onInit
  !if "${ARCH}" == "win64"
    SetRegView 64
  !endif
  ReadRegStr $OldVersion HKLM "${UNINSTALL_KEY}" "DisplayVersion"
  ReadRegStr $OldVst2Folder HKLM "${UNINSTALL_KEY}" "Vst2Folder"
  Call ReadMadeFolders
  ${GetParameters} $R0

  ; A newer version is replaced only when the user says so.
  ${If} $OldVersion != ""
    ${VersionCompare} "$OldVersion" "${VERSION}" $R1
    ClearErrors
    ${GetOptions} $R0 "/ALLOWDOWNGRADE" $R2
    ${If} $R1 == 1
    ${AndIf} ${Errors}
      ${If} ${Silent}
        StrCpy $R9 "${PRODUCT} $OldVersion is installed, newer than ${VERSION}: nothing changed (/ALLOWDOWNGRADE replaces it)."
        Call Say
        SetErrorLevel ${EXIT_NEWER_INSTALLED}
        Quit
      ${EndIf}
      MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2 "${PRODUCT} $OldVersion is installed, newer than this installer's ${VERSION}.$\r$\n$\r$\nReplace it with the older version ${VERSION}?" IDYES downgrade
      SetErrorLevel ${EXIT_NEWER_INSTALLED}
      Quit
      downgrade:
    ${EndIf}
  ${EndIf}

  ; A reinstall keeps the folder chosen before; /VST2DIR=FOLDER chooses it for a silent install.
  StrCpy $Vst2Folder $OldVst2Folder
  ${If} $Vst2Folder == ""
    StrCpy $Vst2Folder "${PROGRAM_FILES}\VSTPlugins"
  ${EndIf}
  ClearErrors
  ${GetOptions} $R0 "/VST2DIR=" $R1
  ${IfNot} ${Errors}
  ${AndIf} $R1 != ""
    StrCpy $Vst2Folder $R1
  ${EndIf}

  ; A reinstall offers the formats installed now.
  ${If} $OldVersion != ""
    ${IfThen} $OldVst2Folder == "" ${|} !insertmacro UnselectSection ${SecVst2} ${|}
    !ifdef HAVE_VST3
      ReadRegDWORD $R1 HKLM "${UNINSTALL_KEY}" "Vst3"
      ${IfThen} $R1 != 1 ${|} !insertmacro UnselectSection ${SecVst3} ${|}
    !endif
    !ifdef HAVE_CLAP
      ReadRegDWORD $R1 HKLM "${UNINSTALL_KEY}" "Clap"
      ${IfThen} $R1 != 1 ${|} !insertmacro UnselectSection ${SecClap} ${|}
    !endif
  ${EndIf}

  ClearErrors
  ${GetOptions} $R0 "/FORMATS=" $R1
  ${IfNot} ${Errors}
    Call SelectFormats
  ${EndIf}
FunctionEnd

; /FORMATS=vst2,vst3,clap: exactly these formats, each one that this installer carries.
Function SelectFormats ; $R1: the list
  !insertmacro UnselectSection ${SecVst2}
  !ifdef HAVE_VST3
    !insertmacro UnselectSection ${SecVst3}
  !endif
  !ifdef HAVE_CLAP
    !insertmacro UnselectSection ${SecClap}
  !endif
  StrCpy $R0 "$R1"
  StrCpy $R5 ","
  ${DoWhile} $R0 != ""
    Call PopListItem
    ${If} $R1 == "vst2"
      !insertmacro SelectSection ${SecVst2}
    !ifdef HAVE_VST3
    ${ElseIf} $R1 == "vst3"
      !insertmacro SelectSection ${SecVst3}
    !endif
    !ifdef HAVE_CLAP
    ${ElseIf} $R1 == "clap"
      !insertmacro SelectSection ${SecClap}
    !endif
    ${ElseIf} $R1 != ""
      StrCpy $R9 "unknown format '$R1' in /FORMATS= (this installer has ${FORMAT_LIST}): nothing changed."
      Call Say
      MessageBox MB_OK|MB_ICONSTOP "$R9" /SD IDOK
      SetErrorLevel ${EXIT_BAD_COMMAND_LINE}
      Quit
    ${EndIf}
  ${Loop}
FunctionEnd

Function CheckBeforeChanges
  ${IfNot} ${SectionIsSelected} ${SecVst2}
  !ifdef HAVE_VST3
  ${AndIfNot} ${SectionIsSelected} ${SecVst3}
  !endif
  !ifdef HAVE_CLAP
  ${AndIfNot} ${SectionIsSelected} ${SecClap}
  !endif
    StrCpy $R9 "no format chosen: nothing changed (the uninstaller removes the plug-in)."
    Call Say
    SetErrorLevel ${EXIT_BAD_COMMAND_LINE}
    Abort "No format chosen."
  ${EndIf}

  ${Do}
    StrCpy $R3 ""
    !insertmacro CheckNotInUse "$Vst2Folder\QuorvelGraywick.dll"
    ${If} $OldVst2Folder != ""
    ${AndIf} $OldVst2Folder != $Vst2Folder
      !insertmacro CheckNotInUse "$OldVst2Folder\QuorvelGraywick.dll"
    ${EndIf}
    !insertmacro CheckNotInUse "${VST3_MODULE}"
    !insertmacro CheckNotInUse "${CLAP_FILE}"
    ${IfThen} $R3 == "" ${|} ${ExitDo} ${|}
    StrCpy $R9 "the plug-in is in use by a program (a host that has it loaded):$R3$\r$\nNothing was changed."
    ${If} ${Silent}
      Call Say
      SetErrorLevel ${EXIT_IN_USE}
      Abort
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${PRODUCT} is in use by a program, most likely a host that has the plug-in loaded:$R3$\r$\n$\r$\nClose the host, then click Retry. Cancel leaves everything as it is." IDRETRY retry
    SetErrorLevel ${EXIT_IN_USE}
    Abort "${PRODUCT} is in use: nothing was changed."
    retry:
  ${Loop}

  ; What the formats no longer ticked, or the VST2 folder left behind, held.
  ${If} $OldVst2Folder != ""
    ${IfNot} ${SectionIsSelected} ${SecVst2}
    ${OrIf} $OldVst2Folder != $Vst2Folder
      ; Moved: the copy in the old folder would load twice in hosts that scan both.
      Delete "$OldVst2Folder\QuorvelGraywick.dll"
    ${EndIf}
  ${EndIf}
  !ifdef HAVE_VST3
    ${IfNot} ${SectionIsSelected} ${SecVst3}
      Call RemoveVst3
    ${EndIf}
  !else
    Call RemoveVst3
  !endif
  !ifdef HAVE_CLAP
    ${IfNot} ${SectionIsSelected} ${SecClap}
      Delete "${CLAP_FILE}"
    ${EndIf}
  !else
    Delete "${CLAP_FILE}"
  !endif
FunctionEnd

Function SkipVst2FolderPage
  ${IfNot} ${SectionIsSelected} ${SecVst2}
    Abort
  ${EndIf}
FunctionEnd

; The manual comes with the packages that carry it; the finish page offers it only where it is.
Function OfferManualIfInstalled
  ${IfNot} ${FileExists} "${MANUAL}"
    ShowWindow $mui.FinishPage.ShowReadme ${SW_HIDE}
    SendMessage $mui.FinishPage.ShowReadme ${BM_SETCHECK} ${BST_UNCHECKED} 0
  ${EndIf}
FunctionEnd

Function un.onInit
  !if "${ARCH}" == "win64"
    SetRegView 64
  !endif
FunctionEnd

Section "Uninstall"
  ; Out of the folders first, so that they can be removed.
  SetOutPath "$TEMP"
  Call un.ReadMadeFolders

  ; A file that a host holds goes at the next restart (/REBOOTOK), and the user is told.
  ReadRegStr $Vst2Folder HKLM "${UNINSTALL_KEY}" "Vst2Folder"
  ${If} $Vst2Folder != ""
    Delete /REBOOTOK "$Vst2Folder\QuorvelGraywick.dll"
  ${EndIf}

  ReadRegDWORD $0 HKLM "${UNINSTALL_KEY}" "Vst3"
  ${If} $0 == 1
    Delete /REBOOTOK "${VST3_BUNDLE}\Contents\${VST3_ARCH_FOLDER}\QuorvelGraywick.vst3"
    Delete /REBOOTOK "${VST3_BUNDLE}\Contents\Resources\moduleinfo.json"
    ; Without /r: a folder that still holds anything stays.
    RMDir "${VST3_BUNDLE}\Contents\${VST3_ARCH_FOLDER}"
    RMDir "${VST3_BUNDLE}\Contents\Resources"
    RMDir "${VST3_BUNDLE}\Contents"
    RMDir "${VST3_BUNDLE}"
  ${EndIf}

  ReadRegDWORD $0 HKLM "${UNINSTALL_KEY}" "Clap"
  ${If} $0 == 1
    Delete /REBOOTOK "${COMMON_FILES}\CLAP\QuorvelGraywick.clap"
  ${EndIf}

  RMDir /r /REBOOTOK "$INSTDIR\Manual"
  Delete /REBOOTOK "$INSTDIR\Uninstall.exe"
  Call un.RemoveEmptyMadeFolders
  DeleteRegKey HKLM "${UNINSTALL_KEY}"

  ${If} ${RebootFlag}
    StrCpy $R9 "some files are in use by a program (a host that has the plug-in loaded); they are removed when Windows restarts."
    Call un.Say
    MessageBox MB_OK|MB_ICONINFORMATION "Some files of ${PRODUCT} are in use by a program, most likely a host that has the plug-in loaded. They are removed when Windows restarts." /SD IDOK
    SetErrorLevel ${EXIT_REBOOT_NEEDED}
  ${EndIf}
SectionEnd
