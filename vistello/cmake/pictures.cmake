# Picture list, loading and sizing, and the small MiscUtils helpers.
#   vistello_miscutils        platform-free path and text helpers (also used by the options dialog)
#   vistello_pictures         platform-free picture list, ordering, sizing, captions, resampling
#   vistello_pictures_win32   directory listing (FindFirstFileA) and the WIC picture loader
set(vistello_miscutils_sources MiscUtils.cpp)
if(WIN32)
  list(APPEND vistello_miscutils_sources win32/SystemDir.cpp)
endif()
saver_library(vistello_miscutils SOURCES ${vistello_miscutils_sources})

saver_native_test(vistello_miscutils_test
  SOURCES tests/MiscUtilsTest.cpp
  LIBS vistello_miscutils)

saver_library(vistello_pictures
  SOURCES PictureList.cpp PictureLoading.cpp PictureResample.cpp
  LIBS vistello_miscutils vistello_settings)

saver_native_test(vistello_pictures_test
  SOURCES tests/PictureListTest.cpp tests/PictureLoadingTest.cpp tests/PictureResampleTest.cpp
  LIBS vistello_pictures)
