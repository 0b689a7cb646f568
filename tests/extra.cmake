# The end-to-end tests run the reader binary itself.
if(TARGET tests_e2e AND TARGET lectio)
  add_dependencies(tests_e2e lectio)
endif()
if(TARGET tests_e2e AND TARGET lectio-cli)
  add_dependencies(tests_e2e lectio-cli)
endif()
# The fault tests run the reader and the tools.
if(TARGET tests_faults)
  add_dependencies(tests_faults lectio lectio-cli lectio-bundle-fetch)
endif()
if(LECTIO_IMPORT_TEXTS AND TARGET lectio-verse-check)
  include(${CMAKE_CURRENT_SOURCE_DIR}/pack/verse_check.cmake)
endif()
# Installing and packaging, run like a user would from outside the trees. Not for sanitizer
# builds: nobody packages those, and their texts belong to another build.
if(NOT LECTIO_SANITIZE)
  add_test(NAME install_check COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/install/install_check.sh ${CMAKE_BINARY_DIR})
endif()
# The interface strings: every catalog passes msgfmt's checks and translates every string the
# sources look up.
add_test(NAME strings_po_check COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/strings/po_check.sh ${PROJECT_SOURCE_DIR})
# Sizes in the screens and the shell come from the theme's roles; what is still written as a
# number is listed in tests/style/literal_sizes.allow, and nothing joins it.
add_test(NAME style_literal_sizes COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/style/literal_sizes.sh ${PROJECT_SOURCE_DIR})
# The window tests drive a real mouse on their own X display (XTest) and read its pixels back.
if(TARGET tests_e2e)
  find_package(X11 REQUIRED)
  if(NOT X11_XTest_FOUND)
    message(FATAL_ERROR "the window tests need XTest (libxtst-dev; scripts/setup.sh installs it)")
  endif()
  target_link_libraries(tests_e2e PRIVATE X11::X11 X11::Xtst)
endif()
# The store's search counts are checked against ICU's folding and word boundaries.
if(TARGET tests_store)
  pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-uc icu-i18n)
  target_link_libraries(tests_store PRIVATE PkgConfig::ICU)
endif()
# The place across what a real window manager does to the window (Xvfb, openbox, xdotool,
# wmctrl on the real clock); it needs the imported English text.
if(TARGET lectio)
  add_test(NAME desktop_window_place COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/desktop/window_place.sh ${CMAKE_BINARY_DIR} ${LECTIO_ASSET_DIR})
  set_tests_properties(desktop_window_place PROPERTIES LABELS "window;e2e" SKIP_RETURN_CODE 77 TIMEOUT 900)
endif()
