# cmake -DOUT=file -DIN="a;b;..." -P ConcatFiles.cmake: writes the inputs one after another.
get_filename_component(_dir ${OUT} DIRECTORY)
file(MAKE_DIRECTORY ${_dir})
execute_process(COMMAND ${CMAKE_COMMAND} -E cat ${IN} OUTPUT_FILE ${OUT} RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "cannot join ${IN} into ${OUT}")
endif()
