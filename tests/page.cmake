# page.cmake -- the web page played in three browser engines (tests/page/): Debian's Chromium and Firefox ESR,
# headless through puppeteer-core, and WebKitGTK's MiniBrowser through WebKitWebDriver on a private X server.
#
# The page is built by ./web.sh --build-only into build-web/site, which ./check runs before the tests;
# the npm modules come from tests/page/package-lock.json (./check runs npm ci when they are missing).
# One test per engine and scenario, page.ENGINE.SCENARIO. ctest -L page runs them all; -L page-chromium,
# -L page-firefox or -L page-webkit one engine's alone.
find_program(SKYHOOK_NODE node)
find_program(SKYHOOK_CHROMIUM chromium PATHS /usr/bin NO_DEFAULT_PATH)
find_program(SKYHOOK_FIREFOX firefox-esr PATHS /usr/bin NO_DEFAULT_PATH)
find_program(SKYHOOK_WEBKIT_DRIVER WebKitWebDriver PATHS /usr/bin NO_DEFAULT_PATH)
set(SKYHOOK_PAGE_SCENARIOS title page-parts start-run fire-shot tab-pause held-keys keys sound-switch scaled frame-rate
                            escape-ends layout gamepad picture-first)
# In Chromium alone: the page on a phone, in its device emulation (tests/page/phone_checks.mjs), the
# portal zip in a cross-origin frame (tests/page/portal_checks.mjs), and the full-screen control.
set(SKYHOOK_CHROMIUM_SCENARIOS phone-taps phone-buttons phone-gestures phone-pixels phone-install portal full-screen)

# Each engine, when installed, with the settings its tab reads: page_engine(NAME FOUND ENVIRONMENT...).
function(page_engine engine found)
  if(NOT SKYHOOK_NODE OR NOT found)
    skyhook_checks_left_out("Page checks in ${engine} left out: they need node and the browser (./check installs both)")
    return()
  endif()
  set(scenarios ${SKYHOOK_PAGE_SCENARIOS})
  if(engine STREQUAL "chromium")
    list(APPEND scenarios ${SKYHOOK_CHROMIUM_SCENARIOS})
  endif()
  foreach(scenario ${scenarios})
    add_test(NAME page.${engine}.${scenario}
             COMMAND ${SKYHOOK_NODE} ${CMAKE_SOURCE_DIR}/tests/page/run_page_check.mjs ${engine}
                     ${CMAKE_SOURCE_DIR}/build-web/site ${scenario} --replay $<TARGET_FILE:skyhook-replay>
                     --font $<TARGET_FILE:skyhook_font_table>)
    set_tests_properties(page.${engine}.${scenario} PROPERTIES TIMEOUT 300 LABELS "page;page-${engine}"
                         ENVIRONMENT "${ARGN}")
  endforeach()
endfunction()

page_engine(chromium "${SKYHOOK_CHROMIUM}" SKYHOOK_CHROMIUM=${SKYHOOK_CHROMIUM})
page_engine(firefox "${SKYHOOK_FIREFOX}" SKYHOOK_FIREFOX=${SKYHOOK_FIREFOX})
page_engine(webkit "${SKYHOOK_WEBKIT_DRIVER}" SKYHOOK_WEBKIT_DRIVER=${SKYHOOK_WEBKIT_DRIVER})
