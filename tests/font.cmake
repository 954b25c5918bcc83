# font.cmake -- font_sheet, a review picture of the built-in font (not built by default).
# Build with: cmake --build <dir> --target font_sheet && <dir>/font_sheet font.png
add_executable(font_sheet EXCLUDE_FROM_ALL
  ${CMAKE_SOURCE_DIR}/tools/font_sheet.cpp ${CMAKE_SOURCE_DIR}/platform/font_glyphs.cpp)
target_include_directories(font_sheet PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(font_sheet PRIVATE PNG::PNG)
