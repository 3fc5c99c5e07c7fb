# tvb_windows_resources(TARGET DESCRIPTION): gives a Windows program its icon,
# its version resource and its manifest, written from package/program.rc.in and
# package/program.manifest.in. The version is project()'s, the one place it is
# written; the description is the Spanish line Explorer shows for the file.
# Does nothing outside Windows.
if(WIN32)
  # The resource compiler, windres; a language is enabled at file scope only.
  enable_language(RC)
endif()

function(tvb_windows_resources target description)
  if(NOT WIN32)
    return()
  endif()
  set(package_dir ${PROJECT_SOURCE_DIR}/package)
  set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/resources)

  # Windows' versions have four numbers: 1.4 is 1,4,0,0.
  foreach(part MAJOR MINOR PATCH TWEAK)
    set(number ${PROJECT_VERSION_${part}})
    if(number STREQUAL "")
      set(number 0)
    endif()
    list(APPEND numbers ${number})
  endforeach()
  list(JOIN numbers "," TVB_RC_VERSION_COMMAS)
  list(JOIN numbers "." TVB_RC_VERSION_DOTS)
  string(TIMESTAMP year "%Y" UTC)
  set(TVB_RC_NAME ${target})
  set(TVB_RC_DESCRIPTION "${description}")
  set(TVB_RC_COPYRIGHT "© ${year} Los autores de TransVestranoBrivo")
  set(TVB_RC_ICON ${package_dir}/TransVestranoBrivo.ico)
  set(TVB_RC_MANIFEST ${out_dir}/${target}.manifest)

  configure_file(${package_dir}/program.manifest.in ${TVB_RC_MANIFEST} @ONLY)
  configure_file(${package_dir}/program.rc.in ${out_dir}/${target}.rc @ONLY)
  target_sources(${target} PRIVATE ${out_dir}/${target}.rc)
  # windres does not see the icon and the manifest as what the .rc depends on.
  set_source_files_properties(${out_dir}/${target}.rc PROPERTIES
    OBJECT_DEPENDS "${TVB_RC_ICON};${TVB_RC_MANIFEST}")
endfunction()
