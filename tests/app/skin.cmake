rl_test(test_skin
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/SkinTestMain.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PlatformFallback.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SkinFileTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SkinBuilderTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TraceLogTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DrawOutlineTextTest.cpp
  DEPS rl_skinart rl_skin Qt6::Gui)
# The builder's output in the program folder is read back.
add_dependencies(test_skin skin)

rl_fuzzer(fuzz_skinfile
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/FuzzSkinFile.cpp ${CMAKE_CURRENT_LIST_DIR}/PlatformFallback.cpp
  DEPS rl_skin)
if(RL_FUZZ)
  # Seed: the built package, index and bitmap file one after the other.
  set(_seed ${CMAKE_BINARY_DIR}/seeds/fuzz_skinfile/package)
  add_custom_command(OUTPUT ${_seed}
    COMMAND ${CMAKE_COMMAND} -DOUT=${_seed} "-DIN=${CMAKE_BINARY_DIR}/bin/Roadlens.dsc;${CMAKE_BINARY_DIR}/bin/Roadlens.chk"
            -P ${CMAKE_CURRENT_LIST_DIR}/ConcatFiles.cmake
    DEPENDS ${CMAKE_BINARY_DIR}/bin/Roadlens.dsc ${CMAKE_BINARY_DIR}/bin/Roadlens.chk
            ${CMAKE_CURRENT_LIST_DIR}/ConcatFiles.cmake
    VERBATIM)
  add_custom_target(fuzz_skinfile_seed ALL DEPENDS ${_seed})
  add_dependencies(fuzz_skinfile_seed skin)
endif()
