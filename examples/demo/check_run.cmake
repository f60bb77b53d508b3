# Runs the demo for a moment and looks at what it leaves behind: its word that the last frame was saved, and a
# picture with far more in it than a frame of one colour, or of the sky alone, would hold.
#
#     cmake -DDEMO=demo.exe -DEMULATOR=runner|words -DPICTURE=demo.jpg [-DOPTIONS=--core] -P check_run.cmake

# A flat 640 x 360 frame comes to about 3 kB, the sky's gradient alone to about 10 kB, the scene to 90 kB.
set(least_bytes 30000)

string(REPLACE "|" ";" emulator "${EMULATOR}")
file(REMOVE "${PICTURE}")
execute_process(COMMAND ${emulator} "${DEMO}" --seconds 1 --picture "${PICTURE}" ${OPTIONS}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
message("${output}${errors}")
if(NOT result EQUAL 0 OR NOT output MATCHES "the last frame is in")
    message(FATAL_ERROR "The demo did not save its last frame.")
endif()
file(SIZE "${PICTURE}" bytes)
if(bytes LESS least_bytes)
    message(FATAL_ERROR "${PICTURE} holds ${bytes} bytes, under ${least_bytes}: the scene was not drawn.")
endif()
