# check_reproduction.cmake -- runs the asset generator into a scratch folder and fails unless
# every picture and sound it writes matches the committed file byte for byte, with none missing.
# Arguments: -DPYTHON=... -DSOURCE_DIR=... -DWORK_DIR=...
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
execute_process(COMMAND ${PYTHON} ${SOURCE_DIR}/tools/make_assets.py ${WORK_DIR}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the asset generator failed: ${status}")
endif()

file(GLOB committed LIST_DIRECTORIES false RELATIVE ${SOURCE_DIR}
     ${SOURCE_DIR}/graphics/* ${SOURCE_DIR}/graphics/icons/* ${SOURCE_DIR}/graphics/page/*
     ${SOURCE_DIR}/sounds/*)
file(GLOB generated LIST_DIRECTORIES false RELATIVE ${WORK_DIR}
     ${WORK_DIR}/graphics/* ${WORK_DIR}/graphics/icons/* ${WORK_DIR}/graphics/page/*
     ${WORK_DIR}/sounds/*)
list(SORT committed)
list(SORT generated)
if(NOT committed STREQUAL generated)
  message(FATAL_ERROR "file lists differ\n committed: ${committed}\n generated: ${generated}")
endif()
if(committed STREQUAL "")
  message(FATAL_ERROR "no assets found under ${SOURCE_DIR}")
endif()

set(different "")
foreach(name ${committed})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${SOURCE_DIR}/${name} ${WORK_DIR}/${name}
                  RESULT_VARIABLE same)
  if(NOT same EQUAL 0)
    list(APPEND different ${name})
  endif()
endforeach()
if(different)
  message(FATAL_ERROR "generated files differ from the committed ones: ${different}\n"
                      "rerun: /usr/bin/python3 tools/make_assets.py .")
endif()
list(LENGTH committed count)
message(STATUS "${count} asset files reproduce byte for byte")
