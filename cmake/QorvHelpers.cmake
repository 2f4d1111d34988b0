# Adds every immediate subdirectory of the current source directory that has a CMakeLists.txt.
function(qorv_add_subdirectories)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# qorv_add_tree_check(<name> SCRIPT <script> TREE <folder> FIXTURE <folder> REFUSES <regex> [TIMEOUT s]
#                     [TREE_ARGS ...] [FIXTURE_ARGS ...])
# A check of the tree: <name> runs the script over TREE, <name>_refuses over FIXTURE, a folder that breaks
# each rule once beside what the rules allow. The second passes only when the script's output matches
# REFUSES (every refused line, in order), so that the check cannot pass by missing a form. TREE_ARGS and
# FIXTURE_ARGS follow the folder on each run's command line. Both read files alone, the same in every
# pass: they run once (qorv_run_once, below).
function(qorv_add_tree_check name)
  cmake_parse_arguments(C "" "SCRIPT;TREE;FIXTURE;REFUSES;TIMEOUT" "TREE_ARGS;FIXTURE_ARGS" ${ARGN})
  if(NOT C_TIMEOUT)
    set(C_TIMEOUT 120)
  endif()
  add_test(NAME ${name} COMMAND bash ${C_SCRIPT} ${C_TREE} ${C_TREE_ARGS})
  add_test(NAME ${name}_refuses COMMAND bash ${C_SCRIPT} ${C_FIXTURE} ${C_FIXTURE_ARGS})
  set_tests_properties(${name} ${name}_refuses PROPERTIES TIMEOUT ${C_TIMEOUT})
  set_tests_properties(${name}_refuses PROPERTIES PASS_REGULAR_EXPRESSION "${C_REFUSES}")
  qorv_run_once(${name} ${name}_refuses)
endfunction()

# qorv_source_check(<name> RULES <rule>[,<rule>...] FIXTURE <folder> REFUSED <file>:<line>:<rule>...)
# A check of the library's sources by the rules of tests/source_rules (check_sources.sh): <name> reads the
# findings of the one parse of the library's translation units (the test source_rules_parse, which it waits
# for), <name>_refuses parses its fixture (a small tree laid out as the library's, each .cpp a translation
# unit with the library's flags, its build/ folder standing for the files the build writes), whose findings
# must be exactly those REFUSED, in order. Both run once.
find_program(QORV_CLANG_TIDY NAMES clang-tidy-14)
find_path(QORV_CLANG_TIDY_INCLUDE clang-tidy/ClangTidyCheck.h PATHS /usr/lib/llvm-14/include NO_DEFAULT_PATH)
set(QORV_SOURCE_FINDINGS ${PROJECT_BINARY_DIR}/tests/source_rules/findings.txt)
function(qorv_source_check name)
  cmake_parse_arguments(C "" "RULES;FIXTURE" "REFUSED" ${ARGN})
  set(script ${PROJECT_SOURCE_DIR}/tests/source_rules/check_sources.sh)
  add_test(NAME ${name} COMMAND bash ${script} report ${QORV_SOURCE_FINDINGS} ${C_RULES})
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED source_rules TIMEOUT 60)
  if(QORV_CLANG_TIDY AND QORV_CLANG_TIDY_INCLUDE)
    add_test(NAME ${name}_refuses COMMAND bash ${script} fixture ${PROJECT_BINARY_DIR} ${C_FIXTURE}
                                          $<TARGET_FILE:qorv_source_rules> ${C_RULES})
  else()
    add_test(NAME ${name}_refuses COMMAND sh -c "echo 'FAIL: clang-tidy-14 and its headers are not installed'; exit 1")
  endif()
  set(expected "^")
  list(LENGTH C_REFUSED count)
  foreach(refused ${C_REFUSED})
    string(REGEX MATCH "^[^:]+:[0-9]+" where "${refused}")
    string(REGEX REPLACE "^[^:]+:[0-9]+:" "" rule "${refused}")
    string(APPEND expected "FAIL: ${where}: [^\n]*\\(${rule}\\)\n")
  endforeach()
  string(APPEND expected "[0-9]+ findings of every rule, ${count} of [^\n]*\n0 passed, 1 failed\n$")
  set_tests_properties(${name}_refuses PROPERTIES TIMEOUT 300 PASS_REGULAR_EXPRESSION "${expected}")
  qorv_run_once(${name} ${name}_refuses)
endfunction()

# Precompiled headers. Nearly all of the parse of a library, test or bench source is the standard library,
# <sycl/sycl.hpp> and the test or bench framework: the library parses them once (cmake/QorvLibrary.cmake),
# every test once (qorv_test_pch, tests/CMakeLists.txt), every bench once (qorv_bench_pch). Only headers
# from outside the library go in, so that each library header still has to include what it uses; and
# tests/public_interface compiles every public header on its own without them.
set(QORV_PCH_HEADERS
  <algorithm> <array> <atomic> <chrono> <cmath> <complex> <cstddef> <cstdint> <cstdlib> <cstring>
  <functional> <limits> <memory> <mutex> <numeric> <random> <stdexcept> <string> <thread> <tuple>
  <type_traits> <utility> <vector> <sycl/sycl.hpp>)

# qorv_pch_holder(<name> HEADERS ... LIBS ...)
# An executable, never built on its own, whose precompiled header other executables reuse
# (target_precompile_headers(REUSE_FROM)): an executable so that its code model flags are theirs.
function(qorv_pch_holder name)
  cmake_parse_arguments(H "" "" "HEADERS;LIBS" ${ARGN})
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "int main() { return 0; }\n")
  add_executable(${name} EXCLUDE_FROM_ALL ${source})
  target_link_libraries(${name} PRIVATE ${H_LIBS})
  target_precompile_headers(${name} PRIVATE ${H_HEADERS})
endfunction()

# _qorv_scan_tests(): at the end of the current folder, reads its tests (a test's properties can be read and set
# only in its own folder): records those whose environment or command sets LD_PRELOAD, for qorv_one_library_copy,
# which runs when every folder is done; and gives each test labelled once, simulated or emulated_only a COST from
# its time-out. CTest starts the costliest tests first, by what it measured of their earlier runs in the build
# folder, and a test it has not measured costs nothing and starts last: on a cold run, those are the suites that
# run in one pass alone, the longest of them ending a two-core pass by themselves (the simulated suites in
# run.sh's shuffle pass, the reach suites in its emulated-GPU pass). Their cost is a tenth of their time-out (a
# suite's time-out is a few times its length); the others keep CTest's measure (a COST set wins over it). Called
# by the helpers that register tests, once per folder.
function(_qorv_scan_tests)
  get_property(scanned DIRECTORY PROPERTY QORV_TESTS_SCANNED)
  if(NOT scanned)
    set_property(DIRECTORY PROPERTY QORV_TESTS_SCANNED TRUE)
    cmake_language(DEFER CALL _qorv_folder_tests)
  endif()
endfunction()
function(_qorv_folder_tests)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test ${tests})
    get_test_property(${test} ENVIRONMENT environment)
    get_test_property(${test} COMMAND command)
    if("${environment};${command}" MATCHES "LD_PRELOAD")
      set_property(GLOBAL APPEND PROPERTY QORV_PRELOADING_TESTS ${test})
      set_property(GLOBAL PROPERTY QORV_PRELOAD_${test} "${environment};${command}")
    endif()
    get_test_property(${test} COST cost)
    get_test_property(${test} TIMEOUT timeout)
    get_test_property(${test} LABELS labels)
    if(NOT cost AND timeout AND ("once" IN_LIST labels OR "simulated" IN_LIST labels OR "emulated_only" IN_LIST labels))
      math(EXPR cost "${timeout} / 10")
      set_tests_properties(${test} PROPERTIES COST ${cost})
    endif()
  endforeach()
endfunction()

# qorv_add_test(<name> SOURCES ... [LIBS ...] [LABELS ...] [ENV ...] [TIMEOUT s] [OPTIMIZE 1|2])
# One GoogleTest executable registered as one CTest test. A program that drives the library's inner
# layers, which the shared library does not export, names qorv_lapack_inner (the library's objects,
# cmake/QorvLibrary.cmake) in LIBS in place of qorv_sycl_lapack. Test programs compile at -O0
# (tests/CMakeLists.txt) and reuse the shared precompiled header built at that level; the loops
# a suite's run time goes into (residuals, reference products, random data) are in the kit
# qorv_test_kit (tests/common/test_kit.hpp), compiled once at full optimization and linked here.
# A suite whose own test bodies still take its run time at -O0 (copies of complex operands, say)
# names a level: it compiles at that level without a precompiled header (GCC takes none of another
# level), which costs about what the header saves.
function(qorv_add_test name)
  cmake_parse_arguments(T "" "TIMEOUT;OPTIMIZE" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} qorv_test_kit GTest::gtest GTest::gtest_main)
  # A program of several sources compiles as one: each compile pays a fixed cost for the precompiled
  # header and GoogleTest's own instances before the first line of its tests.
  list(LENGTH T_SOURCES count)
  if(count GREATER 1)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
  endif()
  if(T_OPTIMIZE)
    target_compile_options(${name} PRIVATE
                           "$<$<AND:$<CXX_COMPILER_ID:GNU>,$<CONFIG:RelWithDebInfo,Release>>:-O${T_OPTIMIZE}>")
  elseif(TARGET qorv_test_pch)
    target_precompile_headers(${name} REUSE_FROM qorv_test_pch)
  endif()
  qorv_add_test_run(${name} PROGRAM ${name} TIMEOUT ${T_TIMEOUT} LABELS ${T_LABELS} ENV ${T_ENV})
endfunction()

# qorv_add_test_run(<name> PROGRAM <test target> [LABELS ...] [ENV ...] [TIMEOUT s])
# One CTest test running a test program; qorv_add_test registers its own program with it, and a
# suite that runs again under other environment variables names the program it reuses, so that the
# same source is not compiled and linked twice.
function(qorv_add_test_run name)
  cmake_parse_arguments(T "" "PROGRAM;TIMEOUT" "LABELS;ENV" ${ARGN})
  add_test(NAME ${name} COMMAND ${T_PROGRAM})
  set_property(GLOBAL PROPERTY QORV_PROGRAM_${name} ${T_PROGRAM})
  _qorv_scan_tests()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT})
  if(T_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
  endif()
  if(T_ENV)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${T_ENV}")
  endif()
endfunction()

# qorv_add_bench(<name> SOURCES ... [LIBS ...] [NO_PCH])
# As with a test, a bench of the library's inner layers names qorv_lapack_inner in place of qorv_sycl_lapack.
# NO_PCH: the bench compiles with options the shared precompiled header was not built with (OpenMP).
function(qorv_add_bench name)
  cmake_parse_arguments(B "NO_PCH" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
  if(TARGET qorv_bench_pch AND NOT B_NO_PCH)
    target_precompile_headers(${name} REUSE_FROM qorv_bench_pch)
  endif()
endfunction()

# qorv_run_once(<test>...): the tests run in one of CI's passes only (run.sh runs every other suite on the
# emulated GPU, on the CPU device and in shuffle mode): checks of the tree or of the built files, and suites
# that never create a queue or create theirs on a device they pick themselves, whatever the run's default
# device and scheduling. They carry the label `once`; qorv_add_test(... LABELS once) gives it as well.
function(qorv_run_once)
  set_property(TEST ${ARGN} APPEND PROPERTY LABELS once)
  _qorv_scan_tests()
endfunction()

# qorv_explicit_devices(<test>...): suites whose every queue is made on a device they name (make_queue(device_kind)
# of tests/common/test_values.hpp, a GPU or CPU selector) and that reach no interop object, whose native handles
# make objects of the default device: SYCL_STANDIN_DEVICE changes nothing they run, so run.sh's CPU-device pass,
# which only changes the default device, leaves them out (the emulated-GPU and shuffle passes run them). They carry
# the label `explicit_devices`, and their sources go to tests/explicit_devices.txt, which the test
# explicit_devices_scan reads (tests/explicit_devices) for what would reach the default device.
function(qorv_explicit_devices)
  set_property(TEST ${ARGN} APPEND PROPERTY LABELS explicit_devices)
  foreach(test ${ARGN})
    get_property(program GLOBAL PROPERTY QORV_PROGRAM_${test})
    if(NOT program)
      message(FATAL_ERROR "qorv_explicit_devices: ${test} is no test of qorv_add_test or qorv_add_test_run")
    endif()
    get_target_property(sources ${program} SOURCES)
    get_target_property(folder ${program} SOURCE_DIR)
    set(paths "")
    foreach(source ${sources})
      if(source MATCHES "^\\$<")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${folder} NORMALIZE OUTPUT_VARIABLE path)
      list(APPEND paths ${path})
    endforeach()
    list(JOIN paths " " paths)
    file(APPEND ${PROJECT_BINARY_DIR}/tests/explicit_devices.txt "${test} ${paths}\n")
  endforeach()
endfunction()

# qorv_one_library_copy(<folder>... [KEPT_BY_FILE <kept list>]): fails the configuration when a program or library
# under the folders would put the library's objects in its process twice: two road tables, two copies of each
# registration, two sets of process-wide state. The library's objects are the object libraries the shared library
# qorv_sycl_lapack is made of; a module (the program or library itself, and every shared library it loads, to any
# depth) holds them when its own link takes them in: a $<TARGET_OBJECTS:...> among its sources or those of a
# static or interface library it links (qorv_lapack_inner's), the object library linked, a static library that
# holds them. The link graph is followed through every target it names, to any depth, generator expressions and
# aliases included; a shared library of the build named by its file (a path, `libqorv_sycl_lapack.so.5`,
# `-lqorv_sycl_lapack`, or an imported target's location) is that target.
# And the shared library reaches a program only through its target: a program or library that names its file
# (linked by path or -l, through an imported target whose location it is, in a compile definition or option, in
# a source, as a dlopen would) or a test that preloads it (one registered by the helpers below, whose folder
# _qorv_scan_tests reads) is refused, unless the kept list (one name a line, its reason after " # ") keeps it;
# a kept one still counts as holding the shared library, and an entry that no longer names the file is refused.
function(qorv_one_library_copy)
  cmake_parse_arguments(C "" "KEPT_BY_FILE" "" ${ARGN})
  if(NOT TARGET qorv_sycl_lapack)
    return()
  endif()
  set(targets)
  set(tests)
  set(folders ${C_UNPARSED_ARGUMENTS})
  while(folders)
    list(POP_FRONT folders folder)
    get_property(here DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(below DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    list(APPEND targets ${here})
    list(APPEND folders ${below})
  endwhile()
  get_target_property(library_sources qorv_sycl_lapack SOURCES)
  _qorv_object_names(library_objects ${library_sources})
  if(NOT library_objects)
    message(SEND_ERROR "qorv_one_library_copy: qorv_sycl_lapack is made of no object library, so nothing could be held twice")
    return()
  endif()
  # The shared libraries by the name their file is linked by (lib<name>.so...), read by _qorv_module_link.
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "SHARED_LIBRARY")
      get_target_property(file_name ${target} OUTPUT_NAME)
      if(NOT file_name)
        set(file_name ${target})
      endif()
      set(_qorv_shared_file_${file_name} ${target})
      if(target STREQUAL "qorv_sycl_lapack")
        set(library_file "lib${file_name}\\.so")
      endif()
    endif()
  endforeach()
  # The library's file as a generator expression names it, or as text.
  set(library_names "TARGET_[A-Z_]+:([A-Za-z0-9_]+::)?qorv_sycl_lapack>|${library_file}")
  set(refused 0)
  set(by_file)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)$")
      continue()
    endif()
    # The modules of the target's process, each walked once for what its own link takes in.
    set(modules ${target})
    set(walked)
    set(copies)
    while(modules)
      list(POP_FRONT modules module)
      if(module IN_LIST walked)
        continue()
      endif()
      list(APPEND walked ${module})
      if(NOT DEFINED qorv_module_holds_${module})
        _qorv_module_link(${module} "${library_objects}" qorv_module_holds_${module} qorv_module_loads_${module}
                          qorv_module_by_file_${module})
      endif()
      if(qorv_module_holds_${module})
        list(APPEND copies ${module})
      endif()
      list(APPEND modules ${qorv_module_loads_${module}})
    endwhile()
    if(target STREQUAL "qorv_sycl_lapack")
      continue()
    endif()
    # The ways the target names the library's file.
    set(ways ${qorv_module_by_file_${target}})
    foreach(property COMPILE_DEFINITIONS COMPILE_OPTIONS)
      get_target_property(values ${target} ${property})
      if(values AND "${values}" MATCHES "${library_names}")
        string(TOLOWER "${property}" what)
        string(REPLACE "_" " " what "${what}")
        list(APPEND ways "in its ${what}")
      endif()
    endforeach()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    foreach(source ${sources})
      if(source MATCHES "^\\$<" OR NOT source MATCHES "\\.(c|cc|cpp|cxx|c\\+\\+|h|hh|hpp|hxx|inc|ipp|inl)$")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} OUTPUT_VARIABLE path)
      if(EXISTS ${path})
        file(STRINGS ${path} named REGEX "${library_file}" LIMIT_COUNT 1)
        if(named)
          list(APPEND ways "in ${source}")
        endif()
      endif()
    endforeach()
    if(ways)
      # What it loads by the file is the shared library, once however many ways name it.
      list(APPEND copies qorv_sycl_lapack)
      list(REMOVE_DUPLICATES copies)
      list(JOIN ways ", " how)
      list(APPEND by_file "${target}|${how}")
    endif()
    list(LENGTH copies count)
    if(count GREATER 1)
      list(JOIN copies ", " where)
      message("FAIL: ${target} would hold the library's objects ${count} times, in ${where}")
      math(EXPR refused "${refused} + 1")
    endif()
  endforeach()
  # The tests that preload something, as _qorv_folder_tests recorded them at the end of their folders.
  get_property(preloads GLOBAL PROPERTY QORV_PRELOADING_TESTS)
  foreach(test ${preloads})
    get_property(text GLOBAL PROPERTY QORV_PRELOAD_${test})
    list(APPEND tests ${test})
    if(text MATCHES "${library_names}")
      list(APPEND by_file "${test}|preloaded by the test")
    endif()
  endforeach()
  if(refused GREATER 0)
    message(SEND_ERROR "${refused} targets would hold the library twice")
  endif()
  # What names the library's file: refused unless kept, and a kept entry that names it no longer is stale.
  set(kept)
  if(C_KEPT_BY_FILE)
    file(STRINGS ${C_KEPT_BY_FILE} lines)
    foreach(line ${lines})
      if(line MATCHES "^[ \t]*(#|$)")
        continue()
      elseif(line MATCHES "^([^ \t#]+)[ \t]+# [^ ]")
        list(APPEND kept ${CMAKE_MATCH_1})
      else()
        message(SEND_ERROR "${C_KEPT_BY_FILE}: an entry without its reason (after \" # \"): ${line}")
      endif()
    endforeach()
  endif()
  set(by_file_refused 0)
  set(named)
  foreach(entry ${by_file})
    string(REGEX MATCH "^[^|]+" name "${entry}")
    string(REGEX REPLACE "^[^|]+\\|" "" how "${entry}")
    list(APPEND named ${name})
    if(NOT name IN_LIST kept)
      message("FAIL: ${name} reaches the library by its file (${how}), not through its target")
      math(EXPR by_file_refused "${by_file_refused} + 1")
    endif()
  endforeach()
  foreach(name ${kept})
    if(NOT name IN_LIST named AND (TARGET ${name} OR name IN_LIST tests))
      cmake_path(GET C_KEPT_BY_FILE FILENAME list_name)
      message("FAIL: ${name} is kept in ${list_name} but names the library's file no longer")
      math(EXPR by_file_refused "${by_file_refused} + 1")
    endif()
  endforeach()
  if(by_file_refused GREATER 0)
    message(SEND_ERROR "${by_file_refused} targets or tests reach the library by its file")
  endif()
endfunction()

# _qorv_link_names(<out> <link items>...): the targets link items may name: every name in them, inside
# generator expressions too ($<LINK_ONLY:x>, $<TARGET_OBJECTS:x>, $<$<CONFIG:Debug>:x>); a name that is no
# target is passed over where it is read.
function(_qorv_link_names out)
  string(REPLACE "::" "<scope>" text "${ARGN}")
  foreach(mark "$<" ">" ":" ",")
    string(REPLACE "${mark}" ";" text "${text}")
  endforeach()
  string(REPLACE "<scope>" "::" text "${text}")
  list(FILTER text EXCLUDE REGEX "^$")
  set(${out} ${text} PARENT_SCOPE)
endfunction()

# _qorv_object_names(<out> <sources>...): the object libraries sources take the objects of.
function(_qorv_object_names out)
  string(REGEX MATCHALL "\\$<TARGET_OBJECTS:[^>]+>" names "${ARGN}")
  list(TRANSFORM names REPLACE "^\\$<TARGET_OBJECTS:(.*)>$" "\\1")
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# _qorv_link_items(<list> <target> <property>...): appends to the list what the target's link or source
# properties name.
macro(_qorv_link_items list target)
  foreach(property ${ARGN})
    get_target_property(items ${target} ${property})
    if(items)
      if(property MATCHES "SOURCES$")
        _qorv_object_names(names ${items})
      else()
        _qorv_link_names(names ${items})
      endif()
      list(APPEND ${list} ${names})
    endif()
  endforeach()
endmacro()

# _qorv_module_link(<module> <object libraries> <holds out> <loads out> <by file out>): whether the module's own
# link takes in one of the object libraries, the shared libraries it loads, and how it links qorv_sycl_lapack by
# its file. A static or interface library the link names hands on its sources' objects and its own links, an
# object library its links; a shared library is another module, which hands on only its interface links (the
# module links what they name).
function(_qorv_module_link module objects holds_out loads_out by_file_out)
  set(holds FALSE)
  set(loads)
  set(seen)
  set(pending)
  set(by_file)
  get_target_property(imported ${module} IMPORTED)
  if(imported)
    _qorv_link_items(pending ${module} INTERFACE_LINK_LIBRARIES)
  else()
    _qorv_link_items(pending ${module} LINK_LIBRARIES SOURCES)
  endif()
  while(pending)
    list(POP_FRONT pending next)
    # A shared library of the build linked by its file rather than its target: by path, by name, or as the
    # location of an imported target.
    set(item ${next})
    set(location)
    if(TARGET ${next})
      get_target_property(imported ${next} IMPORTED)
      if(imported)
        string(TOUPPER "${CMAKE_BUILD_TYPE}" config)
        foreach(property IMPORTED_LOCATION IMPORTED_LOCATION_${config} IMPORTED_LOCATION_RELEASE
                         IMPORTED_LOCATION_DEBUG IMPORTED_LOCATION_RELWITHDEBINFO IMPORTED_LOCATION_MINSIZEREL
                         IMPORTED_LIBNAME IMPORTED_LIBNAME_${config})
          get_target_property(value ${next} ${property})
          if(value)
            set(location ${value})
            set(item "the location of ${next}")
            break()
          endif()
        endforeach()
      endif()
    else()
      set(location ${next})
    endif()
    if(location)
      set(file_name)
      if(location MATCHES "^-l(.+)$")
        set(file_name ${CMAKE_MATCH_1})
      elseif(location MATCHES "(^|/)lib([^/]+)\\.so(\\.[0-9]+)*$")
        set(file_name ${CMAKE_MATCH_2})
      endif()
      if(file_name AND _qorv_shared_file_${file_name})
        set(next "${_qorv_shared_file_${file_name}}")
        if(next STREQUAL "qorv_sycl_lapack")
          list(APPEND by_file "linked by ${item}")
        endif()
      endif()
    endif()
    if(NOT next OR NOT TARGET ${next})
      continue()
    endif()
    get_target_property(aliased ${next} ALIASED_TARGET)
    if(aliased)
      set(next ${aliased})
    endif()
    if(next IN_LIST seen OR next STREQUAL module)
      continue()
    endif()
    list(APPEND seen ${next})
    if(next IN_LIST objects)
      set(holds TRUE)
    endif()
    get_target_property(type ${next} TYPE)
    get_target_property(imported ${next} IMPORTED)
    set(properties INTERFACE_LINK_LIBRARIES INTERFACE_SOURCES)
    if(type MATCHES "^(SHARED_LIBRARY|MODULE_LIBRARY)$")
      list(APPEND loads ${next})
      set(properties INTERFACE_LINK_LIBRARIES)
    elseif(NOT imported AND type STREQUAL "STATIC_LIBRARY")
      list(APPEND properties LINK_LIBRARIES SOURCES)
    elseif(NOT imported AND type STREQUAL "OBJECT_LIBRARY")
      # (Objects among an object library's sources are none of its own.)
      list(APPEND properties LINK_LIBRARIES)
    endif()
    _qorv_link_items(pending ${next} ${properties})
  endwhile()
  set(${holds_out} ${holds} PARENT_SCOPE)
  set(${loads_out} ${loads} PARENT_SCOPE)
  set(${by_file_out} ${by_file} PARENT_SCOPE)
endfunction()
