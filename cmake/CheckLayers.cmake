# The layering check: a lower layer never includes a higher one. The layers, from the bottom:
# platform < runtime < graphics, host, the audio library (sound) < game. A layer's own tests and
# fuzz targets (tests/<layer>/, fuzz/<layer>/) keep to the same rule, so that each library can be
# taken and tested alone.
#
#   cmake -DROOT=<source folder> -P cmake/CheckLayers.cmake
#
# Prints every include that runs upward and fails when there is one.
cmake_minimum_required(VERSION 3.25)

if(NOT ROOT)
  message(FATAL_ERROR "CheckLayers: set ROOT to the source folder")
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)

# What each layer must not include. Graphics, host and sound sit side by side: host pumps the
# audio device, so host may include sound.
set(above_platform runtime host graphics game sound)
set(above_runtime host graphics game sound)
set(above_graphics host game)
set(above_host game)
set(above_sound game host graphics)

set(found 0)
foreach(layer platform runtime graphics host sound)
  foreach(prefix "" "tests/" "fuzz/")
    set(dir "${ROOT}/${prefix}${layer}")
    if(NOT IS_DIRECTORY "${dir}")
      continue()
    endif()
    file(GLOB_RECURSE files "${dir}/*.h" "${dir}/*.hpp" "${dir}/*.c" "${dir}/*.cc" "${dir}/*.cpp")
    foreach(path ${files})
      get_filename_component(here "${path}" DIRECTORY)
      file(RELATIVE_PATH shown "${ROOT}" "${path}")
      file(STRINGS "${path}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
      foreach(line IN LISTS lines)
        if(NOT line MATCHES "include[ \t]*[<\"]([^>\"]+)[>\"]")
          continue()
        endif()
        set(name "${CMAKE_MATCH_1}")
        # A name found beside the including file, or one that climbs out of it, is read from
        # there; every other name from the source folder.
        if(name MATCHES "^\\.\\.?/" OR EXISTS "${here}/${name}")
          get_filename_component(full "${here}/${name}" ABSOLUTE)
          file(RELATIVE_PATH name "${ROOT}" "${full}")
        endif()
        # The tests and fuzz targets of a layer count as that layer.
        string(REGEX REPLACE "^(tests|fuzz)/" "" target "${name}")
        string(REGEX MATCH "^[^/]+" top "${target}")
        if(NOT name MATCHES "/" OR NOT top)
          continue()
        endif()
        if(top IN_LIST above_${layer})
          message("${shown}: ${layer} includes ${top}: ${line}")
          math(EXPR found "${found} + 1")
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()

if(found GREATER 0)
  message(FATAL_ERROR "${found} include(s) from a lower layer into a higher one")
endif()
message(STATUS "layering: no lower layer includes a higher one")
