# Helpers shared by every target of ours: warnings as errors on our own code only.
function(kivo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  # GCC 12's -O3 flow analysis reports false overlaps and uninitialised reads inside the
  # standard library; keep them visible as warnings without failing optimised builds.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-error=restrict -Wno-error=maybe-uninitialized)
  endif()
endfunction()

# The Qt headers most of the app's sources include, parsed once per target that takes them.
set(KIVO_QT_PCH <QObject> <QPointer> <QString> <QStringList> <QVariantMap> <QUrl> <QTimer> <QColor> <QImage>
  <QGuiApplication> <QQmlEngine> <QQuickItem>)
function(kivo_qt_pch target)
  target_precompile_headers(${target} PRIVATE ${KIVO_QT_PCH} ${ARGN})
endfunction()

# Compiles a target's sources in batches, each parsed as one file, except the sources named after
# ALONE, whose file-local helpers share a name with another source's.
function(kivo_unity target)
  cmake_parse_arguments(ARG "" "BATCH" "ALONE" ${ARGN})
  if(NOT KIVO_UNITY_BUILD)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ARG_BATCH})
  if(ARG_ALONE)
    set_source_files_properties(${ARG_ALONE} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
  # Within a batch GCC takes every file but the first for a header, and warns of each type in an
  # anonymous namespace that a type of outside linkage holds.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# Compiles a target's sources in the batches given, each list after GROUP parsed as one file: for
# test files whose local helpers clash with some others' but not with those of their group.
# Sources in no group are compiled on their own.
function(kivo_unity_groups target)
  if(NOT KIVO_UNITY_BUILD)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  set(group 0)
  foreach(arg IN LISTS ARGN)
    if(arg STREQUAL "GROUP")
      math(EXPR group "${group} + 1")
    else()
      set_source_files_properties(${arg} PROPERTIES UNITY_GROUP ${target}_${group})
    endif()
  endforeach()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# A library made of every source below its folder (Linux/ and Memory/ backends included),
# except subfolders with a CMakeLists.txt of their own, which are targets of their own.
function(kivo_library name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  file(GLOB_RECURSE own_targets CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(own ${own_targets})
    get_filename_component(own_folder ${own} DIRECTORY)
    list(FILTER sources EXCLUDE REGEX "^${own_folder}/")
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  kivo_warnings(${name})
endfunction()

# The app's modules, opened on first use (kivo_module), are built beside the app program.
set(KIVO_MODULE_DIR ${CMAKE_BINARY_DIR}/Kivo)

# A part of the app that brings large libraries and that many runs never need: a shared module
# beside the app, which it opens (by its bare name, through the run path) when the part is first
# used, so that starting the app does not load and relocate its libraries. Each exports one C
# entry point; everything it links must be position-independent.
function(kivo_module name)
  add_library(${name} MODULE ${ARGN})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${KIVO_MODULE_DIR}
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  # A missing symbol fails the build, not the first use; libraries the module does not call are
  # not loaded with it.
  target_link_options(${name} PRIVATE -Wl,--no-undefined -Wl,--as-needed)
  kivo_warnings(${name})
endfunction()

# An executable that may load the file-index library: a copy of it beside the binary, found
# through RPATH $ORIGIN, so the build tree runs without installing anything. The app's modules
# are found in their build folder.
function(kivo_runtime target)
  set_property(TARGET ${target} APPEND PROPERTY BUILD_RPATH "$ORIGIN")
  if(KIVO_BUILD_APP)
    set_property(TARGET ${target} APPEND PROPERTY BUILD_RPATH ${KIVO_MODULE_DIR})
    add_dependencies(${target} kivo-pdf kivo-media kivo-text-recognition kivo-http)
  endif()
  # The library, and the desktop's settings that Kivo answers Apple events for as a bundle, are
  # copied once per output folder: the programs of one folder link side by side, and copies of
  # one directory made at the same moment fail each other.
  set(folder ${CMAKE_CURRENT_BINARY_DIR})
  string(MAKE_C_IDENTIFIER "kivo_runtime_files_${folder}" files_target)
  if(NOT TARGET ${files_target})
    set(bundle ${CMAKE_SOURCE_DIR}/Kivo/Resources/DesktopSettings.app)
    file(GLOB_RECURSE bundle_files CONFIGURE_DEPENDS ${bundle}/*)
    add_custom_command(OUTPUT ${folder}/DesktopSettings.app.copied
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${KIVO_FFF_LIBRARY} ${folder}
      COMMAND ${CMAKE_COMMAND} -E copy_directory ${bundle} ${folder}/DesktopSettings.app
      COMMAND ${CMAKE_COMMAND} -E touch ${folder}/DesktopSettings.app.copied
      DEPENDS ${KIVO_FFF_LIBRARY} ${bundle_files}
      VERBATIM)
    add_custom_target(${files_target} DEPENDS ${folder}/DesktopSettings.app.copied)
  endif()
  add_dependencies(${target} ${files_target})
endfunction()

# One GoogleTest executable per library, made of every test source below its folder. Sources
# named after ALONE are compiled on their own (see kivo_unity).
function(kivo_test name)
  cmake_parse_arguments(ARG "" "" "LIBS;LABELS;ALONE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
  # A folder with its own TestMain.cpp sets up what its tests share (the Qt application).
  if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/TestMain.cpp)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  target_compile_definitions(${name} PRIVATE KIVO_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures")
  kivo_warnings(${name})
  # Test code is compiled far more often than it is stepped through: light optimisation takes a
  # third off its compile time, while the libraries under test keep the tree's own flags.
  if(CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
    target_compile_options(${name} PRIVATE -O1)
  endif()
  # Test files spend most of their time on the same headers and templates: compiled in batches.
  kivo_unity(${name} BATCH 8 ALONE ${ARG_ALONE})
  kivo_runtime(${name})
  # Set here rather than by a script, so a bare ctest run gets them too: a runtime folder of
  # the build's own (never the desktop session's) and one OCR thread per test, since ctest
  # already runs tests side by side.
  set(environment QT_QPA_PLATFORM=offscreen OMP_THREAD_LIMIT=1 XDG_RUNTIME_DIR=${KIVO_TEST_RUNTIME})
  set(properties LABELS "${ARG_LABELS}" FIXTURES_REQUIRED testRuntime)
  # Pressed keys, grabs and the keyboard focus are global to a display, so its tests run one at
  # a time, and no other test sees the display at all: a window of theirs could take the focus
  # from a display test running beside them.
  if("x11" IN_LIST ARG_LABELS)
    list(APPEND properties RESOURCE_LOCK x11Display)
  else()
    list(APPEND properties ENVIRONMENT_MODIFICATION DISPLAY=unset:)
  endif()
  if(KIVO_TEST_SHARDS GREATER 0)
    # Each shard is one process over every KIVO_TEST_SHARDS-th case of the program.
    math(EXPR last "${KIVO_TEST_SHARDS} - 1")
    foreach(shard RANGE ${last})
      add_test(NAME ${name}.shard${shard} COMMAND ${name})
      set_tests_properties(${name}.shard${shard} PROPERTIES ${properties} ENVIRONMENT
        "${environment};GTEST_TOTAL_SHARDS=${KIVO_TEST_SHARDS};GTEST_SHARD_INDEX=${shard}")
    endforeach()
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
    # Given after discovery: a list among the properties above would keep its first entry only.
    set(environmentFile ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
    file(WRITE ${environmentFile} "set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT [==[${environment}]==])\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${environmentFile})
  endif()
endfunction()
