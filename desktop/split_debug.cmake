# Splits a program into the stripped program that is installed and its debug information, kept where
# Debian's debuggers look for it: lib/debug/.build-id/NN/REST.debug, named by the program's build id.
#
#   cmake -DPROGRAM=FILE -DOUT=DIR -DOBJCOPY=objcopy -DREADELF=readelf -P split_debug.cmake
#
# leaves DIR/bin/NAME and DIR/debug/.build-id/NN/REST.debug (DIR is emptied first, so no stale build id
# stays behind).
foreach(var PROGRAM OUT OBJCOPY READELF)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "split_debug.cmake needs -D${var}=...")
  endif()
endforeach()

execute_process(COMMAND ${READELF} --notes ${PROGRAM} OUTPUT_VARIABLE notes RESULT_VARIABLE status)
string(REGEX MATCH "Build ID: ([0-9a-f]+)" found "${notes}")
if(NOT status EQUAL 0 OR NOT found)
  message(FATAL_ERROR "${PROGRAM} carries no build id")
endif()
set(id ${CMAKE_MATCH_1})
string(SUBSTRING ${id} 0 2 head)
string(SUBSTRING ${id} 2 -1 rest)

get_filename_component(name ${PROGRAM} NAME)
set(debug_dir ${OUT}/debug/.build-id/${head})
set(debug_file ${debug_dir}/${rest}.debug)
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/bin ${debug_dir})

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "failed: ${ARGN}")
  endif()
endfunction()
# As Debian's own packages do: the debug sections compressed, the program stripped of them and of the
# symbol table's unneeded entries, with a link back to its debug file.
run(${OBJCOPY} --only-keep-debug --compress-debug-sections ${PROGRAM} ${debug_file})
run(${OBJCOPY} --strip-debug --strip-unneeded --remove-section=.comment --remove-section=.note
    --add-gnu-debuglink=${debug_file} ${PROGRAM} ${OUT}/bin/${name})
file(CHMOD ${debug_file} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
