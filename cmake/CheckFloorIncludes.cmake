# Run as a build step (cmake -P): every include of every file of the floors
# under ZQ_SOURCE_ROOT, quoted or angled, by name or with "../", is found the
# way the compiler finds it (beside the file first, then from the root of the
# floors) and must land in the file's own floor or one below it
# (ZQ_FLOOR_LIST).  The floors' include folders already hide a higher floor
# by name; a "../" path walks past them, so it is checked here.  Fails
# naming each include that climbs or crosses; touches ZQ_STAMP when none does.
#
#   cmake -DZQ_FLOOR_LIST=src/floors.txt -DZQ_SOURCE_ROOT=src
#         -DZQ_STAMP=floor-includes.stamp -P cmake/CheckFloorIncludes.cmake
cmake_minimum_required(VERSION 3.22)
include(${CMAKE_CURRENT_LIST_DIR}/Floors.cmake)
zq_read_floors(${ZQ_FLOOR_LIST})
cmake_path(SET root NORMALIZE "${ZQ_SOURCE_ROOT}/")

# The floor of a path under the root, or "" when it lies outside the root or
# in no listed floor.
function(floor_of out path)
  set(${out} "" PARENT_SCOPE)
  cmake_path(IS_PREFIX root "${path}" NORMALIZE inside)
  if(NOT inside)
    return()
  endif()
  cmake_path(RELATIVE_PATH path BASE_DIRECTORY "${root}" OUTPUT_VARIABLE rel)
  string(REGEX REPLACE "/.*" "" first "${rel}")
  if(first IN_LIST ZQ_FLOORS)
    set(${out} ${first} PARENT_SCOPE)
  endif()
endfunction()

set(faults "")
file(GLOB entries LIST_DIRECTORIES true RELATIVE ${root} ${root}*)
foreach(entry IN LISTS entries)
  if(IS_DIRECTORY ${root}${entry} AND NOT entry IN_LIST ZQ_FLOORS)
    list(APPEND faults "${entry}/ is a folder of no floor")
  endif()
endforeach()

foreach(floor IN LISTS ZQ_FLOORS)
  file(GLOB_RECURSE files RELATIVE ${root} ${root}${floor}/*.h ${root}${floor}/*.cpp)
  foreach(file IN LISTS files)
    cmake_path(GET file PARENT_PATH folder)
    file(STRINGS ${root}${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line IN LISTS includes)
      if(NOT line MATCHES "#[ \t]*include[ \t]*([\"<])([^\">]+)[\">]")
        continue()
      endif()
      set(name "${CMAKE_MATCH_2}")
      set(found "")
      set(candidates "")
      if(CMAKE_MATCH_1 STREQUAL "\"")
        list(APPEND candidates "${root}${folder}/${name}")
      endif()
      list(APPEND candidates "${root}${name}")
      foreach(candidate IN LISTS candidates)
        cmake_path(SET candidate NORMALIZE "${candidate}")
        if(EXISTS "${candidate}")
          set(found "${candidate}")
          break()
        endif()
      endforeach()
      if(NOT found)
        continue() # not a file of the floors: the compiler says what it is
      endif()
      floor_of(target "${found}")
      if(target AND NOT target IN_LIST ZQ_FLOOR_REACH_${floor})
        list(APPEND faults "${file} includes ${name}: ${target} is not below ${floor}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Includes that climb or cross a floor (${ZQ_FLOOR_LIST}):\n  ${text}")
endif()
if(ZQ_STAMP)
  file(TOUCH ${ZQ_STAMP})
endif()
