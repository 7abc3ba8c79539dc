# PNG screenshots and golden images go through libpng.
find_package(PNG REQUIRED)
target_link_libraries(${name} PUBLIC PNG::PNG)
