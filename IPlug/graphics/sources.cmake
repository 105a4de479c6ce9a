# Editor sources of iplug_core_graphics.
target_sources(iplug_core_graphics PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/IControl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IGraphics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IGraphicsOffscreen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IImageResources.cpp
)
