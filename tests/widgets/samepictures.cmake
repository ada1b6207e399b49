# cmake -DPICTURES="first;second;..." -P samepictures.cmake: every picture
# has the same bytes as the first.
list(POP_FRONT PICTURES first)
foreach(picture ${PICTURES})
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${first} ${picture}
        RESULT_VARIABLE differ)
    if(differ)
        message(FATAL_ERROR "${picture} differs from ${first}")
    endif()
    message(STATUS "same pixels: ${picture}")
endforeach()
