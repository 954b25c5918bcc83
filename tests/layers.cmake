# layers.cmake -- the checks that every folder of the game includes only its own layer and those below, and
# every platform backend only its own home and the shared pieces; and that the check catches each kind of fault.
add_test(NAME layers COMMAND ${CMAKE_SOURCE_DIR}/tests/layers/check_layers.py ${CMAKE_SOURCE_DIR})
add_test(NAME layers.planted COMMAND ${CMAKE_SOURCE_DIR}/tests/layers/planted_includes.sh ${CMAKE_SOURCE_DIR})
set_tests_properties(layers PROPERTIES TIMEOUT 60)
# Fifteen runs of the check over a copy of the sources.
set_tests_properties(layers.planted PROPERTIES TIMEOUT 300)
