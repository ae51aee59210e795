; The Windows installer, one per architecture. scripts/package.sh builds it with
;   makensis -DVERSION=1.2.0 -DARCH=win64|win32 -DSOURCE=DIR -DOUTFILE=FILE
;            [-DHAVE_VST3 [-DHAVE_VST3_MODULEINFO]] [-DHAVE_CLAP]
; where DIR holds that architecture's files as dist/ lays them out.
;
; Every file is installed with a full "/oname=" path and removed by a "Delete" of the same path, so that
; tests/packaging/check-nsis.sh can compare the two lists. The uninstaller removes only what the
; registry says this installer placed, and never touches the user's presets, banks or stored values
; (files the user chose, and HKCU\SOFTWARE\Quorvel-audio).
Unicode true
RequestExecutionLevel admin
ManifestDPIAware true
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"

!define PRODUCT "Quorvel Graywick"
!define PUBLISHER "quorvel-audio.eu"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\QuorvelGraywick"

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

Name "${PRODUCT} ${VERSION} (${BITS})"
OutFile "${OUTFILE}"
InstallDir "${PROGRAM_FILES}\Quorvel Graywick"
BrandingText "${PRODUCT} ${VERSION}"

Var Vst2Folder

!define MUI_COMPONENTSPAGE_NODESC
!insertmacro MUI_PAGE_COMPONENTS
!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipVst2FolderPage
!define MUI_DIRECTORYPAGE_VARIABLE $Vst2Folder
!define MUI_PAGE_HEADER_TEXT "VST2 plug-in folder"
!define MUI_PAGE_HEADER_SUBTEXT "Where your host looks for VST2 plug-ins."
!define MUI_DIRECTORYPAGE_TEXT_TOP "Setup installs the VST2 plug-in QuorvelGraywick.dll into this folder. Pick the folder your host scans for VST2 plug-ins."
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "VST2 plug-in folder"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; Remembers that this installer made a folder, so that the uninstaller removes it again (if empty).
!macro RememberNewFolder FOLDER VALUE
  ${IfNot} ${FileExists} "${FOLDER}\*.*"
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "${VALUE}" 1
  ${EndIf}
!macroend

!macro RemoveFolderIfMade FOLDER VALUE
  ReadRegDWORD $0 HKLM "${UNINSTALL_KEY}" "${VALUE}"
  ${If} $0 == 1
    RMDir "${FOLDER}"
  ${EndIf}
!macroend

Function .onInit
  !if "${ARCH}" == "win64"
    SetRegView 64
  !endif
  ; A reinstall keeps the folder chosen before; /VST2DIR=FOLDER chooses it for a silent install.
  ReadRegStr $Vst2Folder HKLM "${UNINSTALL_KEY}" "Vst2Folder"
  ${If} $Vst2Folder == ""
    StrCpy $Vst2Folder "${PROGRAM_FILES}\VSTPlugins"
  ${EndIf}
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/VST2DIR=" $1
  ${IfNot} ${Errors}
  ${AndIf} $1 != ""
    StrCpy $Vst2Folder $1
  ${EndIf}
FunctionEnd

Section "-Uninstaller"
  !insertmacro RememberNewFolder "$INSTDIR" "MadeInstallFolder"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT} (${BITS})"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "VST2 plug-in" SecVst2
  ; Moved to another folder: the copy in the old one would load twice in hosts that scan both.
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "Vst2Folder"
  ${If} $0 != ""
  ${AndIf} $0 != $Vst2Folder
    Delete "$0\QuorvelGraywick.dll"
  ${EndIf}
  !insertmacro RememberNewFolder "$Vst2Folder" "MadeVst2Folder"
  SetOutPath "$Vst2Folder"
  File "/oname=$Vst2Folder\QuorvelGraywick.dll" "${SOURCE}\QuorvelGraywick.dll"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Vst2Folder" "$Vst2Folder"
SectionEnd

!ifdef HAVE_VST3
Section "VST3 plug-in" SecVst3
  !insertmacro RememberNewFolder "${COMMON_FILES}\VST3" "MadeVst3Folder"
  SetOutPath "${VST3_BUNDLE}\Contents\${VST3_ARCH_FOLDER}"
  File "/oname=${VST3_BUNDLE}\Contents\${VST3_ARCH_FOLDER}\QuorvelGraywick.vst3" "${SOURCE}\QuorvelGraywick.vst3\Contents\${VST3_ARCH_FOLDER}\QuorvelGraywick.vst3"
  !ifdef HAVE_VST3_MODULEINFO
    SetOutPath "${VST3_BUNDLE}\Contents\Resources"
    File "/oname=${VST3_BUNDLE}\Contents\Resources\moduleinfo.json" "${SOURCE}\QuorvelGraywick.vst3\Contents\Resources\moduleinfo.json"
  !endif
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "Vst3" 1
SectionEnd
!endif

!ifdef HAVE_CLAP
Section "CLAP plug-in" SecClap
  !insertmacro RememberNewFolder "${COMMON_FILES}\CLAP" "MadeClapFolder"
  SetOutPath "${COMMON_FILES}\CLAP"
  File "/oname=${COMMON_FILES}\CLAP\QuorvelGraywick.clap" "${SOURCE}\QuorvelGraywick.clap"
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "Clap" 1
SectionEnd
!endif

; After the sections: it needs the VST2 section's index.
Function SkipVst2FolderPage
  ${IfNot} ${SectionIsSelected} ${SecVst2}
    Abort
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

  ReadRegStr $Vst2Folder HKLM "${UNINSTALL_KEY}" "Vst2Folder"
  ${If} $Vst2Folder != ""
    Delete "$Vst2Folder\QuorvelGraywick.dll"
    !insertmacro RemoveFolderIfMade "$Vst2Folder" "MadeVst2Folder"
  ${EndIf}

  ReadRegDWORD $0 HKLM "${UNINSTALL_KEY}" "Vst3"
  ${If} $0 == 1
    Delete "${VST3_BUNDLE}\Contents\${VST3_ARCH_FOLDER}\QuorvelGraywick.vst3"
    Delete "${VST3_BUNDLE}\Contents\Resources\moduleinfo.json"
    ; Without /r: a folder that still holds anything stays.
    RMDir "${VST3_BUNDLE}\Contents\${VST3_ARCH_FOLDER}"
    RMDir "${VST3_BUNDLE}\Contents\Resources"
    RMDir "${VST3_BUNDLE}\Contents"
    RMDir "${VST3_BUNDLE}"
    !insertmacro RemoveFolderIfMade "${COMMON_FILES}\VST3" "MadeVst3Folder"
  ${EndIf}

  ReadRegDWORD $0 HKLM "${UNINSTALL_KEY}" "Clap"
  ${If} $0 == 1
    Delete "${COMMON_FILES}\CLAP\QuorvelGraywick.clap"
    !insertmacro RemoveFolderIfMade "${COMMON_FILES}\CLAP" "MadeClapFolder"
  ${EndIf}

  Delete "$INSTDIR\Uninstall.exe"
  !insertmacro RemoveFolderIfMade "$INSTDIR" "MadeInstallFolder"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
