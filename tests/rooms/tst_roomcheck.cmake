# Runs the room check over a room of fixture files and compares what it
# reports with what each file includes: includes of used rooms, of the room
# itself and of files beside it pass; includes of other rooms (by "" or <>)
# and relative paths are named, each on a line of its own, and stop the build.
# Then each page room, with the rooms the project's CMakeLists.txt lets it
# use, may include the shell but not the settings page.
# Run by CTest: cmake -DCHECKER=<checkroom.cmake> -DROOTLISTS=<the root CMakeLists.txt>
#               -DWORK=<scratch folder> -P tst_roomcheck.cmake

cmake_minimum_required(VERSION 3.25)
set(fixtures ${CMAKE_CURRENT_LIST_DIR})
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

function(run_check name files fails expected_output)
  set(list ${WORK}/${name}.cmake)
  set(stamp ${WORK}/${name}.checked)
  file(WRITE ${list} "set(ROOM \"${room}\")\nset(ROOM_USES \"${room_uses}\")\n"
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

set(room "views/chat")
set(room_uses "base;model;views/shared;views/shell")
set(uses "which it does not use (it uses base, model, views/shared, views/shell)")
run_check(clean "${fixtures}/src/views/chat/clean.cpp" FALSE "")
run_check(sideways "${fixtures}/src/views/chat/clean.cpp;${fixtures}/src/views/chat/sideways.cpp;${fixtures}/src/views/chat/sideways.h" TRUE
"src/views/chat/sideways.cpp:4: error: room views/chat includes \"views/closet/addedititemview.h\" of room views/closet, ${uses}
src/views/chat/sideways.cpp:6: error: room views/chat includes \"../lens/lensesview.h\" by a relative path: write it from src/, as \"views/shared/theme.h\"
src/views/chat/sideways.cpp:8: error: room views/chat includes \"views/lens/resultview.h\" of room views/lens, ${uses}
src/views/chat/sideways.h:3: error: room views/chat includes \"app/apppages.h\" of room app, ${uses}
src/views/chat/sideways.h:4: error: room views/chat includes \"views/results/resultsurface.h\" of room views/results, ${uses}")

# The page rooms as the project declares them.
file(READ ${ROOTLISTS} rootlists)
foreach(page IN ITEMS closet lens chat)
  set(room "views/${page}")
  if(NOT rootlists MATCHES "threadwell_room\\(${room} USES ([^)]*) LIBS")
    message(FATAL_ERROR "${ROOTLISTS} declares no room ${room}")
  endif()
  string(REGEX REPLACE "[ \t\n]+" ";" room_uses "${CMAKE_MATCH_1}")
  string(REPLACE ";" ", " listed "${room_uses}")
  run_check(settings_from_${page} "${fixtures}/src/views/page/settingspage.cpp" TRUE
"src/views/page/settingspage.cpp:4: error: room ${room} includes \"views/settings/settingsview.h\" of room views/settings, which it does not use (it uses ${listed})")
endforeach()
