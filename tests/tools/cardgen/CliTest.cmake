# The cardgen command line: options reach the scenario, a folder that holds a card is refused,
# and unknown values are refused with a message.
file(REMOVE_RECURSE "${OUT}")
execute_process(COMMAND "${CARDGEN}" --out "${OUT}" --start "2024-12-31 23:59:58" --duration 4 --size 352x240
                        --fps 2 --channels 2 --events 0 --external 4 --layout flat --variant upper-case-extensions
                        --password 1234 --vehicle-id "CLI 1" --master
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cardgen failed: ${err}")
endif()
foreach(f media/20241231/23/0000000001_20241231_235958_001.MDT media/20241231/23/0000000001_20241231_235958_001.MDX
          media/20241231/20241231_23.rtt media/20250101/20250101_00.rtt config/setting.ini config/master.ini device_info/version.ini)
  if(NOT EXISTS "${OUT}/${f}")
    message(FATAL_ERROR "cardgen did not write ${f}: ${out}")
  endif()
endforeach()

# A day of driving logs alone: one log for each of its four drives, the list of what they hold,
# no recordings.
execute_process(COMMAND "${CARDGEN}" --out "${OUT}3" --logs-only --start "2024-05-14 08:00:00"
                        --variant drv-header-only
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(GLOB logs "${OUT}3/driving/*.drv")
list(LENGTH logs n)
if(NOT rc EQUAL 0 OR NOT n EQUAL 5 OR EXISTS "${OUT}3/media" OR NOT EXISTS "${OUT}3/driving/injected.txt"
   OR NOT EXISTS "${OUT}3/driving/0000000001_20240514_063000.drv")
  message(FATAL_ERROR "cardgen --logs-only wrote ${n} logs: ${out} ${err}")
endif()

foreach(args "--out;${OUT}" "--out;${OUT}2;--variant;no-such-variant" "--out;${OUT}2;--size;100x100"
             "--out;${OUT}2;--start;yesterday" "--duration;5" "--out;${OUT}2;--clock-step;30"
             "--out;${OUT}2;--gap;3:0" "--out;${OUT}2;--unwritten-fill;grey"
             "--out;${OUT}2;--unwritten-from;150")
  execute_process(COMMAND "${CARDGEN}" ${args} RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(rc EQUAL 0 OR err STREQUAL "")
    message(FATAL_ERROR "cardgen accepted ${args}")
  endif()
endforeach()
file(REMOVE_RECURSE "${OUT}" "${OUT}2" "${OUT}3")
