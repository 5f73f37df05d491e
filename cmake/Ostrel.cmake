# Shared helpers for our own targets: warnings, tests, fuzz replays, benchmarks.

set(OSTREL_LSAN_SUPPRESSIONS ${CMAKE_SOURCE_DIR}/tests/lsan.supp)

# Warnings are errors in our own code only; third-party sources never get this.
function(ostrel_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  # Log lines carry no source context in any build type: file and function
  # stay empty and the line number is 0.
  target_compile_definitions(${target} PRIVATE QT_NO_MESSAGELOGCONTEXT)
endfunction()

# ostrel_shared_library_links(target [options ...])
# Our shared libraries are linked with --no-undefined so a missing symbol shows
# at link time, not when the program loads them. Clang does not link its
# sanitizer runtimes into shared libraries (the executable brings them), so in
# a clang sanitizer or fuzzer build every __asan_* reference would fail that
# check; there the option is left out.
function(ostrel_shared_library_links target)
  set(options ${ARGN})
  if(NOT (CMAKE_C_COMPILER_ID STREQUAL "Clang" AND (OSTREL_SANITIZE OR OSTREL_LIBFUZZER)))
    list(APPEND options -Wl,--no-undefined)
  endif()
  target_link_options(${target} PRIVATE ${options})
endfunction()

# The picture generator: its command-line entry and the package behind it.
# Custom commands that run it depend on all of these files.
file(GLOB OSTREL_PICTURE_GENERATOR CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/tools/make_pictures.py ${CMAKE_SOURCE_DIR}/tools/pictures/*.py
  ${CMAKE_SOURCE_DIR}/platform/matchora/Matchora.h)

# Environment every test runs in: headless Qt, sanitizer options.
# The leak checker's walk of dynamically loaded libraries' thread-local blocks
# reads a stale slot now and then when Qt's plugins have come and gone, and its
# tracer dies with SIGSEGV after every test passed (one run in three on a busy
# machine); not intercepting __tls_get_addr keeps the walk to static TLS.
set(OSTREL_TEST_ENV
  "QT_QPA_PLATFORM=offscreen"
  "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1:intercept_tls_get_addr=0"
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
  "LSAN_OPTIONS=suppressions=${OSTREL_LSAN_SUPPRESSIONS}:print_suppressions=0"
)

# ostrel_add_test(NAME name LABEL area SOURCES ... [LIBS ...] [TIMEOUT s] [ARGS ...])
# Builds one test binary into bin/ and registers it with ctest under the area label.
function(ostrel_add_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "LABEL;SOURCES;LIBS;ARGS;ENV" ${ARGN})
  if(NOT T_LABEL)
    message(FATAL_ERROR "ostrel_add_test(${T_NAME}) needs a LABEL")
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  ostrel_target_defaults(${T_NAME})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS})
  add_test(NAME ${T_NAME} COMMAND ${T_NAME} ${T_ARGS})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES
    LABELS "${T_LABEL}"
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "${OSTREL_TEST_ENV};${T_ENV}")
endfunction()

# With OSTREL_LIBFUZZER (clang only) every target of ours carries libFuzzer's
# coverage hooks, and each fuzz target also builds as a real fuzzer into fuzzers/.
option(OSTREL_LIBFUZZER "Build the fuzz targets as libFuzzer binaries (clang)" OFF)
if(OSTREL_LIBFUZZER)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# ostrel_add_fuzz(NAME name LABEL area SOURCES ... [LIBS ...])
# A fuzz target defines LLVMFuzzerTestOneInput. ctest replays its committed
# corpus in fuzz/corpus/<name>/ through a small driver; with clang's libFuzzer
# (OSTREL_LIBFUZZER) the same source also builds a real fuzzer.
function(ostrel_add_fuzz)
  cmake_parse_arguments(F "" "NAME;LABEL" "SOURCES;LIBS" ${ARGN})
  set(corpus ${CMAKE_SOURCE_DIR}/fuzz/corpus/${F_NAME})
  # One replay driver, compiled once for every fuzz target.
  if(NOT TARGET ostrel_fuzz_replay_main)
    add_library(ostrel_fuzz_replay_main OBJECT ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp)
    set_target_properties(ostrel_fuzz_replay_main PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
    ostrel_target_defaults(ostrel_fuzz_replay_main)
  endif()
  ostrel_add_test(NAME ${F_NAME}_replay LABEL "${F_LABEL};fuzz"
    SOURCES ${F_SOURCES} $<TARGET_OBJECTS:ostrel_fuzz_replay_main>
    LIBS ${F_LIBS}
    ARGS ${corpus})
  if(OSTREL_LIBFUZZER)
    add_executable(${F_NAME} ${F_SOURCES} ${CMAKE_SOURCE_DIR}/fuzz/fuzz_quiet.cpp)
    ostrel_target_defaults(${F_NAME})
    target_link_libraries(${F_NAME} PRIVATE ${F_LIBS} Qt5::Core)
    target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
    set_target_properties(${F_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzzers)
    set_property(GLOBAL APPEND PROPERTY OSTREL_FUZZERS ${F_NAME})
  endif()
endfunction()

# ostrel_add_bench(NAME name SOURCES ... [LIBS ...])
function(ostrel_add_bench)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${B_NAME} ${B_SOURCES})
  ostrel_target_defaults(${B_NAME})
  target_link_libraries(${B_NAME} PRIVATE benchmark::benchmark ${B_LIBS})
  set_target_properties(${B_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# ostrel_add_python_test(NAME name LABEL area SCRIPT file [NO_LIBRARY] [ARGS ...])
# A python3 (standard library only) test, typically loading one of our shared
# libraries with ctypes. In a sanitizer build the sanitizer runtimes must be
# in the process before such a library, so they are preloaded, unless the
# script loads no library (NO_LIBRARY).
function(ostrel_add_python_test)
  cmake_parse_arguments(P "NO_LIBRARY" "NAME;LABEL;SCRIPT" "ARGS" ${ARGN})
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(env "")
  if(OSTREL_SANITIZE AND NOT P_NO_LIBRARY)
    execute_process(COMMAND ${CMAKE_C_COMPILER} -print-file-name=libasan.so
      OUTPUT_VARIABLE asan_runtime OUTPUT_STRIP_TRAILING_WHITESPACE)
    execute_process(COMMAND ${CMAKE_C_COMPILER} -print-file-name=libubsan.so
      OUTPUT_VARIABLE ubsan_runtime OUTPUT_STRIP_TRAILING_WHITESPACE)
    # The interpreter's own allocations are not ours to check for leaks.
    set(env "LD_PRELOAD=${asan_runtime}:${ubsan_runtime}" "ASAN_OPTIONS=detect_leaks=0")
  endif()
  add_test(NAME ${P_NAME} COMMAND Python3::Interpreter ${P_SCRIPT} ${P_ARGS})
  set_tests_properties(${P_NAME} PROPERTIES LABELS "${P_LABEL}" TIMEOUT 300 ENVIRONMENT "${env}")
endfunction()

# ostrel_add_table_check(NAME name LABEL area TABLE committed-file GENERATOR script [ARGS ...])
# Reruns a table generator into the build tree and compares its output with the
# committed table byte for byte. "{out}" among ARGS stands for the output file.
function(ostrel_add_table_check)
  cmake_parse_arguments(G "" "NAME;LABEL;TABLE;GENERATOR" "ARGS" ${ARGN})
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  get_filename_component(table_name ${G_TABLE} NAME)
  add_test(NAME ${G_NAME}
    COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/check_generated_table.py
      ${G_TABLE} ${CMAKE_BINARY_DIR}/generated-tables/${table_name}
      -- ${Python3_EXECUTABLE} ${G_GENERATOR} ${G_ARGS})
  set_tests_properties(${G_NAME} PROPERTIES LABELS "${G_LABEL}" TIMEOUT 120)
endfunction()

# ostrel_widget_precompiled_headers(target)
# The Qt headers nearly every file of a widget library includes, parsed once
# per library into a precompiled header instead of once per file. Building
# the header costs about what four files save, so only libraries with many
# C++ files use it (a C file in the target would get a C header of its own).
function(ostrel_widget_precompiled_headers target)
  target_precompile_headers(${target} PRIVATE
    <QAction> <QApplication> <QBoxLayout> <QColor> <QComboBox> <QDateTime> <QDialog> <QDir> <QEvent>
    <QFile> <QFileInfo> <QFont> <QHash> <QIcon> <QImage> <QLabel> <QLineEdit> <QList> <QMap> <QMenu>
    <QMouseEvent> <QObject> <QPainter> <QPixmap> <QPointer> <QPushButton> <QString> <QStringList>
    <QTimer> <QVariant> <QVector> <QWidget>
    <functional> <map> <memory> <vector>)
endfunction()
