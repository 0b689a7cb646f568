# Every text the build imports, verse by verse, against libsword's own plain rendering of its
# module: one test per configured language, with the reviewed known differences beside it. A
# machine without the module zips skips them; with LECTIO_REQUIRE_TEXTS=1 (CI) they fail instead.
set(config ${PROJECT_SOURCE_DIR}/data/languages.json)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${config})
file(READ ${config} config_json)
string(JSON count LENGTH "${config_json}" languages)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON language GET "${config_json}" languages ${i} language)
  add_test(NAME VerseCheck.${language}
    COMMAND lectio-verse-check --archives ${LECTIO_ASSET_DIR}/AssetBundles/Linux --zips ${LECTIO_SWORD_ZIPS}
            --config ${config} --known ${CMAKE_CURRENT_LIST_DIR}/known_differences.json --only ${language})
  set_tests_properties(VerseCheck.${language} PROPERTIES SKIP_RETURN_CODE 77)
endforeach()
