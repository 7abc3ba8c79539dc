# Code page 932 is a table made at build time from iconv's CP932, not at every start.
if(NOT TARGET mirevo-make-tables)
    add_executable(mirevo-make-tables "${CMAKE_SOURCE_DIR}/tools/tables/make_tables.cpp")
endif()
set(cp932_table "${CMAKE_BINARY_DIR}/generated/cp932_table.inc")
add_custom_command(OUTPUT "${cp932_table}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/generated"
    COMMAND mirevo-make-tables cp932 "${cp932_table}"
    DEPENDS mirevo-make-tables
    COMMENT "Making the code page 932 table from iconv")
target_sources(${name} PRIVATE "${cp932_table}")
target_include_directories(${name} PRIVATE "${CMAKE_BINARY_DIR}/generated")
