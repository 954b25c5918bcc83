# lint.cmake -- ESLint over every JavaScript file of the project: the page's scripts, the web backend's libraries,
# the page checks and the page's benchmarks with their bare page, by the rules and globals of tools/lint/eslint.config.mjs.
# ESLint comes from tools/lint/package-lock.json (./check runs npm ci there when it is missing).
find_program(SKYHOOK_NODE node)
if(NOT SKYHOOK_NODE)
  skyhook_checks_left_out("JavaScript lint left out: it needs node (./check installs it)")
  return()
endif()
add_test(NAME lint.javascript
         COMMAND ${SKYHOOK_NODE} ${CMAKE_SOURCE_DIR}/tools/lint/node_modules/eslint/bin/eslint.js
                 --config tools/lint/eslint.config.mjs --max-warnings 0
                 "web/*.js" "platform/web/*.js" "tests/page/*.mjs" "bench/*.mjs" "bench/*.js"
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
set_tests_properties(lint.javascript PROPERTIES TIMEOUT 120 LABELS lint)
