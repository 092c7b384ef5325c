# Installs the build into a fresh prefix whose path holds a space, then checks what a desktop
# needs: the program and its library, the link on PATH, the icon, and a valid desktop entry that
# starts the installed program.
cmake_minimum_required(VERSION 3.20)
set(prefix "${WORK_DIR}/pre fix")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${prefix}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${prefix}"
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed:\n${output}")
endif()

foreach(file ${LIBDIR}/kivo/kivo ${LIBDIR}/kivo/kivo-app ${LIBDIR}/kivo/kivo-clipboard-reader ${LIBDIR}/kivo/libfff_c.so
             ${LIBDIR}/kivo/KivoAppIcon.svg ${LIBDIR}/kivo/KivoAppIcon.png
             ${LIBDIR}/kivo/DesktopSettings.app/Contents/Info.plist
             ${LIBDIR}/kivo/DesktopSettings.app/Contents/Resources/DesktopSettings.sdef
             share/icons/hicolor/scalable/apps/dev.mervato.kivo.svg share/icons/hicolor/256x256/apps/dev.mervato.kivo.png
             share/applications/dev.mervato.kivo.desktop)
  if(NOT EXISTS "${prefix}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
file(REAL_PATH "${prefix}/bin/kivo" resolved)
if(NOT IS_SYMLINK "${prefix}/bin/kivo" OR NOT resolved STREQUAL "${prefix}/${LIBDIR}/kivo/kivo")
  message(FATAL_ERROR "bin/kivo is not a link to the program: ${resolved}")
endif()

file(READ "${prefix}/share/icons/hicolor/scalable/apps/dev.mervato.kivo.svg" icon)
if(NOT icon MATCHES "<svg ")
  message(FATAL_ERROR "the icon is not an SVG image")
endif()

set(entry "${prefix}/share/applications/dev.mervato.kivo.desktop")
file(STRINGS "${entry}" lines)
if(NOT "Exec=\"${prefix}/bin/kivo\"" IN_LIST lines OR NOT "Icon=dev.mervato.kivo" IN_LIST lines)
  message(FATAL_ERROR "the entry does not start the installed program with its icon:\n${lines}")
endif()
find_program(validate desktop-file-validate REQUIRED)
execute_process(COMMAND ${validate} "${entry}" RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0 OR NOT output STREQUAL "")
  message(FATAL_ERROR "desktop-file-validate:\n${output}")
endif()

# The installed program finds its library from its own folder, reached through the link.
execute_process(COMMAND "${prefix}/bin/kivo" --help RESULT_VARIABLE status OUTPUT_VARIABLE output
                ERROR_VARIABLE output TIMEOUT 30)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the installed kivo --help failed (${status}):\n${output}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
