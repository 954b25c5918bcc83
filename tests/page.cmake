# page.cmake -- the web page played in Debian's Chromium, headless, driven by puppeteer-core (tests/page/).
#
# The page is built by ./web.sh --build-only into build-web/site, which ./check runs before the tests;
# the npm modules come from tests/page/package-lock.json (./check runs npm ci when they are missing).
# ctest -L page runs just these.
find_program(SKYHOOK_NODE node)
find_program(SKYHOOK_CHROMIUM chromium PATHS /usr/bin NO_DEFAULT_PATH)
if(SKYHOOK_NODE AND SKYHOOK_CHROMIUM)
  foreach(scenario title page-parts start-run fire-shot tab-pause keys sound-switch scaled escape-ends)
    add_test(NAME page.${scenario}
             COMMAND ${SKYHOOK_NODE} ${CMAKE_SOURCE_DIR}/tests/page/run_page_check.mjs
                     ${CMAKE_SOURCE_DIR}/build-web/site ${scenario} --replay $<TARGET_FILE:skyhook-replay>
                     --font $<TARGET_FILE:skyhook_font_table>)
    set_tests_properties(page.${scenario} PROPERTIES TIMEOUT 300 LABELS page
                         ENVIRONMENT SKYHOOK_CHROMIUM=${SKYHOOK_CHROMIUM})
  endforeach()
else()
  message(WARNING "Page checks left out: they need node and /usr/bin/chromium")
endif()
