# cmake -DTOP=<source folder> -P CheckIncludes.cmake
# Fails when a file of a lower library includes a header of a library that is not below it, and
# when a file names another folder's header other than by its path from the repository root.
cmake_minimum_required(VERSION 3.25)
# Each row: a folder, then the folders its files may include (its own is always allowed): the
# folders of the libraries its libraries link, nearest first, as the CMake files give them. The
# rows run bottom-up in link order; every folder with sources under platform/, common/,
# roadlens/, configurator/ and tools/ has one.
# Only the files directly in a folder belong to it; sub-folders have rows of their own.
set(rows
  "platform"
  "common/core|platform"
  "common/card|common/core|platform"
  "common/card/config|common/core|platform"
  "common/cardprep|common/core|platform"
  "common|common/cardprep|common/core|platform"
  "roadlens/store|common/card|common/core|platform"
  "roadlens/app|common|common/cardprep|common/card|common/core|platform"
  "roadlens/map|roadlens/app|roadlens/store|common|common/card|common/core|platform"
  "roadlens/codec|roadlens/app|roadlens/store|common|common/card|common/core|platform"
  "roadlens/control|roadlens/app|roadlens/store|common|common/cardprep|common/card|common/core|platform"
  "roadlens/media/lists|roadlens/control|roadlens/app|roadlens/store|common|common/cardprep|common/card|common/core|platform"
  "roadlens/media/chooser|roadlens/media/lists|roadlens/store|common|common/cardprep|common/card|common/core|platform"
  "roadlens/media/search|roadlens/media/lists|roadlens/app|roadlens/store|common|common/cardprep|common/card|common/core|platform"
  "roadlens/media/backup|roadlens/media/lists|roadlens/control|roadlens/app|roadlens/store|common|common/cardprep|common/card|common/core|platform"
  "roadlens/playback/search|roadlens/control|roadlens/codec|roadlens/app|roadlens/store|common|common/cardprep|common/card|common/core|platform"
  "roadlens/playback/pane|roadlens/control|roadlens/codec|roadlens/app|roadlens/store|common|common/cardprep|common/card|common/core|platform"
  "roadlens/playback/liveviews|roadlens/map|roadlens/playback/search|roadlens/codec|roadlens/app|roadlens/store|common|common/cardprep|common/card|common/core|platform"
  "roadlens/export|roadlens/control|roadlens/codec|roadlens/app|roadlens/store|common|common/cardprep|common/card|common/core|platform"
  "roadlens/export/print|roadlens/app|common|common/card|common/core|platform"
  "roadlens/EDR|roadlens/map|roadlens/playback/search|roadlens/control|roadlens/codec|roadlens/app|roadlens/store|common|common/cardprep|common/card|common/core|platform"
  "roadlens/frame|roadlens/EDR|roadlens/export/print|roadlens/export|roadlens/playback/liveviews|roadlens/map|roadlens/playback/pane|roadlens/playback/search|roadlens/media/backup|roadlens/media/search|roadlens/media/lists|roadlens/media/chooser|roadlens/control|roadlens/codec|roadlens/app|roadlens/store|common|common/cardprep|common/card|common/core|platform"
  "roadlens|roadlens/frame|roadlens/EDR|roadlens/export/print|roadlens/export|roadlens/playback/liveviews|roadlens/map|roadlens/playback/pane|roadlens/playback/search|roadlens/media/backup|roadlens/media/search|roadlens/media/lists|roadlens/media/chooser|roadlens/control|roadlens/codec|roadlens/app|roadlens/store|common|common/cardprep|common/card|common/core|platform"
  "configurator/pages|common|common/cardprep|common/card/config|common/core|platform"
  "configurator/shell|configurator/pages|common|common/cardprep|common/card/config|common/core|platform"
  "configurator|configurator/shell|configurator/pages|common|common/cardprep|common/card/config|common/core|platform"
  "tools/tracereader|common/core|platform"
  "tools/configdefaults|common/card/config|common/core|platform"
  "tools/skinbuilder|roadlens/app|common|common/card|common/core|platform"
  "tools/cardgen|roadlens/EDR|roadlens/store|common/card|common/core|platform")

# Every header of the tree by its name, for includes written without a folder.
file(GLOB_RECURSE headers RELATIVE ${TOP} ${TOP}/platform/*.h ${TOP}/common/*.h ${TOP}/roadlens/*.h
     ${TOP}/configurator/*.h ${TOP}/tools/*.h)
foreach(h ${headers})
  get_filename_component(name ${h} NAME)
  get_filename_component(dir ${h} DIRECTORY)
  set(folder_of_${name} ${dir})
endforeach()

set(faults)
# A folder without a row would go unchecked.
set(folders)
foreach(row ${rows})
  string(REGEX REPLACE "\\|.*" "" folder "${row}")
  list(APPEND folders ${folder})
endforeach()
file(GLOB_RECURSE sources RELATIVE ${TOP} ${TOP}/platform/*.cpp ${TOP}/common/*.cpp ${TOP}/roadlens/*.cpp
     ${TOP}/configurator/*.cpp ${TOP}/tools/*.cpp)
foreach(s ${sources})
  get_filename_component(dir ${s} DIRECTORY)
  if(NOT dir IN_LIST folders)
    list(APPEND faults "${dir} has no row in cmake/CheckIncludes.cmake")
    list(APPEND folders ${dir})
  endif()
endforeach()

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
      file(RELATIVE_PATH rel ${TOP} ${f})
      # A folder's own headers are included bare, every other one by its path from the root.
      if(EXISTS ${TOP}/${folder}/${inc})
        set(target ${folder})
        if(incdir)
          set(target ${folder}/${incdir})
          list(APPEND faults "${rel} includes ${inc}: name it from the repository root")
        endif()
      elseif(incdir AND EXISTS ${TOP}/${inc})
        set(target ${incdir})
      elseif(DEFINED folder_of_${name})
        set(target ${folder_of_${name}})
        list(APPEND faults "${rel} includes ${inc}: name it from the repository root")
      else()
        continue() # generated or outside the tree
      endif()
      if(NOT target IN_LIST allowed)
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
