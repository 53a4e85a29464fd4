# The local search manager and the playback clock headless, the search panel with Qt Test,
# and the program playing a generated card.
rl_test(test_local_playback
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/LocalPlaybackTest.cpp ${CMAKE_CURRENT_LIST_DIR}/SearchTextsTest.cpp
  DEPS rl_playback rl_media)

rl_test(test_search_panel QTTEST
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SearchPanelTest.cpp
  DEPS rl_playback_ui rl_media rl_cardgen)

# The program on a generated card, with sound into a private PulseAudio null sink.
rl_test(test_playback_end_to_end QTTEST
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PlaybackEndToEndTest.cpp ${CMAKE_CURRENT_LIST_DIR}/../frame/ShellFixture.cpp
          ${CMAKE_CURRENT_LIST_DIR}/../codec/PulseServer.cpp
  DEPS rl_frame rl_app_ui rl_cardgen common_ui Qt6::Widgets)
add_dependencies(test_playback_end_to_end skin)
