# PNG screenshots and golden images go through libpng.
find_package(PNG REQUIRED)
target_link_libraries(${name} PUBLIC PNG::PNG)

# The system font's glyphs are built into the program from GNU Unifont (package unifont),
# so that no text can go blank for want of a file at run time.
find_file(MIREVO_UNIFONT_HEX unifont_jp.hex PATHS /usr/share/unifont NO_DEFAULT_PATH REQUIRED
          DOC "GNU Unifont's Japanese glyphs, built into the program")
set(glyph_table "${CMAKE_BINARY_DIR}/generated/glyph_table.inc")
add_custom_command(OUTPUT "${glyph_table}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/generated"
    COMMAND mirevo-make-tables glyphs "${MIREVO_UNIFONT_HEX}" "${glyph_table}"
    DEPENDS mirevo-make-tables "${MIREVO_UNIFONT_HEX}"
    COMMENT "Making the glyph table from ${MIREVO_UNIFONT_HEX}")
target_sources(${name} PRIVATE "${glyph_table}")
target_include_directories(${name} PRIVATE "${CMAKE_BINARY_DIR}/generated")
