# Installs the build into WORK/prefix and runs the installed game headless for a few frames.
file(REMOVE_RECURSE "${WORK}")
set(prefix "${WORK}/prefix")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${prefix}"
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc}):\n${out}\n${err}")
endif()

set(expected bin/zarnex share/applications/zarnex.desktop share/metainfo/zarnex.metainfo.xml
  share/zarnex/assets/data/plane_data.xd share/zarnex/assets/icon/zarnex.png)
foreach(size 16 24 32 48 64 128 256)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/zarnex.png)
endforeach()
foreach(file ${expected})
  if(NOT EXISTS "${prefix}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
file(READ "${prefix}/share/applications/zarnex.desktop" entry)
if(NOT entry MATCHES "\nExec=zarnex\n" OR NOT entry MATCHES "\nIcon=zarnex\n")
  message(FATAL_ERROR "the desktop entry does not start zarnex with its icon:\n${entry}")
endif()

# The installed game on its own: no asset folder from the environment, its own data folder.
set(ENV{ZX_ASSET_DIR} "")
execute_process(COMMAND "${prefix}/bin/zarnex" --headless --frames 30 --verbose --data-dir "${WORK}/data"
    --shots-dir "${WORK}/shots"
  WORKING_DIRECTORY "${WORK}" OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed game failed (${rc}):\n${out}\n${err}")
endif()
if(NOT out MATCHES "assets: ${prefix}/share/zarnex/assets\n")
  message(FATAL_ERROR "the installed game did not use its installed assets:\n${out}\n${err}")
endif()
if(NOT out MATCHES "tables loaded: [1-9]")
  message(FATAL_ERROR "the installed game did not load its tables:\n${out}\n${err}")
endif()
message(STATUS "installed under ${prefix} and started: ${out}")
