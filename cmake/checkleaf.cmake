# cmake -DDIR=<folder> -P checkleaf.cmake: fails when a source of the folder includes
# a header of a layer above it (the toolkit, the window, the installer, the engine).
file(GLOB sources ${DIR}/*.h ${DIR}/*.cpp)
foreach(source ${sources})
  file(STRINGS ${source} includes REGEX "^#include \"(uitoolkit|quorinstaller|utility/quorscriptengine|statreport)/")
  if(includes)
    string(REPLACE "\"" "" includes "${includes}")
    message(FATAL_ERROR "${source} includes a header of a layer above it: ${includes}")
  endif()
endforeach()
