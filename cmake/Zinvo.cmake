# One function per kind of target, so every target gets the same flags, headers and labels.

set(ZINVO_PCH "${CMAKE_SOURCE_DIR}/cmake/pch.h")

# Batches of 16 files cost about a third of the CPU time of one compiler run per file; with them
# the precompiled header no longer pays for itself (measured with scripts/build-profile). Batches
# of 32 cost a quarter less again (the forms library: 125 s of CPU in 9 batches, 94 s in 5); a
# target whose files clash in larger batches sets its own UNITY_BUILD_BATCH_SIZE after creating it.
option(ZINVO_UNITY "Compile the files of each target in batches" ON)
set(ZINVO_UNITY_BATCH 32 CACHE STRING "Files per unity batch")
set(ZINVO_TEST_UNITY_BATCH 32 CACHE STRING "Most files per unity batch of the test programs")
option(ZINVO_PCH_ON "Precompiled header cmake/pch.h" OFF)
# The test programs' own code is compiled with -Og: at -O2 a batch of tests costs 1.7 times the
# CPU (GoogleTest's macros are mostly code to optimise). Not -O0: the inline and template code a
# test shares with the libraries (nlohmann json, Qt and std templates) is linked once, from the
# first object that has it, a test's; at -O0 the local server ran its JSON six times slower.
set(ZINVO_TEST_OPTIMIZE "-Og" CACHE STRING "Optimisation flag of the test programs' own code")

# A build that only wants to see the benchmarks compile and link may pass -O0 (an eighth less CPU:
# they are mostly header parsing); their figures need the release flags.
set(ZINVO_BENCH_OPTIMIZE "" CACHE STRING "Optimisation flag of the benchmark programs (empty: the build type's)")

# zinvo_test_flags(target): the flags of a test program or test support library.
function(zinvo_test_flags target)
  zinvo_set_flags(${target})
  target_compile_options(${target} PRIVATE ${ZINVO_TEST_OPTIMIZE})
endfunction()

# zinvo_size_batches(target): a last batch of a few files costs nearly a whole batch (the headers
# are parsed again for them), so a remainder of at most a quarter of a batch is spread over the
# others, which grow by a few files. The test programs (ZINVO_UNITY_EVEN) instead fill the fewest
# batches of at most their size equally: a test batch of 38 files took 2 GB of memory, two of 19
# take 1.3-1.8 GB each. A build folder configured before keeps its cached batch sizes.
function(zinvo_size_batches target)
  get_target_property(sources ${target} SOURCES)
  set(count 0)
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.(cpp|cxx|cc)$")
      continue()
    endif()
    get_source_file_property(skip "${source}" SKIP_UNITY_BUILD_INCLUSION)
    get_source_file_property(definitions "${source}" COMPILE_DEFINITIONS)
    get_source_file_property(options "${source}" COMPILE_OPTIONS)
    if(skip OR definitions OR options)
      continue()
    endif()
    math(EXPR count "${count} + 1")
  endforeach()
  get_target_property(size ${target} UNITY_BUILD_BATCH_SIZE)
  if(count EQUAL 0)
    return()
  endif()
  math(EXPR batches "(${count} + ${size} - 1) / ${size}")
  math(EXPR remainder "${count} - (${batches} - 1) * ${size}")
  math(EXPR quarter "${size} / 4")
  get_target_property(even ${target} ZINVO_UNITY_EVEN)
  if(even)
    if(batches GREATER 1)
      math(EXPR size "(${count} + ${batches} - 1) / ${batches}")
      set_target_properties(${target} PROPERTIES UNITY_BUILD_BATCH_SIZE ${size})
    endif()
  elseif(batches GREATER 1 AND remainder LESS_EQUAL quarter)
    math(EXPR batches "${batches} - 1")
    math(EXPR size "(${count} + ${batches} - 1) / ${batches}")
    set_target_properties(${target} PROPERTIES UNITY_BUILD_BATCH_SIZE ${size})
  endif()
endfunction()

function(zinvo_set_flags target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-missing-field-initializers)
  if(ZINVO_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ZINVO_UNITY_BATCH})
    # At the end of the folder, when the files that are compiled alone are known.
    cmake_language(EVAL CODE "cmake_language(DEFER CALL zinvo_size_batches [[${target}]])")
    # A batch includes the .cpp files, so GCC takes their anonymous types for types of headers.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
  target_compile_definitions(${target} PRIVATE
    QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_URL_CAST_FROM_STRING
    QT_NO_CAST_FROM_BYTEARRAY QT_USE_QSTRINGBUILDER)
endfunction()

# zinvo_add_library(NAME [DIR dir] [QT_WIDGETS] DEPENDS ...)
# Sources are every .cpp/.h of DIR (default: the current folder) and of its ui/ subfolder when
# QT_WIDGETS is set, so a new class is just two new files.
function(zinvo_add_library name)
  cmake_parse_arguments(ARG "QT_WIDGETS" "DIR" "DEPENDS;EXCLUDE" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  file(GLOB sources CONFIGURE_DEPENDS "${ARG_DIR}/*.cpp" "${ARG_DIR}/*.h")
  if(ARG_QT_WIDGETS)
    file(GLOB ui_sources CONFIGURE_DEPENDS "${ARG_DIR}/ui/*.cpp" "${ARG_DIR}/ui/*.h")
    list(APPEND sources ${ui_sources})
  endif()
  foreach(ex ${ARG_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "${ex}")
  endforeach()
  add_library(${name} STATIC ${sources})
  set_target_properties(${name} PROPERTIES AUTOMOC ON POSITION_INDEPENDENT_CODE ON)
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  zinvo_set_flags(${name})
  if(ZINVO_PCH_ON)
    target_precompile_headers(${name} PRIVATE "${ZINVO_PCH}")
  endif()
endfunction()

# zinvo_add_test(NAME LABEL label [GUI] [SOURCES ...] [EXCLUDE regex...] DEPENDS ...)
# Without SOURCES: every *_test.cpp of the current folder. Each program is one ctest entry with its
# folder's label (`ctest -L platform`); one process per program keeps start-up and shared fixtures
# (a database cluster) paid once. A single case: `platform_tests --gtest_filter=Currency.*`.
function(zinvo_add_test name)
  cmake_parse_arguments(ARG "GUI" "" "LABEL;SOURCES;DEPENDS;EXCLUDE" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp")
  endif()
  foreach(ex ${ARG_EXCLUDE})
    list(FILTER ARG_SOURCES EXCLUDE REGEX "${ex}")
  endforeach()
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  if(ARG_GUI)
    set(test_main zinvo_test_main_gui)
  else()
    set(test_main zinvo_test_main)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} zinvo_test_support ${test_main} GTest::gtest GTest::gmock)
  zinvo_test_flags(${name})
  if(ZINVO_UNITY)
    set_target_properties(${name} PROPERTIES UNITY_BUILD_BATCH_SIZE ${ZINVO_TEST_UNITY_BATCH} ZINVO_UNITY_EVEN ON)
  endif()
  if(ZINVO_PCH_ON)
    target_precompile_headers(${name} PRIVATE "${ZINVO_PCH}")
  endif()
  # Relative, so the objects are the same in every clone; support/PastasTeste.h finds the tree.
  file(RELATIVE_PATH data_folder "${CMAKE_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}/data")
  target_compile_definitions(${name} PRIVATE ZINVO_TEST_DATA_FOLDER="${data_folder}")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABEL}" ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  if(DEFINED ZINVO_TEST_COST_${name})
    set_tests_properties(${name} PROPERTIES COST ${ZINVO_TEST_COST_${name}})
  endif()
endfunction()

# zinvo_add_bench(NAME SOURCES ... DEPENDS ...)
function(zinvo_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} benchmark::benchmark)
  zinvo_set_flags(${name})
  target_compile_options(${name} PRIVATE ${ZINVO_BENCH_OPTIMIZE})
  if(ZINVO_PCH_ON)
    target_precompile_headers(${name} PRIVATE "${ZINVO_PCH}")
  endif()
endfunction()

# libFuzzer programs (clang only): one flag set for all of them.
set(ZINVO_FUZZ_FLAGS -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)

# zinvo_add_fuzzer(name SOURCES <files below src/> LIBS <libraries>): the fuzzer <name>.cpp of the
# calling folder with those sources of the tree compiled into it, instrumented.
function(zinvo_add_fuzzer name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  list(TRANSFORM F_SOURCES PREPEND "${CMAKE_SOURCE_DIR}/src/")
  add_executable(${name} ${name}.cpp ${F_SOURCES})
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}/src")
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  zinvo_set_flags(${name})
  target_compile_options(${name} PRIVATE ${ZINVO_FUZZ_FLAGS})
  target_link_options(${name} PRIVATE ${ZINVO_FUZZ_FLAGS})
endfunction()
