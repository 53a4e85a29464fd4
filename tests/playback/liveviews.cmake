rl_test(test_liveviews_logic
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/LiveViewsLogicTest.cpp
  DEPS rl_liveviews_logic)

rl_test(test_liveviews QTTEST
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/LiveViewsTest.cpp
  DEPS rl_liveviews Qt6::Widgets)

# The map page in a real web view (offscreen, no network needed).
if(TARGET Qt6::WebEngineWidgets)
  rl_test(test_mapview QTTEST
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/MapViewTest.cpp
    DEPS rl_liveviews Qt6::Widgets
    LABELS webengine)
  add_dependencies(test_mapview skin)
endif()
