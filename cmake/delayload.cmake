# System libraries that no exe may import directly: Windows would look for them
# beside the exe first, where a planted copy waits in a download folder.
#
# quor_delay_load_system_libraries(gdiplus version ...) turns each name into a
# target of that same name, so `target_link_libraries(x PUBLIC gdiplus)` anywhere
# in the tree links a delay-load import library instead of the plain one: the
# exe's import table no longer names the library, and the first call into it
# loads it through LoadSystemLibrary, from the system folder only
# (utility/base/delayloadhook.cpp, pulled in by the same link). A library that
# cannot be loaded ends the process at that first call, as a missing import would
# have at start. Only functions are delay-loaded; an exported variable would stay
# unresolved at link time.
#
# The import libraries are made at configure time from mingw-w64's own ones
# (the same names, the same DLL), with dlltool --output-delaylib.

set(QUOR_MINGW_LIB_DIR /usr/${QUOR_TRIPLE}/lib)
set(QUOR_DELAYLIB_DIR ${CMAKE_BINARY_DIR}/delayload)

# Writes a .def of the functions an import library holds: every thunk symbol
# (_Name@n or _Name) that has its __imp_ pointer beside it.
function(quor_delaylib_def implib def dll)
  execute_process(COMMAND ${QUOR_TRIPLE}-nm -g --defined-only ${implib}
    OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "nm failed on ${implib}")
  endif()
  string(REGEX MATCHALL "[0-9a-f]+ I __imp__[^\n]+" imps "${symbols}")
  set(text "LIBRARY \"${dll}\"\nEXPORTS\n")
  foreach(line ${imps})
    string(REGEX REPLACE "^[0-9a-f]+ I __imp__" "" name "${line}")
    string(REGEX REPLACE "([][+*.^$?()|\\\\])" "\\\\\\1" pattern "${name}")
    if(symbols MATCHES "[0-9a-f]+ T _${pattern}\n")
      string(APPEND text "${name}\n")
    endif()
  endforeach()
  file(WRITE ${def} "${text}")
endfunction()

function(quor_delay_load_system_libraries)
  file(MAKE_DIRECTORY ${QUOR_DELAYLIB_DIR})
  foreach(name ${ARGN})
    set(implib ${QUOR_MINGW_LIB_DIR}/lib${name}.a)
    if(NOT EXISTS ${implib})
      message(FATAL_ERROR "no import library ${implib} to delay-load")
    endif()
    set(out ${QUOR_DELAYLIB_DIR}/lib${name}_delay.a)
    if(NOT EXISTS ${out} OR ${implib} IS_NEWER_THAN ${out}
       OR ${CMAKE_CURRENT_FUNCTION_LIST_FILE} IS_NEWER_THAN ${out})
      execute_process(COMMAND ${QUOR_TRIPLE}-dlltool -I ${implib}
        OUTPUT_VARIABLE dll OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
      if(NOT rc EQUAL 0 OR dll STREQUAL "")
        message(FATAL_ERROR "cannot read the DLL name of ${implib}")
      endif()
      set(def ${QUOR_DELAYLIB_DIR}/${name}.def)
      quor_delaylib_def(${implib} ${def} ${dll})
      # -k: the names looked up drop their @n, as in the system's own exports.
      execute_process(COMMAND ${QUOR_TRIPLE}-dlltool -k -d ${def} -D ${dll} -y ${out}
        RESULT_VARIABLE rc)
      if(NOT rc EQUAL 0)
        message(FATAL_ERROR "dlltool could not make ${out}")
      endif()
    endif()
    add_library(${name} STATIC IMPORTED GLOBAL)
    # The hook's object must win over mingw-w64's empty default: -u pulls it from
    # quorbase, which the linker searches before the runtime's libraries.
    set_target_properties(${name} PROPERTIES
      IMPORTED_LOCATION ${out}
      INTERFACE_LINK_LIBRARIES quorbase
      INTERFACE_LINK_OPTIONS "LINKER:-u,___pfnDliNotifyHook2")
  endforeach()
endfunction()
