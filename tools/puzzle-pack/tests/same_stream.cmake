# puzzle-pack.exe under Wine against the Linux tool: from the same pictures
# both must store the same JPEG bytes, and a saver built on Windows must
# decode to its source photo at 40 dB PSNR or better.
#   TOOL, RUN, RUN_DIR: puzzle-pack.exe and how to run it (Wine);
#   NATIVE_TOOL: the Linux puzzle-pack; BASE: a bare saver; WORK: scratch.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
if(NOT EXISTS ${NATIVE_TOOL})
  message(FATAL_ERROR "${NATIVE_TOOL} is missing: build the native preset first")
endif()
set(photo /usr/share/backgrounds/mate/nature/GreenMeadow.jpg)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${ARGN}: status ${rc}\n${out}${err}")
  endif()
  set(run_out "${out}${err}" PARENT_SCOPE)
endfunction()

# The JPEG stream a saver carries: the last bytes of its record.
function(stream_of tool saver var)
  run(${tool} info ${saver})
  if(NOT run_out MATCHES "stream: +([0-9]+) bytes")
    message(FATAL_ERROR "info ${saver}:\n${run_out}")
  endif()
  file(SIZE ${saver} size)
  math(EXPR at "${size} - ${CMAKE_MATCH_1}")
  file(READ ${saver} hex OFFSET ${at} HEX)
  set(${var} "${hex}" PARENT_SCOPE)
endfunction()

# Pictures: flat colours and a photo as lossless files, and a JPEG with
# full-resolution colour (which both platforms' decoders read alike).
run(convert -size 96x64 "xc:#dc1e1e" -fill "#1ec828" -draw "rectangle 48,0 95,31" -fill "#1428d2"
    -draw "rectangle 0,32 47,63" ${WORK}/quad.bmp)
run(convert -size 90x60 "gradient:#204080-#f0c020" -fill none -stroke white -draw "circle 45,30 45,10" PNG32:${WORK}/alpha.png)
run(convert ${photo} -resize 640x512 ${WORK}/photo.png)
execute_process(COMMAND convert ${WORK}/photo.png ppm:- COMMAND cjpeg -quality 92 -sample 1x1 OUTPUT_FILE ${WORK}/photo444.jpg)

set(wine_tool ${RUN} ${RUN_DIR} ${TOOL})
foreach(case "quad.bmp" "alpha.png" "photo.png" "photo444.jpg" "photo.png,--max-size,300x300,--quality,75")
  string(REPLACE "," ";" args "${case}")
  list(POP_FRONT args picture)
  run(${NATIVE_TOOL} build --base ${BASE} --picture ${WORK}/${picture} -o ${WORK}/linux.scr ${args})
  run(${wine_tool} build --base ${BASE} --picture ${WORK}/${picture} -o ${WORK}/windows.scr ${args})
  stream_of(${NATIVE_TOOL} ${WORK}/linux.scr linux)
  stream_of(${NATIVE_TOOL} ${WORK}/windows.scr windows)
  string(LENGTH "${linux}" n)
  if(NOT linux STREQUAL windows OR n LESS 200)
    message(FATAL_ERROR "${case}: the Windows tool stored a different JPEG stream")
  endif()
  message(STATUS "${case}: the same ${n} hex digits")
endforeach()

# A saver made on Windows from a camera JPEG shows that photo.
run(${wine_tool} build --picture ${photo} -o ${WORK}/photo.scr)
run(${wine_tool} extract ${WORK}/photo.scr -o ${WORK}/photo.bmp)
execute_process(COMMAND compare -metric PSNR ${photo} ${WORK}/photo.bmp null: ERROR_VARIABLE psnr)
string(REGEX MATCH "^[0-9.]+" psnr "${psnr}")
if(NOT psnr OR psnr LESS 40)
  message(FATAL_ERROR "extract of the Windows-made saver: PSNR ${psnr} dB, want 40 or more")
endif()
message(STATUS "extract against the source photo: ${psnr} dB")
