# Checks a cross-built program before it is packed: a PE32 image for i386 with the expected
# subsystem, importing nothing but DLLs that every Windows has, and (for zantor.exe) holding the
# menu, the About dialog as laid out for it, the 32 x 32 16-colour icon and a version resource.
#
# cmake -DPROGRAM=path -DSUBSYSTEM=2|3 [-DRESOURCES=ON] -DOBJDUMP=... -DWINDRES=... -P this
cmake_minimum_required(VERSION 3.25)
# advapi32: the CryptoAPI that fc14.exe's info --json takes the SHA-256 of each file from.
set(system_dlls advapi32.dll comdlg32.dll gdi32.dll kernel32.dll msvcrt.dll shell32.dll user32.dll
  winmm.dll)

function(fail message)
  message(FATAL_ERROR "${PROGRAM}: ${message}")
endfunction()

execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE headers RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  fail("objdump cannot read it")
endif()
if(NOT headers MATCHES "file format pei-i386")
  fail("not a 32-bit PE image for i386")
endif()
if(NOT headers MATCHES "Subsystem[ \t]+0000000${SUBSYSTEM}")
  fail("subsystem is not ${SUBSYSTEM}")
endif()
string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
foreach(import IN LISTS imports)
  string(REPLACE "DLL Name: " "" dll "${import}")
  string(STRIP "${dll}" dll)
  string(TOLOWER "${dll}" dll)
  if(NOT dll IN_LIST system_dlls)
    fail("imports ${dll}, which is not part of Windows")
  endif()
endforeach()

if(NOT RESOURCES)
  return()
endif()
execute_process(COMMAND ${WINDRES} -i ${PROGRAM} -O rc OUTPUT_VARIABLE rc RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  fail("windres cannot read its resources")
endif()
string(REGEX REPLACE "[ \t]+" " " rc "${rc}")
# Resource names are stored in capitals. Control styles: WS_CHILD | WS_VISIBLE (0x50000000),
# WS_GROUP 0x20000, SS_CENTER 1; the button BS_CENTER | BS_VCENTER 0xF00 with WS_TABSTOP
# 0x10000; the group box BS_GROUPBOX | BS_LEFT 0x107 with WS_EX_CLIENTEDGE | WS_EX_STATICEDGE.
set(expected
  "\"HARLEXMENU\" MENU\nBEGIN\n POPUP \"&Module\"\n BEGIN\n MENUITEM \"&Play\", 110\n MENUITEM \"&Stop\", 111, GRAYED\n MENUITEM SEPARATOR\n MENUITEM \"Wave Sample\", 118, GRAYED\n MENUITEM SEPARATOR\n MENUITEM \"PlayList\", 117, GRAYED\n MENUITEM SEPARATOR\n MENUITEM \"&Quit\", 112\n END\n POPUP \"&Help\"\n BEGIN\n MENUITEM \"&About\", 114\n END\nEND"
  "\"DIALOG_1\" DIALOGEX 41, 34, 215, 103\nSTYLE 0x10c810c4\nFONT 10, \"Arial\"\nBEGIN\n"
  "\"STATIC\", 0x50020001, 19, 10, 179, 8\n"
  "\"STATIC\", 0x50020001, 14, 36, 185, 9\n"
  "\"STATIC\", 0x50020001, 43, 53, 129, 8\n"
  " CONTROL \"OK\", 1, \"BUTTON\", 0x50010f00, 87, 86, 36, 14\n CONTROL \"\", 102, \"BUTTON\", 0x50000107, 3, 3, 206, 74, 0x20200, 0\n CONTROL \"(Read ZANTOR.DOC for more infos)\", 100, \"STATIC\", 0x50000001, 50, 62, 118, 10\n CONTROL \"Version 1.0 (Jan 1997)\", 100, \"STATIC\", 0x50000001, 61, 19, 95, 8\nEND"
  "\"APPICON\" 14 /* RT_GROUP_ICON */"
  " VERSIONINFO\n")
foreach(part IN LISTS expected)
  string(FIND "${rc}" "${part}" found)
  if(found EQUAL -1)
    fail("its resources lack:\n${part}")
  endif()
endforeach()
# The one icon image: a BITMAPINFOHEADER of 40 bytes, 32 wide, 64 high (image and mask), one
# plane of 4 bits a pixel.
if(NOT rc MATCHES "RT_ICON \\*/\nBEGIN\n 0x28L , 0x20L , 0x40L , 0x40001L ,")
  fail("its icon is not one 32 x 32 image of 16 colours")
endif()
string(REGEX MATCHALL "RT_ICON \\*/" icons "${rc}")
list(LENGTH icons icon_count)
if(NOT icon_count EQUAL 1)
  fail("it holds ${icon_count} icon images, not one")
endif()
