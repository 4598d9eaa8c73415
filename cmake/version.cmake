# Run at every build: writes zx_version.h with the game's version and the checkout's commit (empty
# when git does not know it). The file is only rewritten when either changed, so an unchanged
# checkout rebuilds nothing.
execute_process(COMMAND git -C "${SOURCE_DIR}" rev-parse --short=12 HEAD
  OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  set(commit "")
endif()
set(text "// Generated at build time: the version and the commit this build was made from.\n#pragma once\n#define ZX_VERSION \"${VERSION}\"\n#define ZX_COMMIT \"${commit}\"\n")
set(old "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUTPUT}" "${text}")
endif()
