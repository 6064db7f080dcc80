# System libraries are loaded on their first call instead of when the program
# starts, for two reasons:
# - safety: a library that Unsnarler.exe imports statically is loaded before any
#   of its code runs, by the ordinary search, which looks in the program's own
#   folder first (often Downloads, where anyone can drop a DLL that would then
#   run with administrator rights). So the program imports statically only
#   Windows' known DLLs, which always come from the system folder, and
#   delay-loads every other library; by the time one is first called, the
#   program has restricted the search to the system folder (app/main.cpp).
#   tools/check-imports.py checks the built program.
# - start-up time: under Wine each library costs time, and a start that never
#   downloads should not pay for the HTTP stack.
#
#   quill_delay_load(winhttp gdiplus ...)
#
# makes an imported library delay::NAME for each: a delay-import library that
# dlltool builds from the import library's own list of functions, so it covers
# whatever the code calls. Link delay::NAME in place of NAME. The first call
# loads NAME.dll; a library that cannot be loaded then raises a system
# exception, as a missing import would have stopped the start.
function(quill_delay_load)
  find_program(QUILL_DLLTOOL ${QUILL_MINGW_TRIPLE}-dlltool REQUIRED)
  find_program(QUILL_NM ${QUILL_MINGW_TRIPLE}-nm REQUIRED)
  foreach(name IN LISTS ARGN)
    if(TARGET delay::${name})
      continue()
    endif()
    find_library(QUILL_IMPORT_${name} ${name} REQUIRED NO_CACHE)
    execute_process(COMMAND ${QUILL_NM} ${QUILL_IMPORT_${name}}
                    OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
    # Each function has an "__imp_" pointer; 32-bit names carry their
    # decoration (_Name@8), which the definition file keeps and --kill-at drops
    # from the name that is looked up in the DLL.
    string(REGEX MATCHALL " I __imp__?[A-Za-z0-9_@?$]+" imports "${symbols}")
    set(exports "")
    foreach(import IN LISTS imports)
      if(QUILL_MINGW_TRIPLE MATCHES "^i686")
        string(REGEX REPLACE "^ I __imp__" "" import "${import}")
      else()
        string(REGEX REPLACE "^ I __imp_" "" import "${import}")
      endif()
      list(APPEND exports "${import}")
    endforeach()
    list(REMOVE_DUPLICATES exports)
    if(NOT exports)
      message(FATAL_ERROR "No functions found in ${QUILL_IMPORT_${name}}")
    endif()
    list(JOIN exports "\n" lines)
    set(folder ${CMAKE_BINARY_DIR}/delayload)
    file(WRITE ${folder}/${name}.def "LIBRARY ${name}.dll\nEXPORTS\n${lines}\n")
    set(kill_at "")
    if(QUILL_MINGW_TRIPLE MATCHES "^i686")
      set(kill_at --kill-at)
    endif()
    # Named relative to its folder: dlltool names a symbol of the library after
    # the path it is given, which would put the build folder into the program.
    execute_process(COMMAND ${QUILL_DLLTOOL} ${kill_at} --input-def ${name}.def --output-delaylib lib${name}_delay.a
                    WORKING_DIRECTORY ${folder}
                    COMMAND_ERROR_IS_FATAL ANY)
    add_library(delay::${name} STATIC IMPORTED GLOBAL)
    set_target_properties(delay::${name} PROPERTIES IMPORTED_LOCATION ${folder}/lib${name}_delay.a)
    if(QUILL_MINGW_TRIPLE MATCHES "^i686")
      # The 32-bit linker drops a function's stub (the code that loads the
      # library on the first call) when the program calls the function only
      # through its import pointer, as every call declared dllimport does; the
      # pointer then holds 0 and that first call jumps there. A linker script
      # that names every stub keeps them all (about 20 bytes each).
      list(TRANSFORM exports PREPEND "\"_" OUTPUT_VARIABLE stubs)
      list(TRANSFORM stubs APPEND "\"")
      list(JOIN stubs " " stubs)
      file(WRITE ${folder}/${name}_stubs.ld "EXTERN(${stubs})\n")
      set_target_properties(delay::${name} PROPERTIES INTERFACE_LINK_OPTIONS ${folder}/${name}_stubs.ld)
    endif()
  endforeach()
endfunction()
