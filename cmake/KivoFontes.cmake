# kivo_fontes_das_pastas(<out> <folder>...)
# The .cpp and .h files under the named folders of the calling directory.
function(kivo_fontes_das_pastas saida)
  set(fontes)
  foreach(pasta ${ARGN})
    file(GLOB_RECURSE achados CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${pasta}/*.cpp"
         "${CMAKE_CURRENT_SOURCE_DIR}/${pasta}/*.h")
    list(APPEND fontes ${achados})
  endforeach()
  set(${saida} ${fontes} PARENT_SCOPE)
endfunction()
