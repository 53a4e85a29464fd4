# The live views: G-sensor window and status strip, external data window, map view and map
# window. Their arithmetic and texts sit in a headless library; the windows on top of it.
rl_library(rl_liveviews_logic
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/QV_SensorInfo.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SensorGraph.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LiveViewTexts.cpp
  DEPS rl_store rl_app common Qt6::Core Qt6::Gui)

rl_library(rl_liveviews
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/LiveViewSupport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CWndSensorInfo.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CWndInfo.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CDlgGsensor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CWndExternal.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CDlgExternal.cpp
  DEPS rl_liveviews_logic rl_app_ui rl_store platform Qt6::Widgets)

# The map view needs the web engine; without it the map window keeps its GPS strip only.
target_sources(rl_liveviews PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CWndMapInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CDlgInfo.cpp)
if(TARGET Qt6::WebEngineWidgets AND TARGET Qt6::WebChannel)
  target_sources(rl_liveviews PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/CMapViewBase.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CQVHtmlView.cpp)
  target_compile_definitions(rl_liveviews PUBLIC RL_HAVE_WEBENGINE)
  target_link_libraries(rl_liveviews PUBLIC Qt6::WebEngineWidgets Qt6::WebChannel)
endif()

# The map page beside the executables; its marker images come from the skin builder.
configure_file(${PROJECT_SOURCE_DIR}/roadlens/res/map/214.html ${CMAKE_BINARY_DIR}/bin/map/214.html COPYONLY)
