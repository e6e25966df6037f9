cmake_minimum_required(VERSION 3.25)
# The layering check on a made-up tree: every upward include is named and fails the check, and
# the includes each layer may make pass.
#
#   cmake -DCHECK=<cmake/CheckLayers.cmake> -DWORK=<scratch folder> -P CheckLayersTest.cmake

# file | include line | 1 when the check must name it
set(cases
  "runtime/Upward.h|#include \"host/Window.h\"|1"
  "platform/Upward.cpp|#include \"runtime/Object.h\"|1"
  "graphics/Upward.cpp|#include \"host/MIDlet.h\"|1"
  "graphics/Game.h|  #  include <game/frame/GameStatics.h>|1"
  "host/Upward.cpp|#include \"game/frame/GameHooks.h\"|1"
  "sound/Upward.cpp|#include \"game/sound/SoundQueue.h\"|1"
  "sound/Graphics.h|#include <graphics/Image.h>|1"
  "sound/deep/Climbs.cpp|#include \"../../game/Wiring.h\"|1"
  "tests/sound/Fixture.h|#include \"tests/game/frame/TestResources.h\"|1"
  "fuzz/sound/Shared.h|#include \"fuzz/game/sound/SoundWorld.h\"|1"
  "host/Pumps.cpp|#include \"sound/AudioDevice.h\"|0"
  "sound/Own.cpp|#include \"sound/Player.h\"|0"
  "sound/System.cpp|#include <vorbis/vorbisfile.h>|0"
  "tests/sound/Beside.cpp|#include \"Helper.h\"|0"
  "tests/sound/Writers.cpp|#include \"tools/audio/SoundFiles.h\"|0"
  "runtime/Commented.h|// #include \"game/frame/GameStatics.h\"|0"
  "game/Top.cpp|#include \"host/MIDlet.h\"|0"
  "bench/runtime/Any.cpp|#include \"tests/graphics/PngFiles.h\"|0")

function(make_tree root with_upward)
  file(REMOVE_RECURSE "${root}")
  file(WRITE "${root}/tests/sound/Helper.h" "#pragma once\n")
  file(WRITE "${root}/game/Wiring.h" "#pragma once\n")
  foreach(case IN LISTS cases)
    string(REPLACE "|" ";" parts "${case}")
    list(GET parts 0 path)
    list(GET parts 1 line)
    list(GET parts 2 upward)
    if(upward AND NOT with_upward)
      continue()
    endif()
    file(WRITE "${root}/${path}" "#pragma once\n${line}\n")
  endforeach()
endfunction()

function(run_check root out_rc out_text)
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${root} -P ${CHECK} RESULT_VARIABLE rc OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  set(${out_rc} ${rc} PARENT_SCOPE)
  set(${out_text} "${out}${err}" PARENT_SCOPE)
endfunction()

set(failures 0)
make_tree("${WORK}/upward" TRUE)
run_check("${WORK}/upward" rc text)
if(rc EQUAL 0)
  message("the check passed a tree with upward includes:\n${text}")
  math(EXPR failures "${failures} + 1")
endif()
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 path)
  list(GET parts 2 upward)
  string(FIND "${text}" "${path}:" at)
  if(upward AND at EQUAL -1)
    message("not named: ${path}")
    math(EXPR failures "${failures} + 1")
  elseif(NOT upward AND NOT at EQUAL -1)
    message("named though allowed: ${path}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()

make_tree("${WORK}/clean" FALSE)
run_check("${WORK}/clean" rc text)
if(NOT rc EQUAL 0)
  message("the check failed a tree without upward includes:\n${text}")
  math(EXPR failures "${failures} + 1")
endif()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} failure(s)")
endif()
