cmake_minimum_required(VERSION 3.25)
# The layer check against small trees: each forbidden include must fail it and be named, and a
# tree of allowed includes must pass, so that a failure is never the fixture's own fault.
#   cmake -DCHECK=<CheckLayers.cmake> -DWORK_DIR=<scratch folder> -P CheckLayersCases.cmake

# name | including file | its include line | the file it names | what the check must report
set(forbidden
  "reader-into-root|Kivo/Clipboard/Reader/main.cpp|#include \"Kivo/App/AppModel.h\"|Kivo/App/AppModel.h|Kivo/Clipboard/Reader/main.cpp -> Kivo/App/AppModel.h"
  "angle-brackets|Kivo/Search/SearchModel.cpp|#include <Kivo/Shell/StatusItem.h>|Kivo/Shell/StatusItem.h|Kivo/Search/SearchModel.cpp -> Kivo/Shell/StatusItem.h"
  "relative-path|Kivo/Shell/Hotkeys.cpp|#include \"../App/AppModel.h\"|Kivo/App/AppModel.h|Kivo/Shell/Hotkeys.cpp -> Kivo/App/AppModel.h"
  "glow-into-room|Aurora/AuroraGlow.cpp|#include \"Kivo/Search/SearchModel.h\"|Kivo/Search/SearchModel.h|Aurora/AuroraGlow.cpp -> Kivo/Search/SearchModel.h"
  "backend-into-engine|Platform/Linux/Workspace.cpp|#include \"KivoClipboard/ClipboardStore.h\"|KivoClipboard/ClipboardStore.h|Platform/Linux/Workspace.cpp -> KivoClipboard/ClipboardStore.h"
  "interface-into-engine|Platform/Url.cpp|#include \"KivoClipboard/ClipboardStore.h\"|KivoClipboard/ClipboardStore.h|Platform/Url.cpp -> KivoClipboard/ClipboardStore.h"
  "interface-into-glow|Platform/Geometry.h|#include \"Aurora/AuroraGlow.h\"|Aurora/AuroraGlow.h|Platform/Geometry.h -> Aurora/AuroraGlow.h"
  "engine-into-clipboard-engine|KivoCore/Commands/Command.cpp|#include \"KivoClipboard/ClipboardStore.h\"|KivoClipboard/ClipboardStore.h|KivoCore/Commands/Command.cpp -> KivoClipboard/ClipboardStore.h"
  "engine-into-glow|KivoCore/Matching/Fuzzy.cpp|#include \"Aurora/AuroraGlow.h\"|Aurora/AuroraGlow.h|KivoCore/Matching/Fuzzy.cpp -> Aurora/AuroraGlow.h"
  "engine-into-backend|KivoClipboard/ClipboardStore.cpp|#  include \"Platform/Linux/Workspace.h\"|Platform/Linux/Workspace.h|KivoClipboard/ClipboardStore.cpp -> Platform/Linux/Workspace.h"
  "room-into-root|Kivo/Search/SearchModel.cpp|#include \"Kivo/App/AppModel.h\"|Kivo/App/AppModel.h|Kivo/Search/SearchModel.cpp -> Kivo/App/AppModel.h"
  "interface-into-backend|Platform/Pasteboard.h|#include \"Platform/Memory/MemoryPasteboard.h\"|Platform/Memory/MemoryPasteboard.h|Platform/Pasteboard.h -> Platform/Memory/MemoryPasteboard.h"
  "clipboard-backend-into-room|Platform/Linux/X11/X11Pasteboard.cpp|#include \"Kivo/Clipboard/ClipboardSnapshot.h\"|Kivo/Clipboard/ClipboardSnapshot.h|Platform/Linux/X11/X11Pasteboard.cpp -> Kivo/Clipboard/ClipboardSnapshot.h"
  "room-into-clipboard-backend|Kivo/Clipboard/ClipboardMonitor.cpp|#include \"Platform/Linux/X11/X11Pasteboard.h\"|Platform/Linux/X11/X11Pasteboard.h|Kivo/Clipboard/ClipboardMonitor.cpp -> Platform/Linux/X11/X11Pasteboard.h"
  "room-into-qt-backend|Kivo/Icons/IconCache.cpp|#include \"Platform/Qt/Linux/XdgIconProvider.h\"|Platform/Qt/Linux/XdgIconProvider.h|Kivo/Icons/IconCache.cpp -> Platform/Qt/Linux/XdgIconProvider.h"
  "room-nobody-placed|Kivo/Attic/Old.cpp|#include \"Platform/Url.h\"|Platform/Url.h|Kivo/Attic/Old.cpp is in no layer")

# Includes each layer may make, in every form, and names that are not ours.
set(allowed
  "Kivo/Clipboard/Reader/main.cpp|#include \"../ClipboardReaderFrame.h\"|Kivo/Clipboard/ClipboardReaderFrame.h"
  "Kivo/Search/SearchModel.cpp|#include <KivoClipboard/ClipboardStore.h>|KivoClipboard/ClipboardStore.h"
  "Kivo/Shell/Hotkeys.cpp|#include \"Kivo/Search/SearchModel.h\"|Kivo/Search/SearchModel.h"
  "Kivo/Runner/Run.cpp|#include \"Kivo/Async/Queue.h\"|Kivo/Async/Queue.h"
  "Kivo/Async/Queue.cpp|#include \"Kivo/Runner/Run.h\"|Kivo/Runner/Run.h"
  "Kivo/App/AppModel.cpp|#include \"Platform/Linux/Workspace.h\"|Platform/Linux/Workspace.h"
  "Kivo/main.cpp|#include \"Kivo/App/AppModel.h\"|Kivo/App/AppModel.h"
  "Platform/Linux/X11/Reader/main.cpp|#include \"../ClipboardReader.h\"|Platform/Linux/X11/ClipboardReader.h"
  "Platform/Linux/X11/X11Pasteboard.cpp|#include \"Platform/Linux/XcbReply.h\"|Platform/Linux/XcbReply.h"
  "Kivo/App/LinuxBackends.cpp|#include \"Platform/Linux/X11/X11Pasteboard.h\"|Platform/Linux/X11/X11Pasteboard.h"
  "Platform/Qt/Linux/Screens.cpp|#include \"Platform/Linux/Workspace.h\"|Platform/Linux/Workspace.h"
  "KivoCore/Files/Index.cpp|#include \"fff/fff.h\"|fff/fff.h"
  "Aurora/AuroraGlow.cpp|#include \"AuroraGlow.h\"|Aurora/AuroraGlow.h"
  "KivoClipboard/ClipboardStore.cpp|#include <vector>|"
  "tests/Kivo/AppTest.cpp|#include \"Kivo/App/AppModel.h\"|Kivo/App/AppModel.h")

set(failures "")

function(write_tree tree rows)
  file(REMOVE_RECURSE ${tree})
  foreach(row IN LISTS rows)
    string(REPLACE "|" ";" fields "${row}")
    list(GET fields 0 including)
    list(GET fields 1 line)
    list(GET fields 2 included)
    file(APPEND ${tree}/${including} "${line}\n")
    if(included)
      file(APPEND ${tree}/${included} "")
    endif()
  endforeach()
  # A build tree inside the repository is not ours to check.
  file(WRITE ${tree}/build/CMakeCache.txt "")
  file(WRITE ${tree}/build/Kivo/Generated.cpp "#include \"Kivo/App/AppModel.h\"\n")
endfunction()

function(run_check tree result output)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -P ${CHECK}
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${result} ${code} PARENT_SCOPE)
  set(${output} "${out}${err}" PARENT_SCOPE)
endfunction()

write_tree(${WORK_DIR}/allowed "${allowed}")
run_check(${WORK_DIR}/allowed code text)
if(NOT code EQUAL 0)
  list(APPEND failures "allowed includes were refused:\n${text}")
endif()

foreach(case IN LISTS forbidden)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 4 expected)
  list(SUBLIST fields 1 3 row)
  list(JOIN row "|" row)
  # Beside the allowed tree, so the forbidden include is the only thing wrong.
  write_tree(${WORK_DIR}/${name} "${allowed};${row}")
  run_check(${WORK_DIR}/${name} code text)
  string(FIND "${text}" "${expected}" at)
  if(code EQUAL 0)
    list(APPEND failures "${name}: passed the check")
  elseif(at EQUAL -1)
    list(APPEND failures "${name}: failed without naming \"${expected}\":\n${text}")
  endif()
endforeach()

if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "${text}")
endif()
