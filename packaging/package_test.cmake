# Builds the Debian package from the build folder and looks into it: the
# programs, the demo game, the engine's manual, the author's guide and the
# copyright file must be there, and lintian must report no error. Its
# warnings are printed.
#
# Run by ctest: cmake -DBUILD_DIR=... -DWORK_DIR=... -DHAVE_VORANE=0|1 -P package_test.cmake

function(fail)
  string(JOIN "" message ${ARGN})
  message(FATAL_ERROR "${message}")
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

# The cpack beside the cmake that runs this script.
get_filename_component(cmake_dir ${CMAKE_COMMAND} DIRECTORY)
find_program(CPACK cpack PATHS ${cmake_dir} NO_DEFAULT_PATH REQUIRED)
execute_process(COMMAND ${CPACK} -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${WORK_DIR}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  fail("cpack -G DEB failed (${rc}):\n${out}")
endif()
file(GLOB debs ${WORK_DIR}/*.deb)
list(LENGTH debs count)
if(NOT count EQUAL 1)
  fail("cpack made ${count} packages:\n${out}")
endif()

execute_process(COMMAND dpkg-deb -c ${debs} RESULT_VARIABLE rc OUTPUT_VARIABLE listing
  ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  fail("dpkg-deb -c failed (${rc}):\n${err}")
endif()
set(expected
  ./usr/bin/vorane-run
  ./usr/share/vorane/games/demo/game.vora3
  ./usr/share/vorane/games/demo/flow.txt
  ./usr/share/vorane/games/demo/scene/meet.txt
  ./usr/share/vorane/games/demo/picture/night.png
  ./usr/share/vorane/games/demo/sound/yoru.wav
  ./usr/share/vorane/index.html
  ./usr/share/vorane/system/title.png
  ./usr/share/doc/vorane/index.html
  ./usr/share/doc/vorane/authoring.md
  ./usr/share/doc/vorane/design.md
  ./usr/share/doc/vorane/copyright
  ./usr/share/man/man1/vorane-run.1.gz)
if(HAVE_VORANE)
  list(APPEND expected ./usr/bin/vorane ./usr/bin/zentype ./usr/share/vorane/font.bmp)
endif()
foreach(f ${expected})
  string(REPLACE "." "\\." pattern "${f}")
  if(NOT listing MATCHES " ${pattern}\n")
    fail("not in the package: ${f}\n${listing}")
  endif()
endforeach()
# Test data and what playing leaves behind never go into the package.
if(listing MATCHES "/tests/|/save/|/url/|mesflag")
  fail("the package holds files of the tests or of a play:\n${listing}")
endif()

# Errors fail the test; warnings are listed in its output.
find_program(LINTIAN lintian)
if(NOT LINTIAN)
  fail("lintian is not installed (scripts/install-deps --test installs it)")
endif()
execute_process(COMMAND ${LINTIAN} --tag-display-limit 0 ${debs}
  RESULT_VARIABLE rc OUTPUT_VARIABLE report ERROR_VARIABLE report)
message(STATUS "lintian:\n${report}")
if(report MATCHES "(^|\n)E: ")
  fail("lintian reports errors:\n${report}")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
