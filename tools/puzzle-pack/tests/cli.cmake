# Runs the built puzzle-pack as a user would: help, refusals with their
# statuses and messages, builds from pictures made here (a BMP, a PNG with
# transparency under a Unicode name in a Unicode folder, an EXIF-turned
# JPEG, one with two EXIF segments that disagree) and what info and
# extract show of them.
#   TOOL: the program; WORK: a scratch folder; VERSION: the project's;
#   RUN, RUN_DIR: run TOOL as `RUN RUN_DIR TOOL ...` (Wine);
#   WINDOWS: the tool carries its own bare saver, so --base may be left out.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(tool ${TOOL})
if(RUN)
  set(tool ${RUN} ${RUN_DIR} ${TOOL})
endif()

# pack(<expected status> ARGS...): runs the tool; out and err land in
# pack_out and pack_err.
function(pack expected)
  execute_process(COMMAND ${tool} ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL expected)
    message(FATAL_ERROR "${ARGN}: status ${rc}, expected ${expected}\n${out}${err}")
  endif()
  set(pack_out "${out}" PARENT_SCOPE)
  set(pack_err "${err}" PARENT_SCOPE)
endfunction()

function(write_hex path hex)
  string(LENGTH "${hex}" n)
  set(bytes "")
  math(EXPR last "${n} - 2")
  foreach(i RANGE 0 ${last} 2)
    string(SUBSTRING "${hex}" ${i} 2 b)
    string(APPEND bytes "\\x${b}")
  endforeach()
  execute_process(COMMAND printf "${bytes}" OUTPUT_FILE ${path})
endfunction()

# expect_pixel(BMP X Y R G B): the pixel of a bottom-up 24-bit BMP, within 12.
function(expect_pixel bmp x y r g b)
  file(READ ${bmp} head OFFSET 18 LIMIT 8 HEX)
  string(SUBSTRING "${head}" 0 8 w)
  string(SUBSTRING "${head}" 8 8 h)
  foreach(v w h)
    string(REGEX REPLACE "(..)(..)(..)(..)" "\\4\\3\\2\\1" le "${${v}}")
    math(EXPR ${v} "0x${le}")
  endforeach()
  math(EXPR at "54 + (${h} - 1 - ${y}) * ((${w} * 3 + 3) / 4 * 4) + 3 * ${x}")
  file(READ ${bmp} px OFFSET ${at} LIMIT 3 HEX)
  string(SUBSTRING "${px}" 0 2 pb)
  string(SUBSTRING "${px}" 2 2 pg)
  string(SUBSTRING "${px}" 4 2 pr)
  foreach(c r g b)
    math(EXPR got "0x${p${c}}")
    math(EXPR diff "${got} - ${${c}}")
    if(diff GREATER 12 OR diff LESS -12)
      message(FATAL_ERROR "${bmp} (${x}, ${y}): ${pr}${pg}${pb}, expected ${r} ${g} ${b}")
    endif()
  endforeach()
endfunction()

pack(0 --help)
if(NOT pack_out MATCHES "puzzle-pack build --base")
  message(FATAL_ERROR "--help:\n${pack_out}")
endif()

pack(0 --version)
if(NOT pack_out MATCHES "^puzzle-pack ${VERSION}\r?\n$")
  message(FATAL_ERROR "--version: \"${pack_out}\", expected puzzle-pack ${VERSION}")
endif()

# A 2 x 2 BMP and a base that starts like a Windows program.
string(CONCAT bmp "424d460000000000000036000000280000000200000002000000010018000000000010000000"
                  "130b0000130b00000000000000000000" "0000ff00ff000000" "ff000000ffff0000")
write_hex(${WORK}/pic.bmp "${bmp}")
write_hex(${WORK}/base.scr "4d5a9000030000000400")
file(WRITE ${WORK}/text.txt "hi")

# Refusals: status, and the one line on stderr, the same on every platform.
# Each case: status|stderr pattern|arguments separated by commas.
set(out ${WORK}/never.scr)
# The formats each platform's reader takes, as its messages name them.
if(WINDOWS)
  set(formats "JPEG, PNG, BMP, GIF or TIFF")
else()
  set(formats "JPEG, PNG, BMP or GIF")
endif()
set(build_args "build,--base,${WORK}/base.scr,--picture,${WORK}/pic.bmp,-o,${out}")
set(cases
  "2|^puzzle-pack: cannot open ${WORK}/missing.scr: No such file or directory\n$|info,${WORK}/missing.scr"
  "2|^puzzle-pack: cannot read ${WORK}: it is a directory\n$|info,${WORK}"
  "2|^puzzle-pack: unknown command shuffle \\(see puzzle-pack --help\\)\n$|shuffle"
  "2|^puzzle-pack: missing -o \\(see puzzle-pack --help\\)\n$|build,--base,${WORK}/base.scr,--picture,${WORK}/pic.bmp"
  "2|^puzzle-pack: cannot open ${WORK}/none.png: No such file or directory\n$|build,--base,${WORK}/base.scr,--picture,${WORK}/none.png,-o,${out}"
  "1|^puzzle-pack: not a picture this tool reads \\(${formats}\\)\n$|build,--base,${WORK}/base.scr,--picture,${WORK}/text.txt,-o,${out}"
  "1|^puzzle-pack: ${WORK}/text.txt is not a Windows program\n$|build,--base,${WORK}/text.txt,--picture,${WORK}/pic.bmp,-o,${out}"
  "2|^puzzle-pack: --font: the font face must be 1 to 31 characters \\(see puzzle-pack --help\\)\n$|${build_args},--font,ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456"
  "2|^puzzle-pack: --color must be six hexadecimal digits RRGGBB \\(see puzzle-pack --help\\)\n$|${build_args},--color,red"
  "2|^puzzle-pack: cannot write ${WORK}/no/such/dir.scr: No such file or directory\n$|build,--base,${WORK}/base.scr,--picture,${WORK}/pic.bmp,-o,${WORK}/no/such/dir.scr"
  "1|^puzzle-pack: ${WORK}/base.scr: no puzzle in this file\n$|extract,${WORK}/base.scr,-o,${out}"
  "2|^puzzle-pack: cannot write ${WORK}/folder: Is a directory\n$|build,--base,${WORK}/base.scr,--picture,${WORK}/pic.bmp,-o,${WORK}/folder"
)
file(MAKE_DIRECTORY ${WORK}/folder)
foreach(c IN LISTS cases)
  string(REPLACE "|" ";" parts "${c}")
  list(GET parts 0 status)
  list(GET parts 1 says)
  list(GET parts 2 args)
  string(REPLACE "," ";" args "${args}")
  pack(${status} ${args})
  file(GLOB left ${WORK}/*.scr.* ${WORK}/folder.*)
  if(NOT pack_err MATCHES "${says}" OR EXISTS ${out} OR left)
    message(FATAL_ERROR "${args}:\n${pack_err}expected: ${says}\nleft behind: ${left}")
  endif()
endforeach()

pack(0 build --base ${WORK}/base.scr --picture ${WORK}/pic.bmp -o ${WORK}/out.scr --message "Hello")
pack(0 info ${WORK}/out.scr)
if(NOT pack_out MATCHES "message: +Hello" OR NOT pack_out MATCHES "picture: +2 x 2")
  message(FATAL_ERROR "info:\n${pack_out}")
endif()

# Without --base: the Windows tool uses the saver it carries.
if(WINDOWS)
  pack(0 build --picture ${WORK}/pic.bmp -o ${WORK}/own.scr --message "Built in")
  pack(0 info ${WORK}/own.scr)
  file(READ ${WORK}/own.scr mz LIMIT 2 HEX)
  if(NOT pack_out MATCHES "message: +Built in" OR NOT mz STREQUAL "4d5a")
    message(FATAL_ERROR "built-in saver:\n${pack_out}")
  endif()
else()
  pack(2 build --picture ${WORK}/pic.bmp -o ${WORK}/own.scr)
  if(NOT pack_err MATCHES "missing --base")
    message(FATAL_ERROR "no --base:\n${pack_err}")
  endif()
endif()

# A PNG whose right half is transparent, under Unicode names: lands on white.
set(folder "${WORK}/写真")
file(MAKE_DIRECTORY "${folder}")
execute_process(COMMAND convert -size 40x30 xc:none -fill "#dc1e1e" -draw "rectangle 0,0 19,29" "PNG32:${folder}/Blüte.png"
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "ImageMagick could not make the test picture")
endif()
pack(0 build --base ${WORK}/base.scr --picture "${folder}/Blüte.png" -o "${folder}/Blüte.scr" --message "Grüße")
pack(0 info "${folder}/Blüte.scr")
if(NOT pack_out MATCHES "title: +Blüte\n" OR NOT pack_out MATCHES "message: +Grüße\n" OR NOT pack_out MATCHES "picture: +40 x 30")
  message(FATAL_ERROR "info of the Unicode-named saver:\n${pack_out}")
endif()
pack(0 extract "${folder}/Blüte.scr" -o "${folder}/Blüte.bmp")
expect_pixel("${folder}/Blüte.bmp" 8 15 220 30 30)
expect_pixel("${folder}/Blüte.bmp" 32 15 255 255 255)

# A JPEG stored lying on its side (40 x 20: red left, blue right) whose EXIF
# orientation 6 says "turn right": upright it is 20 x 40, red on top.
execute_process(COMMAND convert -size 40x20 xc:red -fill blue -draw "rectangle 20,0 39,19" -quality 95 "${WORK}/side.jpg")
file(READ "${WORK}/side.jpg" jpeg HEX)
string(CONCAT exif "ffe10022" "457869660000" "4d4d002a00000008" "0001" "011200030000000100060000" "00000000")
string(SUBSTRING "${jpeg}" 0 4 soi)
string(SUBSTRING "${jpeg}" 4 -1 rest)
write_hex("${WORK}/turned.jpg" "${soi}${exif}${rest}")
pack(0 build --base ${WORK}/base.scr --picture "${WORK}/turned.jpg" -o "${WORK}/turned.scr")
pack(0 info "${WORK}/turned.scr")
if(NOT pack_out MATCHES "picture: +20 x 40")
  message(FATAL_ERROR "info of the turned JPEG:\n${pack_out}")
endif()
pack(0 extract "${WORK}/turned.scr" -o "${WORK}/turned.bmp")
expect_pixel("${WORK}/turned.bmp" 10 8 254 0 0)
expect_pixel("${WORK}/turned.bmp" 10 32 0 0 254)
# A second EXIF segment that says 8 ("turn left"): the first one counts, as
# in the slideshow (base/picture/ExifOrientation.h), so red stays on top.
string(CONCAT exif8 "ffe10022" "457869660000" "4d4d002a00000008" "0001" "011200030000000100080000" "00000000")
write_hex("${WORK}/two-exif.jpg" "${soi}${exif}${exif8}${rest}")
pack(0 build --base ${WORK}/base.scr --picture "${WORK}/two-exif.jpg" -o "${WORK}/two-exif.scr")
pack(0 extract "${WORK}/two-exif.scr" -o "${WORK}/two-exif.bmp")
expect_pixel("${WORK}/two-exif.bmp" 10 8 254 0 0)
expect_pixel("${WORK}/two-exif.bmp" 10 32 0 0 254)

# An animated GIF gives its first frame; a TIFF is read where the system
# has a codec for it (Windows) and refused elsewhere.
execute_process(COMMAND convert -delay 50 -size 24x16 "xc:#1428d2" "xc:#1ec828" "${WORK}/two.gif" RESULT_VARIABLE rc)
execute_process(COMMAND convert -size 24x16 "xc:#dc1e1e" "${WORK}/red.tif" RESULT_VARIABLE rc2)
if(NOT rc EQUAL 0 OR NOT rc2 EQUAL 0)
  message(FATAL_ERROR "ImageMagick could not make the GIF and TIFF pictures")
endif()
pack(0 build --base ${WORK}/base.scr --picture "${WORK}/two.gif" -o "${WORK}/gif.scr")
pack(0 extract "${WORK}/gif.scr" -o "${WORK}/gif.bmp")
expect_pixel("${WORK}/gif.bmp" 12 8 20 40 210)
if(WINDOWS)
  pack(0 build --base ${WORK}/base.scr --picture "${WORK}/red.tif" -o "${WORK}/tif.scr")
  pack(0 extract "${WORK}/tif.scr" -o "${WORK}/tif.bmp")
  expect_pixel("${WORK}/tif.bmp" 12 8 220 30 30)
else()
  pack(1 build --base ${WORK}/base.scr --picture "${WORK}/red.tif" -o "${WORK}/tif.scr")
endif()
