# Installed manual pages and changelogs are compressed as Debian wants them:
# gzip -9n, the most compression, and no name or time in the header, so that
# the same page always gives the same bytes.
#
#   trimel_gzip(<input> <output>)   (at configure time, beside configure_file)
find_program(TRIMEL_GZIP gzip REQUIRED)
function(trimel_gzip input output)
  execute_process(COMMAND ${TRIMEL_GZIP} -9nc ${input} OUTPUT_FILE ${output} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip ${input}: ${status}")
  endif()
endfunction()
