rl_test(test_skin
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/SkinTestMain.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SkinFileTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SkinBuilderTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TraceLogTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DrawOutlineTextTest.cpp
  DEPS rl_skinart rl_skin Qt6::Gui)
# The builder's output in the program folder is read back.
add_dependencies(test_skin skin)
