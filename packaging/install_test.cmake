# Installs the build into a fresh prefix and plays the installed demo game
# with the installed vorane-run, which must find the system files and the font
# in share/vorane (nothing of the build tree beside it), then checks the demo
# with the installed vorane-run --check, and lists the launcher's games with
# the installed vorane: its first start puts the demo there.
#
# Run by ctest: cmake -DBUILD_DIR=... -DWORK_DIR=...
#   -DHAVE_VORANE=0|1 -DHAVE_ZENTYPE=0|1 -P install_test.cmake

function(fail)
  string(JOIN "" message ${ARGN})
  message(FATAL_ERROR "${message}")
endfunction()

set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  fail("cmake --install failed (${rc}):\n${out}")
endif()

# What must be there.
set(expected
  bin/vorane-run
  share/man/man1/vorane-run.1.gz
  share/vorane/system/cofee.bmp share/vorane/system/select.bmp share/vorane/system/page.bmp
  share/vorane/system/next.bmp share/vorane/system/mita.bmp share/vorane/system/win_0.bmp
  share/vorane/system/win_1.bmp share/vorane/system/win_2.bmp share/vorane/system/title.png
  share/vorane/system/beep.wav share/vorane/system/ng.wav share/vorane/system/ok.wav
  share/vorane/system/select.wav share/vorane/system/true.wav
  share/vorane/games/demo/game.vora3 share/vorane/games/demo/flow.txt
  share/vorane/games/demo/scene/meet.txt share/vorane/games/demo/picture/night.png
  share/vorane/games/demo/sound/yoru.wav share/vorane/index.html
  share/doc/vorane/index.html share/doc/vorane/authoring.md share/doc/vorane/design.md
  share/doc/vorane/copyright)
if(HAVE_ZENTYPE)
  list(APPEND expected bin/zentype share/vorane/font.bmp share/vorane/palset.bmp
    share/applications/zentype.desktop share/icons/hicolor/scalable/apps/zentype.svg
    share/man/man1/zentype.1.gz)
endif()
if(HAVE_VORANE)
  list(APPEND expected bin/vorane share/applications/vorane.desktop
    share/icons/hicolor/scalable/apps/vorane.svg share/man/man1/vorane.1.gz)
endif()
foreach(f ${expected})
  if(NOT EXISTS ${prefix}/${f})
    fail("not installed: ${f}")
  endif()
endforeach()
# Nothing of the build's own folder layout may be needed beside the programs.
foreach(f system font.bmp palset.bmp)
  if(EXISTS ${prefix}/bin/${f})
    fail("installed beside the programs: bin/${f}")
  endif()
endforeach()

# The desktop entries are checked by the validator when it is installed.
find_program(validate desktop-file-validate)
if(validate)
  file(GLOB entries ${prefix}/share/applications/*.desktop)
  foreach(entry ${entries})
    execute_process(COMMAND ${validate} ${entry} RESULT_VARIABLE rc OUTPUT_VARIABLE out
      ERROR_VARIABLE out)
    if(NOT rc EQUAL 0 OR out MATCHES "error")
      fail("${entry} is not a valid desktop entry:\n${out}")
    endif()
  endforeach()
endif()

# What playing a game leaves in its folder is not installed.
foreach(f save url)
  if(EXISTS ${prefix}/share/vorane/games/demo/${f})
    fail("installed with the demo: ${f}/")
  endif()
endforeach()

# Play a copy of the installed demo (the run writes its read flags into the game).
file(COPY ${prefix}/share/vorane/games/demo/ DESTINATION ${WORK_DIR}/demo)
set(run ${prefix}/bin/vorane-run)
execute_process(
  COMMAND ${run} --auto --answer 1 --answer 1 --answer 1 --ticks 20000
    --state ${WORK_DIR}/state.json ${WORK_DIR}/demo
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
# 0: it reached END; 1: it stopped for want of answers or ticks. Never an error.
if(NOT (rc EQUAL 0 OR rc EQUAL 1))
  fail("the installed vorane-run ended with ${rc}:\n${out}")
endif()
file(READ ${WORK_DIR}/state.json state)
string(JSON error_type TYPE "${state}" error)
if(NOT error_type STREQUAL "NULL")
  string(JSON error GET "${state}" error)
  fail("the demo reported an error:\n${error}")
endif()
# A system file not found or not readable shows a box, and so does a missing
# font (a build without zentype has none to install). The closing message of
# END is a box too, and is fine.
set(not_found "システムファイル")
if(HAVE_ZENTYPE)
  string(APPEND not_found "|FONT.BMP")
endif()
string(JSON boxes LENGTH "${state}" boxes)
if(boxes GREATER 0)
  math(EXPR last "${boxes} - 1")
  foreach(i RANGE ${last})
    string(JSON text GET "${state}" boxes ${i} text)
    if(text MATCHES "${not_found}")
      fail("the installed vorane-run did not find its files:\n${text}")
    endif()
  endforeach()
endif()
string(JSON ticks GET "${state}" ticks)
if(ticks LESS 10)
  fail("the demo stopped after ${ticks} ticks:\n${out}")
endif()

execute_process(COMMAND ${run} --check ${WORK_DIR}/demo
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  fail("the installed vorane-run --check found faults in the demo (${rc}):\n${out}${err}")
endif()
if(NOT err MATCHES "0 findings")
  fail("vorane-run --check said:\n${err}")
endif()
# The installed engine's first start finds the launcher's list empty and puts
# the demo in it. The prefix can be written, so the list and the demo stay in
# share/vorane; nothing is written into the home folder.
if(HAVE_VORANE)
  set(home ${WORK_DIR}/home)
  file(MAKE_DIRECTORY ${home})
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY HOME=${home}
      XDG_CONFIG_HOME=${home}/.config XDG_DATA_HOME=${home}/.local/share
      ${prefix}/bin/vorane --list-games
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    fail("the installed vorane --list-games ended with ${rc}:\n${out}${err}")
  endif()
  if(NOT out STREQUAL "0\tほしふる丘の小さなおはなし\t${prefix}/share/vorane/games/demo/\n")
    fail("the installed vorane lists, on its first start:\n${out}${err}")
  endif()
  file(GLOB_RECURSE home_files ${home}/*)
  if(home_files)
    fail("the first start wrote into the home folder: ${home_files}")
  endif()
endif()

file(REMOVE_RECURSE ${WORK_DIR})
