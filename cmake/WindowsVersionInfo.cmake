# A VERSIONINFO resource for each Windows binary, filled from PROJECT_VERSION, so that Explorer and
# hosts that show file versions show ours.
set(QG_COMPANY "quorvel-audio.eu")

# qg_add_version_resource(TARGET DESCRIPTION): the file's name comes from the target's output name.
function(qg_add_version_resource target description)
  if(NOT WIN32)
    return()
  endif()
  enable_language(RC)
  get_target_property(output_name ${target} OUTPUT_NAME)
  get_target_property(suffix ${target} SUFFIX)
  if(NOT suffix)
    set(suffix ${CMAKE_SHARED_MODULE_SUFFIX})
  endif()
  set(QG_FILE_DESCRIPTION "${description}")
  set(QG_INTERNAL_NAME "${output_name}")
  set(QG_ORIGINAL_FILENAME "${output_name}${suffix}")
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}-version.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/VersionInfo.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
endfunction()
