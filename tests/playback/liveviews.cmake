rl_test(test_liveviews_logic
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/LiveViewsLogicTest.cpp
  DEPS rl_liveviews_logic)

rl_test(test_liveviews QTTEST
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/LiveViewsTest.cpp
  DEPS rl_liveviews Qt6::Widgets)
