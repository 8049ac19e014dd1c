# Runs the room check over a room of fixture files and compares what it
# reports with what each file includes: includes of used rooms, of the room
# itself and of files beside it pass; includes of other rooms (by "" or <>)
# and relative paths are named, each on a line of its own, and stop the build.
# Run by CTest: cmake -DCHECKER=<checkroom.cmake> -DWORK=<scratch folder> -P tst_roomcheck.cmake

cmake_minimum_required(VERSION 3.25)
set(fixtures ${CMAKE_CURRENT_LIST_DIR})
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

function(run_check name files fails expected_output)
  set(list ${WORK}/${name}.cmake)
  set(stamp ${WORK}/${name}.checked)
  file(WRITE ${list} "set(ROOM \"views/chat\")\nset(ROOM_USES \"base;model;views/shared;views/shell\")\n"
                     "set(ROOM_FILES \"${files}\")\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOM_LIST=${list} -DSTAMP=${stamp} -P ${CHECKER}
                  WORKING_DIRECTORY ${fixtures}
                  RESULT_VARIABLE result ERROR_VARIABLE output OUTPUT_QUIET)
  string(REGEX MATCHALL "[^\n]*: error: [^\n]*" reported "${output}")
  string(REPLACE ";" "\n" reported "${reported}")
  set(passed FALSE)
  if(result EQUAL 0)
    set(passed TRUE)
  endif()
  set(stamped FALSE)
  if(EXISTS ${stamp})
    set(stamped TRUE)
  endif()
  if(passed STREQUAL fails OR NOT stamped STREQUAL passed OR NOT reported STREQUAL expected_output)
    message(FATAL_ERROR "${name}: exit ${result}, stamp ${stamped}, reported:\n${reported}\n"
                        "expected:\n${expected_output}")
  endif()
endfunction()

set(uses "which it does not use (it uses base, model, views/shared, views/shell)")
run_check(clean "${fixtures}/src/views/chat/clean.cpp" FALSE "")
run_check(sideways "${fixtures}/src/views/chat/clean.cpp;${fixtures}/src/views/chat/sideways.cpp;${fixtures}/src/views/chat/sideways.h" TRUE
"src/views/chat/sideways.cpp:4: error: room views/chat includes \"views/closet/addedititemview.h\" of room views/closet, ${uses}
src/views/chat/sideways.cpp:6: error: room views/chat includes \"../lens/lensesview.h\" by a relative path: write it from src/, as \"views/shared/theme.h\"
src/views/chat/sideways.cpp:8: error: room views/chat includes \"views/lens/resultview.h\" of room views/lens, ${uses}
src/views/chat/sideways.h:3: error: room views/chat includes \"app/apppages.h\" of room app, ${uses}
src/views/chat/sideways.h:4: error: room views/chat includes \"views/results/resultsurface.h\" of room views/results, ${uses}")
