# Playback without widgets: the local search manager, the playback clock, the sound output
# and the interfaces through which they reach the windows.
rl_library(rl_playback
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/CMgrLocalSearch.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CMgrPlayback.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CViewFeed.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CWaveOutSound.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PlaybackSpeeds.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SearchTimeline.cpp
  DEPS rl_store rl_codec rl_app common platform Qt6::Core)

# The search panel and its time strip, on top of the headless part.
rl_library(rl_playback_ui
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/CPanelSearch.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CPanelSearchInfo.cpp
  DEPS rl_playback rl_control rl_app Qt6::Widgets)
