# One version number for every program, from the top-level project(VERSION).
#   savers_version            header-only target: savers_version.h with SAVERS_VERSION
#   saver_version_resource(TARGET FILE DESCRIPTION)
#                             adds a VERSIONINFO resource to a Windows program
set(SAVERS_PRODUCT_NAME "Savers")
set(SAVERS_COPYRIGHT "Copyright (C) 2026 the savers authors")

set(SAVERS_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/savers_version.h.in ${SAVERS_GENERATED_DIR}/savers_version.h @ONLY)
add_library(savers_version INTERFACE)
target_include_directories(savers_version INTERFACE ${SAVERS_GENERATED_DIR})

function(saver_version_resource target file description)
  get_filename_component(SAVERS_INTERNAL_NAME ${file} NAME_WE)
  set(SAVERS_ORIGINAL_FILENAME ${file})
  set(SAVERS_FILE_DESCRIPTION ${description})
  set(rc ${SAVERS_GENERATED_DIR}/${target}-version.rc)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/version.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
endfunction()
