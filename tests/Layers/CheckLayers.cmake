cmake_minimum_required(VERSION 3.25)
# Fails when a source file includes one of ours that its layer may not see: an include that
# points up, or sideways into a library it does not link. Every source below the repository is
# checked (build trees aside), and every include form: "quotes", <angle brackets> and paths
# relative to the including file.
#   cmake -DSOURCE_DIR=<repository> -P CheckLayers.cmake

# What each folder's files may include besides their own folder. A folder below a row belongs to
# it (Platform/Linux/X11/Reader is the X11 backend); a source that no row holds fails the check, so
# a new folder is placed here before it builds. A new backend target is one more row. "*" is
# anything.
set(layers
  "fff:"
  "Platform:"
  "Platform/Linux: Platform"
  "Platform/Linux/Atspi: Platform Platform/Linux"
  "Platform/Linux/X11: Platform Platform/Linux"
  "Platform/Memory: Platform"
  "Platform/Qt: Platform"
  "Platform/Qt/Linux: Platform Platform/Linux Platform/Qt"
  "Platform/Qt/Memory: Platform Platform/Qt"
  "KivoCore: Platform fff"
  "KivoClipboard: Platform"
  "Aurora: Platform"
  "Kivo/main.cpp: *"
  "tools: *"
  "tests: *"
  "bench: *"
  "fuzz: *")

# The app's rooms, lowest first; rooms joined by "|" share a floor. Each sees the rooms below it
# and what the app library links; the composition root (App) also sees the backends.
set(rooms "Async|Runner" Design Guide Keys Clipboard ClipboardView Search Icons Panel Preview Launcher Shell
  Settings App)
set(room_sees Platform Platform/Qt KivoCore KivoClipboard Aurora)
set(root_sees Platform/Linux Platform/Linux/Atspi Platform/Linux/X11 Platform/Memory Platform/Qt/Linux Platform/Qt/Memory)

set(below "")
foreach(floor IN LISTS rooms)
  string(REPLACE "|" ";" floor_rooms "${floor}")
  set(floor_folders "")
  foreach(room IN LISTS floor_rooms)
    list(APPEND floor_folders Kivo/${room})
  endforeach()
  foreach(room IN LISTS floor_rooms)
    set(sees ${room_sees} ${below} ${floor_folders})
    if(room STREQUAL "App")
      list(APPEND sees ${root_sees})
    endif()
    list(JOIN sees " " text)
    list(APPEND layers "Kivo/${room}: ${text}")
  endforeach()
  list(APPEND below ${floor_folders})
endforeach()

set(rows "")
foreach(layer IN LISTS layers)
  string(REGEX MATCH "^([^:]+):(.*)$" matched "${layer}")
  set(row "${CMAKE_MATCH_1}")
  string(STRIP "${CMAKE_MATCH_2}" sees)
  string(REPLACE " " ";" sees "${sees}")
  list(APPEND rows ${row})
  set(sees_${row} ${sees})
endforeach()
# Deepest first, so that a path finds its nearest row.
list(SORT rows ORDER DESCENDING)

# The row that holds a path relative to the repository, or "" when none does.
function(row_of path out)
  foreach(row IN LISTS rows)
    if(path STREQUAL row OR path MATCHES "^${row}/")
      set(${out} ${row} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

# Our file an include names, relative to the repository, or "" for anything else (the system's,
# Qt's, a generated file). Quotes look beside the including file first, as the compiler does.
function(resolve file form target out)
  set(${out} "" PARENT_SCOPE)
  set(candidates ${SOURCE_DIR}/${target})
  if(form STREQUAL "\"")
    get_filename_component(folder ${file} DIRECTORY)
    list(PREPEND candidates ${folder}/${target})
  endif()
  foreach(candidate IN LISTS candidates)
    cmake_path(NORMAL_PATH candidate)
    if(EXISTS ${candidate} AND NOT IS_DIRECTORY ${candidate})
      cmake_path(IS_PREFIX SOURCE_DIR ${candidate} NORMALIZE inside)
      if(inside)
        file(RELATIVE_PATH relative ${SOURCE_DIR} ${candidate})
        set(${out} ${relative} PARENT_SCOPE)
      endif()
      return()
    endif()
  endforeach()
endfunction()

# Every top folder but hidden ones and build trees.
cmake_path(NORMAL_PATH SOURCE_DIR)
string(REGEX REPLACE "/$" "" SOURCE_DIR "${SOURCE_DIR}")
file(GLOB tops LIST_DIRECTORIES true RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
set(sources "")
foreach(top IN LISTS tops)
  if(NOT IS_DIRECTORY ${SOURCE_DIR}/${top} OR top MATCHES "^\\." OR EXISTS ${SOURCE_DIR}/${top}/CMakeCache.txt)
    continue()
  endif()
  file(GLOB_RECURSE found ${SOURCE_DIR}/${top}/*.h ${SOURCE_DIR}/${top}/*.hpp ${SOURCE_DIR}/${top}/*.c
    ${SOURCE_DIR}/${top}/*.cc ${SOURCE_DIR}/${top}/*.cpp ${SOURCE_DIR}/${top}/*.cxx)
  list(APPEND sources ${found})
endforeach()

set(violations "")
foreach(file IN LISTS sources)
  file(RELATIVE_PATH name ${SOURCE_DIR} ${file})
  row_of(${name} own)
  if(NOT own)
    list(APPEND violations "${name} is in no layer")
    continue()
  endif()
  if("*" IN_LIST sees_${own})
    continue()
  endif()
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
      continue()
    endif()
    resolve(${file} "${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}" included)
    if(NOT included)
      continue()
    endif()
    row_of(${included} theirs)
    if(NOT theirs STREQUAL own AND NOT theirs IN_LIST sees_${own})
      list(APPEND violations "${name} -> ${included} (${own} may not include ${theirs})")
    endif()
  endforeach()
endforeach()

if(violations)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "Includes across the layers:\n  ${text}")
endif()
