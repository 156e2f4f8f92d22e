# File names the programs spell in platform/system/ProgramNames.h, read from there so the
# build names its outputs as the programs look for them.
function(parlune_program_file_name out constant)
  set(header ${CMAKE_SOURCE_DIR}/platform/system/ProgramNames.h)
  file(STRINGS ${header} line REGEX "${constant}\\[\\] = \"")
  string(REGEX REPLACE ".*\"([^\"]+)\".*" "\\1" name "${line}")
  if(NOT name)
    message(FATAL_ERROR "No ${constant} in ${header}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${header})
  set(${out} "${name}" PARENT_SCOPE)
endfunction()
