# Picture list, loading and sizing, and the small MiscUtils helpers.
#   vistello_miscutils        platform-free path and text helpers (also used by the options dialog)
#   vistello_pictures         platform-free picture list, ordering, sizing, captions, resampling,
#                             turning upright by the EXIF orientation (base/picture: savers_picture)
#   vistello_prepare          platform-free worker that prepares the next picture, and the switches it feeds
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
  SOURCES PictureList.cpp PictureDealer.cpp PictureLoading.cpp ShowScale.cpp PictureResample.cpp PictureOrientation.cpp
          PictureHeader.cpp
  LIBS vistello_miscutils vistello_settings savers_picture)

saver_native_test(vistello_pictures_test
  SOURCES tests/PictureListTest.cpp tests/PictureLoadingTest.cpp tests/ShowScaleTest.cpp tests/PictureDealerTest.cpp
          tests/PictureResampleTest.cpp tests/PictureHeaderTest.cpp
  LIBS vistello_pictures)

# The next picture prepared on a worker thread, and the switches it feeds.
find_package(Threads REQUIRED)
saver_library(vistello_prepare
  SOURCES NextPicturePreparer.cpp PreparedSwitch.cpp
  LIBS vistello_pictures Threads::Threads)

saver_native_test(vistello_prepare_test
  SOURCES tests/NextPicturePreparerTest.cpp
  LIBS vistello_prepare)

if(WIN32)
  add_library(vistello_pictures_win32 STATIC win32/FindFileLister.cpp win32/WicPictureLoader.cpp win32/WicPictureTypes.cpp
              win32/FileHeaderSize.cpp win32/JpegFileDecode.cpp)
  target_include_directories(vistello_pictures_win32 PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/win32)
  target_link_libraries(vistello_pictures_win32 PUBLIC vistello_pictures savers_base_win32 windowscodecs ole32 uuid
                        PRIVATE savers_libjpeg)
  saver_warnings(vistello_pictures_win32)

  # Picture files for the loader tests, made with ImageMagick at build time.
  find_program(SAVERS_CONVERT convert REQUIRED)
  set(picture_fixtures ${CMAKE_CURRENT_BINARY_DIR}/picture-fixtures)
  add_custom_command(OUTPUT ${picture_fixtures}/quad.bmp
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/win32/tests/make-picture-fixtures.sh ${picture_fixtures} ${SAVERS_CONVERT}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/win32/tests/make-picture-fixtures.sh
            ${CMAKE_CURRENT_SOURCE_DIR}/win32/tests/exif_orientation.py
    COMMENT "Making picture fixtures")
  add_custom_target(vistello_picture_fixtures DEPENDS ${picture_fixtures}/quad.bmp)

  saver_wine_test(vistello_pictures_wine_test
    SOURCES win32/tests/PictureLoaderWineTest.cpp win32/tests/WicFrameDecodeWineTest.cpp
            win32/tests/PhotoLibraryWineTest.cpp
    LIBS vistello_pictures_win32)
  add_dependencies(vistello_pictures_wine_test vistello_picture_fixtures)
endif()

if(WIN32)
  # Timing of the picture step under Wine: run win32/bench/run-picture-bench.sh
  # by hand (not a test).
  add_executable(picture_load_bench EXCLUDE_FROM_ALL win32/bench/PictureLoadBench.cpp)
  target_link_libraries(picture_load_bench PRIVATE vistello_pictures_win32)
  saver_warnings(picture_load_bench)

  # The switch tick's time on the window's thread: run
  # win32/bench/run-switch-bench.sh by hand (not a test).
  add_executable(switch_tick_bench EXCLUDE_FROM_ALL win32/bench/SwitchTickBench.cpp win32/SaverCanvasGdi.cpp)
  target_include_directories(switch_tick_bench PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/win32)
  target_link_libraries(switch_tick_bench PRIVATE vistello_saver vistello_prepare vistello_pictures_win32 gdi32 user32)
  target_link_options(switch_tick_bench PRIVATE -mconsole)
  saver_warnings(switch_tick_bench)
endif()

saver_benchmark(vistello_pictures_bench SOURCES bench/PicturesBench.cpp LIBS vistello_pictures)

saver_fuzz_target(vistello_resample_fuzz SOURCES fuzz/ResampleFuzz.cpp LIBS vistello_pictures SECONDS 20)
