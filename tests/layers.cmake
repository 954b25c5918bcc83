# layers.cmake -- the checks that every folder of the game includes only its own layer and those below, and
# every platform backend only its own home and the shared pieces; and that the check catches each kind of fault.
add_test(NAME layers COMMAND ${CMAKE_SOURCE_DIR}/tests/layers/check_layers.sh ${CMAKE_SOURCE_DIR})
add_test(NAME layers.planted COMMAND ${CMAKE_SOURCE_DIR}/tests/layers/planted_includes.sh ${CMAKE_SOURCE_DIR})
set_tests_properties(layers layers.planted PROPERTIES TIMEOUT 60)
