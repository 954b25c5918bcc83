# assets.cmake -- the asset generator's checks and review sheets.
# The generator only needs the Python standard library; Debian's own interpreter is used so
# the zlib it compresses with is the system's, which keeps the output byte for byte stable.
set(SKYHOOK_ASSET_PYTHON /usr/bin/python3 CACHE FILEPATH "Python that runs tools/make_assets.py")

# Regenerating every picture and sound must give exactly the committed files.
add_test(NAME asset_reproduction
         COMMAND ${CMAKE_COMMAND} -DPYTHON=${SKYHOOK_ASSET_PYTHON} -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
                 -DWORK_DIR=${CMAKE_BINARY_DIR}/asset-reproduction
                 -P ${CMAKE_SOURCE_DIR}/tools/check_reproduction.cmake)

# Review sheets of the committed pictures (not part of the build, not committed):
# contact-sheet.png, climber-sheet.png and scene-sheet.png in the build folder.
add_custom_target(contact-sheets
                  COMMAND ${SKYHOOK_ASSET_PYTHON} ${CMAKE_SOURCE_DIR}/tools/contact_sheet.py
                          ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR}
                  BYPRODUCTS ${CMAKE_BINARY_DIR}/contact-sheet.png ${CMAKE_BINARY_DIR}/climber-sheet.png
                             ${CMAKE_BINARY_DIR}/scene-sheet.png
                  COMMENT "Drawing the picture review sheets"
                  VERBATIM)
