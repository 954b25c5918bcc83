# docs.cmake -- every relative link in README.md and docs/*.md names a file, and a heading, that exists.
find_program(SKYHOOK_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
add_test(NAME docs.links COMMAND ${SKYHOOK_PYTHON3} ${CMAKE_SOURCE_DIR}/tests/docs/check_links.py ${CMAKE_SOURCE_DIR})
set_tests_properties(docs.links PROPERTIES TIMEOUT 60)
