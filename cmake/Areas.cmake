# The system headers the libraries' precompiled header holds (the fuzz targets' holds the same).
set(QF_LIB_PCH_HEADERS
  <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <cstdio> <cstdlib> <cstring> <deque> <fstream>
  <functional> <iomanip> <iostream> <list> <map> <memory> <mutex> <optional> <set> <sstream> <string>
  <string_view> <thread> <unordered_map> <utility> <vector>
  <boost/intrusive/list.hpp> <boost/shared_ptr.hpp> <boost/unordered_map.hpp>)

# One static library per engine or game area; one folder belongs to one library.
#   qf_area(NAME target DIRS dir... [DEPS target...])
# Each listed folder (relative to the calling CMakeLists.txt) belongs to the target together with all its
# subfolders, except the subfolders that another qf_area lists. The sources are handed out by
# qf_finish_areas() once every area is declared. DEPS are the libraries the area may include and link; the
# layering check (tools/check_layering.py) holds includes to them.
function(qf_area)
  cmake_parse_arguments(A "" "NAME" "DIRS;DEPS" ${ARGN})
  add_library(${A_NAME} STATIC)
  target_include_directories(${A_NAME} PUBLIC ${PROJECT_SOURCE_DIR}/Framework/Quillframe)
  target_link_libraries(${A_NAME} PUBLIC ${A_DEPS})
  qf_own_dirs(${A_NAME} ${A_DIRS})
  qf_layer(NAME ${A_NAME} ALLOWS ${A_DEPS})
  # The standard library and the boost headers that the engine's common headers include (a sixth of a game
  # unit's compile otherwise) are parsed once per build for every library. A precompiled header is used only
  # where the macros it reads are as they were when it was made: every library compiles with -pthread (which
  # defines _REENTRANT, as the thread, SDL and GTK libraries' own flags do).
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    qf_shared_pch(NAME qf_lib_pch HEADERS ${QF_LIB_PCH_HEADERS})
    target_compile_options(${A_NAME} PRIVATE -pthread)
    target_precompile_headers(${A_NAME} REUSE_FROM qf_lib_pch)
  endif()
  # Several sources compiled as one unit parse the shared headers once. File-local names (anonymous
  # namespaces, statics) are seen by the files after them in the unit, so they must not clash.
  if(QF_LIB_UNITY_BATCH GREATER 1)
    set_target_properties(${A_NAME} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${QF_LIB_UNITY_BATCH})
    # GCC reports a class with a member of a file-local type only in included files, i.e. in unity units.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${A_NAME} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
endfunction()

# A precompiled header that targets reuse (REUSE_FROM): only system headers, whose meaning no target's own
# definitions change, compiled with -pthread as every target that reuses it is.
#   qf_shared_pch(NAME target HEADERS header... [LINK target...] [OPTIONS option...])
function(qf_shared_pch)
  cmake_parse_arguments(P "" "NAME" "HEADERS;LINK;OPTIONS" ${ARGN})
  if(TARGET ${P_NAME})
    return()
  endif()
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/${P_NAME}.cpp CONTENT "// The precompiled header's own unit.\n")
  add_library(${P_NAME} OBJECT ${CMAKE_BINARY_DIR}/${P_NAME}.cpp)
  target_link_libraries(${P_NAME} PRIVATE ${P_LINK})
  target_compile_options(${P_NAME} PRIVATE -pthread ${P_OPTIONS})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${P_NAME} PRIVATE -Wno-subobject-linkage)
  endif()
  target_precompile_headers(${P_NAME} PRIVATE ${P_HEADERS})
endfunction()

# Records that the folders belong to target (see qf_area).
function(qf_own_dirs target)
  foreach(dir ${ARGN})
    get_filename_component(abs ${dir} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    get_property(owner GLOBAL PROPERTY QF_OWNER_${abs})
    if(owner)
      message(FATAL_ERROR "${abs} is listed by both ${owner} and ${target}")
    endif()
    set_property(GLOBAL PROPERTY QF_OWNER_${abs} ${target})
    set_property(GLOBAL APPEND PROPERTY QF_OWNED_DIRS ${abs})
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${abs})
    set_property(GLOBAL APPEND PROPERTY QF_LAYER_DIRS_${target} ${rel})
  endforeach()
endfunction()

# A layering rule: code of NAME may include only its own headers and those of the ALLOWS libraries (and
# what they allow, transitively). DIRS gives folders (from the project root) that follow the rule without
# being a library of their own, e.g. the game's simulation folders inside the game library.
#   qf_layer(NAME rule [DIRS dir...] ALLOWS target...)
function(qf_layer)
  cmake_parse_arguments(L "" "NAME" "DIRS;ALLOWS" ${ARGN})
  set(libs)
  foreach(dep ${L_ALLOWS})
    if(dep MATCHES "^(qf_|zg_|zorbs_)")
      list(APPEND libs ${dep})
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY QF_LAYERS ${L_NAME})
  set_property(GLOBAL APPEND PROPERTY QF_LAYER_ALLOWS_${L_NAME} ${libs})
  set_property(GLOBAL APPEND PROPERTY QF_LAYER_DIRS_${L_NAME} ${L_DIRS})
endfunction()

# Hands every .cpp under an owned folder to the library of its nearest owned folder, writes the layering
# rules for tools/check_layering.py, and fails when a .cpp under the source roots belongs to no target.
function(qf_finish_areas)
  get_property(owned GLOBAL PROPERTY QF_OWNED_DIRS)
  foreach(dir ${owned})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
    foreach(file ${found})
      qf_nearest_owner(${file} owner)
      get_property(taken GLOBAL PROPERTY QF_TAKEN_${file})
      if(NOT taken)
        set_property(GLOBAL PROPERTY QF_TAKEN_${file} ON)
        target_sources(${owner} PRIVATE ${file})
      endif()
    endforeach()
  endforeach()

  set(json "{\n")
  get_property(layers GLOBAL PROPERTY QF_LAYERS)
  set(separator "")
  foreach(layer ${layers})
    get_property(allows GLOBAL PROPERTY QF_LAYER_ALLOWS_${layer})
    get_property(dirs GLOBAL PROPERTY QF_LAYER_DIRS_${layer})
    list(TRANSFORM allows PREPEND "\"")
    list(TRANSFORM allows APPEND "\"")
    list(TRANSFORM dirs PREPEND "\"")
    list(TRANSFORM dirs APPEND "\"")
    list(JOIN allows ", " allows)
    list(JOIN dirs ", " dirs)
    string(APPEND json "${separator}  \"${layer}\": {\"dirs\": [${dirs}], \"allows\": [${allows}]}")
    set(separator ",\n")
  endforeach()
  string(APPEND json "\n}\n")
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/layering.json CONTENT "${json}" @ONLY)

  qf_check_ownership()
endfunction()

# Sets out_var to the target owning the nearest owned folder above file.
function(qf_nearest_owner file out_var)
  get_filename_component(parent ${file} DIRECTORY)
  set(owner)
  while(NOT owner AND NOT parent STREQUAL PROJECT_SOURCE_DIR)
    get_property(owner GLOBAL PROPERTY QF_OWNER_${parent})
    get_filename_component(parent ${parent} DIRECTORY)
  endwhile()
  set(${out_var} ${owner} PARENT_SCOPE)
endfunction()

# Appends every target declared in dir and its subdirectories to out_var.
function(qf_collect_targets dir out_var)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    qf_collect_targets(${sub} sub_targets)
    list(APPEND targets ${sub_targets})
  endforeach()
  set(${out_var} ${targets} PARENT_SCOPE)
endfunction()

# Fails the configure step on any .cpp under the source roots that no target builds: code in a folder
# nobody lists would otherwise be silently left out.
function(qf_check_ownership)
  set(roots Framework Game Editor platform servers)
  if(QF_BUILD_TESTS)
    list(APPEND roots tests)
  endif()
  if(QF_BUILD_BENCH)
    list(APPEND roots bench)
  endif()
  if(QF_BUILD_FUZZ)
    list(APPEND roots fuzz)
  endif()
  qf_collect_targets(${PROJECT_SOURCE_DIR} targets)
  set(built)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    foreach(source ${sources})
      get_filename_component(abs ${source} ABSOLUTE BASE_DIR ${source_dir})
      list(APPEND built ${abs})
    endforeach()
  endforeach()
  get_property(unbuilt GLOBAL PROPERTY QF_UNBUILT_TEST_SOURCES)
  list(APPEND built ${unbuilt})
  set(orphans)
  foreach(root ${roots})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${root}/*.cpp)
    foreach(file ${found})
      if(NOT file IN_LIST built)
        file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${file})
        list(APPEND orphans ${rel})
      endif()
    endforeach()
  endforeach()
  if(orphans)
    list(JOIN orphans "\n  " orphans)
    message(FATAL_ERROR "No target builds these sources; list their folder in a qf_area or qf_tests:\n  ${orphans}")
  endif()
endfunction()

# What every test process runs with: the software renderer rasterises on the thread that draws instead of one
# thread per core, since test processes run side by side and draw little (a thread per core cost a third of a
# launch test's CPU time keeping idle workers in step).
set(QF_TEST_ENVIRONMENT "LP_NUM_THREADS=0")
# A test's environment: the above, and its saved data and cache in a folder of its own in the build, so that
# tests running side by side (and copies of the test command in other checkouts) never share a player's files.
function(qf_test_environment out name)
  set(home ${CMAKE_BINARY_DIR}/test-home/${name})
  set(${out} "${QF_TEST_ENVIRONMENT};XDG_DATA_HOME=${home}/data;XDG_CACHE_HOME=${home}/cache" PARENT_SCOPE)
endfunction()

# One test binary per area, from the .cpp files of the listed folders (not their subfolders: each test
# folder is listed by the binary that runs it).
#   qf_tests(NAME target DIRS dir... DEPS target... [THREADED [TSAN_FILTER filter]] [PLAIN] [SUITES [LABELS label...]])
# THREADED marks tests that CI also runs under ThreadSanitizer; with TSAN_FILTER the ThreadSanitizer build runs
# only the cases the GoogleTest filter picks (those whose threads differ; the rest repeat the same threads, or
# start none: tools/threaded_suites.sh lists the suites that start threads, and a new one goes in the filter). PLAIN marks tests that CI also runs in the
# optimised build without sanitizers (label "plain"), where what they pin depends on the build: golden bits of
# the simulation's floating point at -O2, hashes compared between builds. Every test runs in the ASan+UBSan
# build. SUITES makes each GoogleTest suite its own ctest test named after the suite, in a process of its own
# (`ctest -R SuiteName` runs just it), with LABELS added to its labels.
function(qf_tests)
  cmake_parse_arguments(T "THREADED;PLAIN;SUITES" "NAME;TSAN_FILTER;PLAIN_FILTER;SHARDS" "DIRS;DEPS;LABELS" ${ARGN})
  set(sources)
  foreach(dir ${T_DIRS})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  list(SORT sources)
  # Under ThreadSanitizer with a filter only the files of the suites it names are built, with the files that
  # hold no test (the binary's helpers); the others would be compiled and never run. So too in a build without
  # sanitizers for a binary that is not plain but names some plain suites (PLAIN_FILTER): those alone are
  # built there, labelled plain.
  set(suite_filter)
  set(plain_subset FALSE)
  if(T_TSAN_FILTER AND QF_SANITIZE MATCHES "thread")
    set(suite_filter "${T_TSAN_FILTER}")
  elseif(T_PLAIN_FILTER AND NOT T_PLAIN AND NOT QF_SANITIZE)
    set(suite_filter "${T_PLAIN_FILTER}")
    set(plain_subset TRUE)
  endif()
  if(suite_filter)
    qf_filter_sources(sources "${suite_filter}" ${sources})
  endif()
  add_executable(${T_NAME} ${sources})
  target_link_libraries(${T_NAME} PRIVATE ${T_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  # Test files are compiled several at a time in one unit, so each unit parses GoogleTest, GoogleMock and the
  # area's headers once. This replaces a precompiled GoogleTest header per binary: most binaries are one or
  # two units, and building their header cost more than it saved. A file whose file-local names clash with a
  # neighbour's is listed with SKIP_UNITY_BUILD_INCLUSION at the end of tests/CMakeLists.txt.
  set_target_properties(${T_NAME} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${QF_TEST_UNITY_BATCH}
                                             JOB_POOL_COMPILE qf_test_compile)
  # GCC reports test fixtures in anonymous namespaces as bases of linked classes only in included files, i.e.
  # in unity units; the same code compiled on its own is fine.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${T_NAME} PRIVATE -Wno-subobject-linkage)
  endif()
  target_compile_definitions(${T_NAME} PRIVATE QF_TEST_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures"
                                               QF_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  # GoogleTest, GoogleMock, the standard library and the engine's boost headers are parsed once per build for
  # every test binary, each compiled with -pthread as the header was (see qf_area).
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    qf_shared_pch(NAME qf_test_pch LINK GTest::gtest GTest::gmock HEADERS
      <gtest/gtest.h> <gmock/gmock.h>
      <algorithm> <array> <atomic> <chrono> <condition_variable> <cstdint> <cstring> <deque> <filesystem>
      <fstream> <functional> <map> <memory> <mutex> <optional> <set> <sstream> <string> <thread> <unordered_map>
      <utility> <vector> <boost/intrusive/list.hpp> <boost/shared_ptr.hpp> <boost/unordered_map.hpp>)
    target_compile_options(${T_NAME} PRIVATE -pthread)
    target_precompile_headers(${T_NAME} REUSE_FROM qf_test_pch)
  endif()
  set(labels unit)
  if(T_THREADED)
    set(labels threaded)
    set_property(GLOBAL APPEND PROPERTY QF_THREADED_TESTS ${T_NAME})
  endif()
  if(T_PLAIN OR plain_subset)
    list(APPEND labels plain)
    set_property(GLOBAL APPEND PROPERTY QF_PLAIN_TESTS ${T_NAME})
  endif()
  # The whole binary in one process: a process per test case costs more than most cases (a sanitized game
  # binary takes about a second to start). Each run writes its cases' results to test-results/, which
  # tools/test.sh counts; --gtest_filter picks cases when a binary is run by hand.
  set(filter)
  if(suite_filter)
    set(filter --gtest_filter=${suite_filter})
  endif()
  if(T_SUITES)
    qf_suite_tests(${T_NAME} "${labels};${T_LABELS}" "${suite_filter}" ${sources})
    return()
  endif()
  # ctest starts the binaries with more files first, so a long one does not start last (the measured costs of
  # an earlier run, when there are any, come first).
  list(LENGTH sources cost)
  # SHARDS N: a long binary runs as N ctest tests, each one process running every Nth case (GoogleTest's
  # sharding), so they overlap with the other binaries and none nears the time limit.
  if(T_SHARDS AND T_SHARDS GREATER 1)
    math(EXPR last "${T_SHARDS} - 1")
    math(EXPR cost "${cost} / ${T_SHARDS} + 1")
    foreach(shard RANGE ${last})
      add_test(NAME ${T_NAME}_${shard}
               COMMAND ${T_NAME} --gtest_output=xml:${CMAKE_BINARY_DIR}/test-results/${T_NAME}_${shard}.xml ${filter})
      qf_test_environment(environment ${T_NAME}_${shard})
      set_tests_properties(${T_NAME}_${shard} PROPERTIES LABELS "${labels}" TIMEOUT 1500 COST ${cost}
                           ENVIRONMENT "GTEST_TOTAL_SHARDS=${T_SHARDS};GTEST_SHARD_INDEX=${shard};${environment}")
    endforeach()
    return()
  endif()
  add_test(NAME ${T_NAME}
           COMMAND ${T_NAME} --gtest_output=xml:${CMAKE_BINARY_DIR}/test-results/${T_NAME}.xml ${filter})
  qf_test_environment(environment ${T_NAME})
  set_tests_properties(${T_NAME} PROPERTIES LABELS "${labels}" TIMEOUT 1500 COST ${cost}
                       ENVIRONMENT "${environment}")
endfunction()

# The sources that define a suite the GoogleTest filter names, or no test at all, into out.
function(qf_filter_sources out filter)
  string(REPLACE ":" ";" patterns "${filter}")
  set(named)
  foreach(pattern ${patterns})
    # A parameterised suite's pattern carries its instantiation's prefix ("Prefix/Suite.*").
    string(REGEX REPLACE "^([^/.]*/)?([A-Za-z0-9_]+)\\..*" "\\2" suite "${pattern}")
    list(APPEND named ${suite})
  endforeach()
  set(kept)
  foreach(source ${ARGN})
    file(STRINGS ${source} lines REGEX "^(TEST|TEST_F|TEST_P)\\([A-Za-z0-9_]+,")
    set(keep TRUE)
    if(lines)
      set(keep FALSE)
      foreach(line ${lines})
        string(REGEX REPLACE "^(TEST|TEST_F|TEST_P)\\(([A-Za-z0-9_]+),.*" "\\2" suite "${line}")
        if(suite IN_LIST named)
          set(keep TRUE)
          break()
        endif()
      endforeach()
    endif()
    if(keep)
      list(APPEND kept ${source})
    else()
      # Owned by the binary all the same (the ownership check).
      set_property(GLOBAL APPEND PROPERTY QF_UNBUILT_TEST_SOURCES ${source})
    endif()
  endforeach()
  set(${out} ${kept} PARENT_SCOPE)
endfunction()

# One ctest test per GoogleTest suite of the sources (TEST, TEST_F and TEST_P; a parameterised suite's cases
# carry its instantiation's prefix), each writing its own results to test-results/. With a filter (ThreadSanitizer's,
# or the plain suites of a build without sanitizers) only the suites it names run, each with its patterns.
function(qf_suite_tests binary labels suite_filter)
  set(suites)
  foreach(source ${ARGN})
    file(STRINGS ${source} lines REGEX "^(TEST|TEST_F|TEST_P)\\([A-Za-z0-9_]+,")
    foreach(line ${lines})
      string(REGEX REPLACE "^(TEST|TEST_F|TEST_P)\\(([A-Za-z0-9_]+),.*" "\\2" suite "${line}")
      list(APPEND suites ${suite})
    endforeach()
  endforeach()
  # ctest starts the suites with more cases first (the measured costs of an earlier run, when there are any).
  set(cases ${suites})
  list(REMOVE_DUPLICATES suites)
  set(filter_patterns)
  if(suite_filter)
    string(REPLACE ":" ";" filter_patterns "${suite_filter}")
  endif()
  foreach(suite ${suites})
    set(filter "${suite}.*:*/${suite}.*")
    if(filter_patterns)
      set(filter)
      foreach(pattern ${filter_patterns})
        if(pattern MATCHES "^${suite}\\.")
          list(APPEND filter ${pattern})
        endif()
      endforeach()
      if(NOT filter)
        continue()
      endif()
      list(JOIN filter ":" filter)
    endif()
    add_test(NAME ${suite}
             COMMAND ${binary} --gtest_filter=${filter} --gtest_output=xml:${CMAKE_BINARY_DIR}/test-results/${suite}.xml)
    set(count ${cases})
    list(FILTER count INCLUDE REGEX "^${suite}$")
    list(LENGTH count cost)
    qf_test_environment(environment ${suite})
    set_tests_properties(${suite} PROPERTIES LABELS "${labels}" TIMEOUT 1500 COST ${cost}
                         ENVIRONMENT "${environment}")
  endforeach()
endfunction()
