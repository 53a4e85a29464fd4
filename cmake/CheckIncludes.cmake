# cmake -DTOP=<source folder> -P CheckIncludes.cmake
# Fails when a file of a lower library includes a header of a library that is not below it.
cmake_minimum_required(VERSION 3.25)
# Each row: a folder, then the folders its files may include (its own is always allowed).
# Only the files directly in a folder belong to it; sub-folders have rows of their own.
set(rows
  "platform"
  "common|platform"
  "common/core|common|platform"
  "common/card|common/core|common|platform"
  "common/card/config|common/card|common/core|common|platform"
  "roadlens/store|common/card|common/core|platform"
  "roadlens/app|common/card|common/core|common|platform"
  "roadlens/map|roadlens/app|roadlens/store|common/card|common/core|common|platform")

# Every header of the tree by its name, for includes written without a folder.
file(GLOB_RECURSE headers RELATIVE ${TOP} ${TOP}/platform/*.h ${TOP}/common/*.h ${TOP}/roadlens/*.h
     ${TOP}/configurator/*.h ${TOP}/tools/*.h)
foreach(h ${headers})
  get_filename_component(name ${h} NAME)
  get_filename_component(dir ${h} DIRECTORY)
  set(folder_of_${name} ${dir})
endforeach()

set(faults)
foreach(row ${rows})
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 folder)
  set(allowed ${row})
  file(GLOB files ${TOP}/${folder}/*.h ${TOP}/${folder}/*.cpp)
  foreach(f ${files})
    file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" inc "${line}")
      get_filename_component(name ${inc} NAME)
      get_filename_component(incdir ${inc} DIRECTORY)
      if(EXISTS ${TOP}/${folder}/${inc})
        set(target ${folder})
        if(incdir)
          set(target ${folder}/${incdir})
        endif()
      elseif(incdir AND EXISTS ${TOP}/${inc})
        set(target ${incdir})
      elseif(DEFINED folder_of_${name})
        set(target ${folder_of_${name}})
      else()
        continue() # generated or outside the tree
      endif()
      if(NOT target IN_LIST allowed)
        file(RELATIVE_PATH rel ${TOP} ${f})
        list(APPEND faults "${rel} includes ${inc} (${target})")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Includes against the library order:\n  ${text}")
endif()
message(STATUS "Library includes follow the order")
