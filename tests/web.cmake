# web.cmake -- the browser build against this one: the committed recorded runs must replay identically under Node.
# ./check builds the page first (./web.sh --build-only); the browser build lives in build-web/.
find_program(SKYHOOK_BASH bash REQUIRED)
add_test(NAME web.replay_matches_desktop
         COMMAND ${SKYHOOK_BASH} ${CMAKE_SOURCE_DIR}/tests/runs/replay_matches.sh $<TARGET_FILE:skyhook-replay>
                 ${CMAKE_SOURCE_DIR}/tests/runs browser node ${CMAKE_SOURCE_DIR}/build-web/game/skyhook-replay.js)
set_tests_properties(web.replay_matches_desktop PROPERTIES TIMEOUT 300 LABELS web)
