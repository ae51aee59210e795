# ccache where the machine has it (scripts/install-deps.sh installs it): a CI run in a fresh clone and
# the five presets' rebuilds then compile only what changed. Paths below the source folder are made
# relative, so that clones in other folders share the cache. A launcher given by the user is kept.
find_program(QG_CCACHE ccache)
if(QG_CCACHE)
  foreach(language C CXX)
    if(NOT CMAKE_${language}_COMPILER_LAUNCHER)
      set(CMAKE_${language}_COMPILER_LAUNCHER
          ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 ${QG_CCACHE})
    endif()
  endforeach()
endif()
