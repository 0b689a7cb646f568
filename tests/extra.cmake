# The end-to-end tests run the reader binary itself.
if(TARGET tests_e2e AND TARGET lectio)
  add_dependencies(tests_e2e lectio)
endif()
