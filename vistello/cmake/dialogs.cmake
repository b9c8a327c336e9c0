# Options dialog, about box, preview and password change: added to vistello.scr.
if(WIN32 AND TARGET vistello_scr)
  target_sources(vistello_scr PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/win32/ModesStub.cpp)
endif()
