# Video panes and the pane panel.
rl_library(rl_pane
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/PaneLogic.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CPaneVideo.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CPanelPane.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CScreenRecorder.cpp
  DEPS rl_codec rl_store rl_app rl_control common Qt6::Widgets)
target_include_directories(rl_pane PUBLIC ${CMAKE_CURRENT_LIST_DIR})
