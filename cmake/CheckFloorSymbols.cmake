# Run as a build step (cmake -P) once the floors' libraries are built and
# before any program links them: every symbol a floor's library uses and
# does not define itself must be defined in a floor under it
# (ZQ_FLOOR_LIST) or in none of the floors (the system's and Qt's
# libraries).  The include folders keep a floor from including a higher
# floor's header, but a function declared by hand links all the same, since
# every program links all the floors together; this refuses it.  Fails
# naming each floor, the symbol it uses (demangled) and the floor or floors
# that define it; touches ZQ_STAMP when none does.
#
# Inline functions, template instances, vtables and the code moc writes are
# defined weakly in every object that uses them: a floor that holds its own
# copy uses its own, wherever else a copy lies, so a symbol is refused only
# when neither the floor nor any floor under it defines it, strongly or
# weakly.
#
#   cmake -DZQ_FLOOR_LIST=src/floors.txt -DZQ_FLOOR_FILES=floor-files.txt
#         -DZQ_NM=nm [-DZQ_CXXFILT=c++filt] -DZQ_STAMP=floor-symbols.stamp
#         -P cmake/CheckFloorSymbols.cmake
#
# ZQ_FLOOR_FILES lists the files of each floor, one a line, as
# "<floor> <static library or object file>"; a floor may have several.
cmake_minimum_required(VERSION 3.22)
include(${CMAKE_CURRENT_LIST_DIR}/Floors.cmake)
zq_read_floors(${ZQ_FLOOR_LIST})

file(STRINGS ${ZQ_FLOOR_FILES} entries)
foreach(entry IN LISTS entries)
  if(NOT entry MATCHES "^([a-z]+) (.+)$" OR NOT CMAKE_MATCH_1 IN_LIST ZQ_FLOORS)
    message(FATAL_ERROR "${ZQ_FLOOR_FILES}: not \"<floor> <file>\": ${entry}")
  endif()
  list(APPEND files_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
endforeach()

# Each floor's external symbols, one a line: "<file>[<member>]: <name> <type> ...".
# Undefined are U and the weak undefined w and v; every other type is a
# definition.  def_<name> lists the floors that define <name>.
foreach(floor IN LISTS ZQ_FLOORS)
  if(NOT files_${floor})
    continue()
  endif()
  execute_process(COMMAND ${ZQ_NM} -g -P -A ${files_${floor}}
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${ZQ_NM} failed on the ${floor} floor (${files_${floor}}):\n${err}")
  endif()
  string(REGEX MATCHALL "[^\n]+" lines "${out}")
  set(used_${floor} "")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^(.+): ([^ ]+) ([^ ])")
      continue()
    endif()
    set(file "${CMAKE_MATCH_1}")
    set(name "${CMAKE_MATCH_2}")
    set(type "${CMAKE_MATCH_3}")
    if(NOT type MATCHES "^[Uwv]$")
      list(APPEND "def_${name}" ${floor})
      continue()
    endif()
    if(file MATCHES "\\[(.+)\\]$")
      set(file "${CMAKE_MATCH_1}")
    else()
      get_filename_component(file "${file}" NAME)
    endif()
    if(NOT DEFINED "user_${floor}_${name}")
      list(APPEND used_${floor} "${name}")
    endif()
    list(APPEND "user_${floor}_${name}" "${file}")
  endforeach()
endforeach()

set(faults "")
set(fault_names "")
foreach(floor IN LISTS ZQ_FLOORS)
  foreach(name IN LISTS used_${floor})
    set(defined_in "${def_${name}}")
    if(NOT defined_in)
      continue() # the system's or Qt's
    endif()
    list(REMOVE_DUPLICATES defined_in)
    set(reached FALSE)
    foreach(definer IN LISTS defined_in)
      if(definer IN_LIST ZQ_FLOOR_REACH_${floor})
        set(reached TRUE)
        break()
      endif()
    endforeach()
    if(NOT reached)
      list(JOIN defined_in ", " definers)
      list(JOIN "user_${floor}_${name}" ", " users)
      list(APPEND faults "${floor}|${name}|${users}|${definers}")
      list(APPEND fault_names "${name}")
    endif()
  endforeach()
endforeach()

if(faults)
  # Names as the code spells them, where a demangler is at hand: one a line
  # (a demangled name may hold what a list would split on).
  list(JOIN fault_names "\n" shown)
  if(ZQ_CXXFILT)
    execute_process(COMMAND ${ZQ_CXXFILT} ${fault_names} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
    string(REGEX REPLACE "\n$" "" out "${out}")
    string(REGEX MATCHALL "\n" breaks "${out}")
    list(LENGTH breaks got)
    list(LENGTH fault_names asked)
    math(EXPR got "${got} + 1")
    if(rc EQUAL 0 AND got EQUAL asked)
      set(shown "${out}")
    endif()
  endif()
  set(text "")
  foreach(fault IN LISTS faults)
    string(REPLACE "|" ";" parts "${fault}")
    list(GET parts 0 floor)
    list(GET parts 2 file)
    list(GET parts 3 definers)
    string(REGEX MATCH "^[^\n]*" name "${shown}")
    string(LENGTH "${name}" skip)
    string(SUBSTRING "${shown}" ${skip} -1 shown)
    string(REGEX REPLACE "^\n" "" shown "${shown}")
    string(APPEND text "\n  ${floor} uses ${name} (${file}), defined only in ${definers}")
  endforeach()
  message(FATAL_ERROR
          "Symbols a floor uses that only a floor it does not stand on defines (${ZQ_FLOOR_LIST}):"
          "${text}")
endif()
if(ZQ_STAMP)
  file(TOUCH ${ZQ_STAMP})
endif()
