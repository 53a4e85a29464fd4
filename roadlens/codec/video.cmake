# The H.264 decoder, the picture filters it applies and the JPEG encoder.
rl_library(rl_video
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/CCodecH264.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CJpegEncoder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CodecLogCallback.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PictureFilters.cpp
  DEPS PkgConfig::FFMPEG PkgConfig::TURBOJPEG Qt6::Gui)
