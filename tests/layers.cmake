# layers.cmake -- the check that every folder of the game includes only its own layer and those below.
add_test(NAME layers COMMAND ${CMAKE_SOURCE_DIR}/tests/layers/check_layers.sh ${CMAKE_SOURCE_DIR})
set_tests_properties(layers PROPERTIES TIMEOUT 60)
