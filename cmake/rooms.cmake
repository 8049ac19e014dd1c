# Rooms: each folder under src/ (each page folder under src/views/) builds as
# a library of its own that names the rooms it may use. A step of each room's
# build reads the room's #include lines (checkroom.cmake) and stops the build
# at an include of a room the room does not use, before anything compiles.
# Includes stay written from src/ ("views/shared/theme.h").

set(THREADWELL_ROOM_CHECK ${CMAKE_CURRENT_LIST_DIR}/checkroom.cmake)
# What an include of a room starts with.
set(THREADWELL_ROOM_INCLUDE "^[ \t]*#[ \t]*include[ \t]*[\"<](base|model|stylist|readers|chat|app|views/[a-z]+)/")

# The library a room builds as: views/shared is threadwell_views_shared.
function(threadwell_room_target room out)
  string(REPLACE "/" "_" name "${room}")
  set(${out} threadwell_${name} PARENT_SCOPE)
endfunction()

# threadwell_room(<room> [USES <room>...] [LIBS <library>...] [EXCLUDE <regex>])
# The room's files (but those EXCLUDE matches) make its library, linked to the
# rooms it USES and to LIBS; every file of the folder is checked.
function(threadwell_room room)
  cmake_parse_arguments(ARG "" "EXCLUDE" "USES;LIBS" ${ARGN})
  file(GLOB files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${room}/*.cpp ${PROJECT_SOURCE_DIR}/src/${room}/*.h)
  set(sources ${files})
  if(ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  threadwell_room_target(${room} target)

  set(list ${CMAKE_BINARY_DIR}/rooms/${target}.cmake)
  set(stamp ${CMAKE_BINARY_DIR}/rooms/${target}.checked)
  file(GENERATE OUTPUT ${list} CONTENT
    "set(ROOM \"${room}\")\nset(ROOM_USES \"${ARG_USES}\")\nset(ROOM_FILES \"${files}\")\n")
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DROOM_LIST=${list} -DSTAMP=${stamp} -P ${THREADWELL_ROOM_CHECK}
    DEPENDS ${files} ${list} ${THREADWELL_ROOM_CHECK}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    COMMENT "Checking the includes of ${room}"
    VERBATIM)
  add_custom_target(${target}_includes DEPENDS ${stamp})

  add_library(${target} STATIC ${sources})
  add_dependencies(${target} ${target}_includes)
  foreach(used IN LISTS ARG_USES)
    threadwell_room_target(${used} used_target)
    if(NOT TARGET ${used_target})
      message(FATAL_ERROR "Room ${room} uses ${used}, which is not a room declared before it.")
    endif()
    target_link_libraries(${target} PUBLIC ${used_target})
  endforeach()
  target_link_libraries(${target} PUBLIC ${ARG_LIBS})
  set_property(GLOBAL APPEND PROPERTY THREADWELL_ROOMS ${room})
endfunction()

# Every folder under src/ and src/views/ must be a room, or its files would
# build nowhere.
function(threadwell_check_every_folder_is_a_room)
  get_property(rooms GLOBAL PROPERTY THREADWELL_ROOMS)
  file(GLOB folders LIST_DIRECTORIES true RELATIVE ${PROJECT_SOURCE_DIR}/src
       ${PROJECT_SOURCE_DIR}/src/* ${PROJECT_SOURCE_DIR}/src/views/*)
  foreach(folder IN LISTS folders)
    if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/src/${folder} AND NOT folder STREQUAL "views"
       AND NOT folder IN_LIST rooms)
      message(FATAL_ERROR "src/${folder} is not a room: declare it in CMakeLists.txt.")
    endif()
  endforeach()
endfunction()

# threadwell_link_rooms(<target> <PUBLIC|PRIVATE> <file>...)
# Links the target (a test, tool, benchmark or fuzzer) to each room the files
# include.
function(threadwell_link_rooms target scope)
  set(rooms)
  foreach(file IN LISTS ARGN)
    file(STRINGS ${file} lines REGEX "${THREADWELL_ROOM_INCLUDE}")
    foreach(line IN LISTS lines)
      string(REGEX MATCH "${THREADWELL_ROOM_INCLUDE}" match "${line}")
      list(APPEND rooms ${CMAKE_MATCH_1})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES rooms)
  foreach(room IN LISTS rooms)
    threadwell_room_target(${room} room_target)
    target_link_libraries(${target} ${scope} ${room_target})
  endforeach()
endfunction()
