# Our own code builds with every warning as an error; third-party headers come in as system headers.
# GCC 12 at -O3 reports false overlaps inside std::string's own copies (-Wrestrict), so that one is off.
function(gild_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
endfunction()

# One library per subsystem folder: every .cpp in it, headers included from the project root.
function(gild_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  gild_warnings(${name})
endfunction()

# Every library of the game that exists so far, for programs that reach across subsystems.
function(gild_all_libraries out)
  set(libs)
  foreach(lib gild_game_play gild_game_screens gild_game_ui gild_game_sound gild_game_frame gild_graphics gild_host gild_sound gild_audio_device gild_runtime gild_platform)
    if(TARGET ${lib})
      list(APPEND libs ${lib})
    endif()
  endforeach()
  set(${out} ${libs} PARENT_SCOPE)
endfunction()

# A test program per folder of tests/: every .cpp in it.
function(gild_test_suite name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock gild_test_main)
  gild_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
