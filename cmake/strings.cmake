# Interface strings: every data/po/<language>.po is checked by msgfmt (a fault fails the build)
# and compiled to locale/<language>.mo in the data folder, beside the imported texts.
find_program(LECTIO_MSGFMT msgfmt REQUIRED)
file(GLOB LECTIO_PO_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/po/*.po)
set(lectio_mo_files)
foreach(po ${LECTIO_PO_FILES})
  get_filename_component(lang ${po} NAME_WE)
  set(mo ${LECTIO_ASSET_DIR}/locale/${lang}.mo)
  add_custom_command(OUTPUT ${mo}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${LECTIO_ASSET_DIR}/locale
    COMMAND ${LECTIO_MSGFMT} --check -o ${mo} ${po}
    DEPENDS ${po}
    COMMENT "Checking and compiling interface strings ${lang}.po"
    VERBATIM)
  list(APPEND lectio_mo_files ${mo})
endforeach()
add_custom_target(lectio_strings ALL DEPENDS ${lectio_mo_files})
