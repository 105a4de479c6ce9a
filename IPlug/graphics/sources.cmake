# Editor sources of iplug_core.
target_sources(iplug_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/IControl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IGraphics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IGraphicsOffscreen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IImageResources.cpp
)
