# rl_library(name SOURCES ... DEPS ...): one static library per source folder. Its own folder is
# private: other folders name its headers from the repository root ("roadlens/store/CInfoFrameIdx.h"),
# files of the folder by their bare names.
function(rl_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_DEPS})
endfunction()

# rl_module(name SOURCES ... DEPS ...): a module the programs load with dlopen, beside them in
# bin/. Only its entry is visible; the static pieces stay private to it (it keeps its own copies
# rather than binding to the program's), and it must resolve all it uses itself.
function(rl_module name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} MODULE ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  set_target_properties(${name} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  target_link_options(${name} PRIVATE -Wl,--exclude-libs,ALL -Wl,--as-needed)
  # The sanitizer and fuzzer runtimes come with the program.
  if(NOT RL_SANITIZE AND NOT RL_FUZZ)
    target_link_options(${name} PRIVATE -Wl,--no-undefined)
  endif()
endfunction()

# rl_test(name SOURCES ... DEPS ... [QTTEST] [MOUNTS]): a GoogleTest or Qt Test executable registered
# with ctest. Every test runs offscreen with a private home, so nothing touches the user's own
# settings. MOUNTS: the test mounts cards (tests/support/FailingCard.h); it runs in a private
# mount namespace where unshare exists, so its mounts vanish with it.
find_program(RL_UNSHARE unshare)
# Test code itself is not worth optimising: the code under test keeps the build's level, and
# the test sources compile about three times faster. Fortify needs optimisation.
set(RL_TEST_COMPILE_OPTIONS -O0 -g1 -U_FORTIFY_SOURCE)
function(rl_test name)
  cmake_parse_arguments(A "QTTEST;MOUNTS" "TIMEOUT" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${RL_TEST_COMPILE_OPTIONS})
  if(RL_LLD)
    target_link_options(${name} PRIVATE -fuse-ld=lld)
  endif()
  set_target_properties(${name} PROPERTIES RL_KIND test)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  if(A_QTTEST)
    target_link_libraries(${name} PRIVATE ${A_DEPS} Qt6::Test rl_testsupport)
  else()
    target_link_libraries(${name} PRIVATE ${A_DEPS} rl_testsupport GTest::gtest)
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  if(A_MOUNTS AND RL_UNSHARE)
    add_test(NAME ${name} COMMAND ${RL_UNSHARE} --mount --propagation private $<TARGET_FILE:${name}>)
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  # The codec module the program's panes and exports load, beside the tests.
  if(TARGET roadlens_codec)
    add_dependencies(${name} roadlens_codec)
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${A_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTWEBENGINE_CHROMIUM_FLAGS=--no-sandbox --disable-gpu;RL_TEST_ARTIFACTS=${CMAKE_BINARY_DIR}/test-artifacts")
  if(A_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${A_LABELS}")
  endif()
endfunction()

# rl_fuzzer(name SOURCES ... DEPS ...): a libFuzzer target named fuzz_*, built only with RL_FUZZ.
# scripts/fuzz.sh runs each with the seed files in build/fuzz/seeds/<name>.
function(rl_fuzzer name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT RL_FUZZ)
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  if(NOT TARGET fuzzers)
    add_custom_target(fuzzers)
  endif()
  add_dependencies(fuzzers ${name})
endfunction()

# Seeds a fuzz target with the files matching `pattern` of another target's seeds (those made
# from the recording readers' generated card).
function(rl_fuzz_seeds_from name from pattern)
  if(NOT RL_FUZZ OR NOT TARGET cardgen)
    return()
  endif()
  set(_seeds ${CMAKE_BINARY_DIR}/seeds/${name})
  set(_src ${CMAKE_BINARY_DIR}/seeds/${from})
  add_custom_command(OUTPUT ${_seeds}/.done
    COMMAND ${CMAKE_COMMAND} -DSRC=${_src} -DDST=${_seeds} "-DPATTERNS=${pattern}"
            -P ${PROJECT_SOURCE_DIR}/tests/store/CopySeeds.cmake
    DEPENDS ${_src}/.done ${PROJECT_SOURCE_DIR}/tests/store/CopySeeds.cmake
    VERBATIM)
  add_custom_target(${name}_seeds ALL DEPENDS ${_seeds}/.done)
  add_dependencies(${name}_seeds recording_fuzz_seeds)
  add_dependencies(${name} ${name}_seeds)
endfunction()

# Both programs' icons as the skin builder renders them into the icon theme folder: a picture
# at each size of AppIconSizes() and a scalable one.
set(RL_PROGRAM_ICONS)
foreach(_name roadlens riviruzozore)
  foreach(_size 16 22 24 32 48 64 128 256)
    list(APPEND RL_PROGRAM_ICONS ${RL_ICON_THEME_FOLDER}/${_size}x${_size}/apps/${_name}.png)
  endforeach()
  list(APPEND RL_PROGRAM_ICONS ${RL_ICON_THEME_FOLDER}/scalable/apps/${_name}.svg)
endforeach()

# rl_program_icon(target name): builds the pictures of the icon `name` into the program
# (":/icons/<n>x<n>/apps/<name>.png"), for where no installed icon theme has it: the build
# and the portable archive.
function(rl_program_icon target name)
  list(FILTER RL_PROGRAM_ICONS INCLUDE REGEX "/${name}\\.png$")
  set_source_files_properties(${RL_PROGRAM_ICONS} PROPERTIES GENERATED TRUE)
  qt_add_resources(${target} ${name}_icon PREFIX /icons BASE ${RL_ICON_THEME_FOLDER} FILES ${RL_PROGRAM_ICONS})
  add_dependencies(${target} skin)
endfunction()
