# Runs the built puzzle-pack as a user would: help, a refusal, a build and
# its info. TOOL: the program; WORK: a scratch folder; VERSION: the project's.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

execute_process(COMMAND ${TOOL} --help RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out MATCHES "puzzle-pack build --base")
  message(FATAL_ERROR "--help: status ${rc}\n${out}")
endif()

execute_process(COMMAND ${TOOL} --version RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "puzzle-pack ${VERSION}\n")
  message(FATAL_ERROR "--version: status ${rc}\n${out}")
endif()

execute_process(COMMAND ${TOOL} info ${WORK}/missing.scr RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 2 OR NOT err MATCHES "^puzzle-pack: cannot open")
  message(FATAL_ERROR "info on a missing file: status ${rc}\n${err}")
endif()

# A 2 x 2 BMP and a base that starts like a Windows program.
string(CONCAT bmp "424d460000000000000036000000280000000200000002000000010018000000000010000000"
                  "130b0000130b00000000000000000000" "0000ff00ff000000" "ff000000ffff0000")
file(WRITE ${WORK}/hex.txt "${bmp}")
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
write_hex(${WORK}/pic.bmp "${bmp}")
write_hex(${WORK}/base.scr "4d5a9000030000000400")

execute_process(COMMAND ${TOOL} build --base ${WORK}/base.scr --picture ${WORK}/pic.bmp -o ${WORK}/out.scr
                        --message "Hello"
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "build: status ${rc}\n${err}")
endif()
execute_process(COMMAND ${TOOL} info ${WORK}/out.scr RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out MATCHES "message: +Hello" OR NOT out MATCHES "picture: +2 x 2")
  message(FATAL_ERROR "info: status ${rc}\n${out}")
endif()
