# Skin package reader, resource bitmaps, overlay text and the trace log: headless (Qt Core and
# Gui, no widgets).
rl_library(rl_skin
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/SkinControl_Info.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CBmpCtrl.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CSkinFile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ResourceBitmap.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DrawOutlineText.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TraceLog.cpp
  DEPS platform Qt6::Core Qt6::Gui)
