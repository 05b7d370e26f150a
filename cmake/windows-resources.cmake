# Windows resources for a program: the icon (also the one Tk gives its windows), version
# information, the DPI-aware manifest and Tk's own resources (cursors, dialogs), compiled from
# packaging/windows/tessarin.rc.in with windres and linked into the target.
set(TESSARIN_PACKAGING_DIR "${CMAKE_CURRENT_LIST_DIR}/../packaging/windows")
cmake_path(NORMAL_PATH TESSARIN_PACKAGING_DIR)

# tessarin_windows_resources(TARGET VERSION): VERSION is "major.minor.patch".
function(tessarin_windows_resources target version)
  set(TESSARIN_VERSION "${version}")
  string(REPLACE "." "," TESSARIN_VERSION_COMMAS "${version},0")
  set(TESSARIN_RC_DIR "${TESSARIN_PACKAGING_DIR}")
  set(rc "${CMAKE_CURRENT_BINARY_DIR}/${target}.rc")
  set(object "${CMAKE_CURRENT_BINARY_DIR}/${target}.res.o")
  configure_file("${TESSARIN_PACKAGING_DIR}/tessarin.rc.in" "${rc}" @ONLY)
  add_custom_command(OUTPUT "${object}"
    COMMAND ${CMAKE_RC_COMPILER} --input-format=rc --output-format=coff
      -I "${TESSARIN_WINDOWS_DEPS}/share/tk-rc" "${rc}" -o "${object}"
    DEPENDS "${rc}" "${TESSARIN_PACKAGING_DIR}/tessarin.ico"
      "${TESSARIN_PACKAGING_DIR}/tessarin.exe.manifest"
    COMMENT "Compiling the Windows resources of ${target}")
  set_source_files_properties("${object}" PROPERTIES EXTERNAL_OBJECT TRUE GENERATED TRUE)
  target_sources(${target} PRIVATE "${object}")
endfunction()
