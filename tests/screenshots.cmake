# screenshots.cmake -- the README's screenshots must be what the game draws now: taken again, byte for byte the same.
# After a change to the drawing: cmake --build <dir> --target screenshots, and look at docs/*.png.
add_test(NAME docs_screenshots
         COMMAND sh -c "rm -rf \"$1\" && mkdir -p \"$1\" && \"$2\" \"$1\" && cmp \"$1/title.png\" \"$3/title.png\" && cmp \"$1/climb.png\" \"$3/climb.png\""
                 screenshots ${CMAKE_BINARY_DIR}/screenshots-now $<TARGET_FILE:skyhook-screenshots> ${CMAKE_SOURCE_DIR}/docs)
