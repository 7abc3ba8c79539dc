# mirevo_library(NAME DIR [DEPENDS ...]): a static library of every .cpp in DIR.
# A folder with no sources yet makes no target, so later folders can grow into place.
function(mirevo_library name dir)
    cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${dir}/*.cpp")
    if(NOT sources)
        return()
    endif()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/platform/include"
                                       PRIVATE "${CMAKE_SOURCE_DIR}")
    foreach(dep ${ARG_DEPENDS})
        if(TARGET ${dep})
            target_link_libraries(${name} PUBLIC ${dep})
        endif()
    endforeach()
    if(EXISTS "${CMAKE_SOURCE_DIR}/${dir}/libraries.cmake")
        include("${CMAKE_SOURCE_DIR}/${dir}/libraries.cmake")
    endif()
endfunction()

# mirevo_link_existing(TARGET lib...): links those of the libraries that exist.
function(mirevo_link_existing target)
    foreach(lib ${ARGN})
        if(TARGET ${lib})
            target_link_libraries(${target} PRIVATE ${lib})
        endif()
    endforeach()
endfunction()
