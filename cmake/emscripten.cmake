# The WebAssembly build (Emscripten): kavo1 and kavo2 as modules a Web
# Worker loads (a .js loader and a .wasm each), kavo-tool as a program for
# node. The same sources; src/platform/web.cpp is the platform file.
#
# kavo1 runs on the worker's own thread and reads the page's messages by
# yielding to the event loop through the asynchronous runtime (Asyncify).
# Only the functions on the way from the command loop to a read of input are
# instrumented: the periodic check, whose input poll is an indirect call, is
# named here (with the two searches it may be inlined into), and its callers
# up to main follow. kavo2 runs its engine on a pthread of its own (the
# worker's thread stays free to take messages) and needs SharedArrayBuffer,
# so a page that runs it must be cross-origin isolated. The memory grows on
# demand up to 4 GB, the most wasm32 can address; a failed allocation
# returns null, as native malloc does.

# KAVO_WEB_LTO: link-time optimisation of the engine's own code. Only the
# objects are compiled for it: the link takes the toolchain's plain system
# libraries (Debian's emscripten has no link-time-optimised ones). Off here;
# the Makefile's WEB_SPEED_FLAGS turn it on beside SIMD.
option(KAVO_WEB_LTO "Link-time optimisation of the WebAssembly build" OFF)
if(KAVO_WEB_LTO)
  foreach(target kavo_core1 kavo_core2 kavo1 kavo2 kavo-tool)
    target_compile_options(${target} PRIVATE -flto)
  endforeach()
endif()

# Every program: loaded under node as in a page (environment.js, before the
# loader, says which it is; wasm-file.js gives node the .wasm's bytes), its
# memory growing on demand, a failed allocation returning null.
set(KAVO_WEB_COMMON "SHELL:--extern-pre-js ${CMAKE_SOURCE_DIR}/web/engine/environment.js"
    --pre-js ${CMAKE_SOURCE_DIR}/web/engine/wasm-file.js
    -sENVIRONMENT=web,worker,node -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1 -sMAXIMUM_MEMORY=4GB
    -sINITIAL_MEMORY=128MB -sABORTING_MALLOC=0 -sTOTAL_STACK=8MB)
# The engines, besides: modules that web/engine/worker-glue.js, appended to
# each, starts as a worker or a command-line program (or leaves to a caller
# that starts the factory itself); the lines before each, first in the
# script, make it a program for node (npm's bin entries) and name its engine.
set(KAVO_WEB_LINK ${KAVO_WEB_COMMON} -sMODULARIZE=1
    -sEXPORTED_RUNTIME_METHODS=[FS,writeArrayToMemory] -sEXPORTED_FUNCTIONS=[_main,_malloc,_free]
    --extern-post-js ${CMAKE_SOURCE_DIR}/web/engine/worker-glue.js)
foreach(engine kavo1 kavo2)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/${engine}-name.js
       CONTENT "#!/usr/bin/env node\nvar kavoEngineName = \"${engine}\";\n")
  target_link_options(${engine} BEFORE PRIVATE "SHELL:--extern-pre-js ${CMAKE_BINARY_DIR}/${engine}-name.js")
  set_property(TARGET ${engine} APPEND PROPERTY LINK_DEPENDS ${CMAKE_BINARY_DIR}/${engine}-name.js)
endforeach()

# A yield saves the locals of every function on the stack in the Asyncify
# buffer: about 150 bytes a ply of search, measured, so some 45 KB for a line
# at the greatest height (256 plies) with its same-height frames; the buffer
# has about ten times that. (Its frames' arrays live on the main stack,
# about 3.4 KB a ply: 8 MB is six times a line at that height.) The list
# names the functions the periodic check is compiled into, as they stand
# after inlining (a name that matches no function is warned of): the root
# search is one of them only without link-time optimisation, which inlines
# it into the driver. The tests that stop and ask "isready" during a search
# fail if a frame on the way to a yield is left out.
set(KAVO_WEB_ASYNCIFY_ADD search_check* search_full* search_qs*)
if(NOT KAVO_WEB_LTO)
  list(APPEND KAVO_WEB_ASYNCIFY_ADD search_root*)
endif()
string(JOIN "," KAVO_WEB_ASYNCIFY_ADD ${KAVO_WEB_ASYNCIFY_ADD})
target_link_options(kavo1 PRIVATE ${KAVO_WEB_LINK} -sEXPORT_NAME=KavoEngine1 -sASYNCIFY=1
    -sASYNCIFY_STACK_SIZE=524288 -sASYNCIFY_IGNORE_INDIRECT=1
    "-sASYNCIFY_IMPORTS=[web_yield,web_wait_input,invoke_*]"
    "-sASYNCIFY_ADD=[${KAVO_WEB_ASYNCIFY_ADD}]")

# Growable shared memory slows only the JavaScript side's heap views (the
# glue's few copies), not the engine's code: the warning is known. The
# engine's thread (the proxied main) has a stack of 8 MB, the search thread
# the size src/platform/ asks for: either holds a line at the greatest
# height several times over.
target_compile_options(kavo_core2 PUBLIC -pthread)
target_link_options(kavo2 PRIVATE ${KAVO_WEB_LINK} -sEXPORT_NAME=KavoEngine2 -pthread
    -Wno-pthreads-mem-growth
    -sPROXY_TO_PTHREAD=1 -sPTHREAD_POOL_SIZE=2 -sDEFAULT_PTHREAD_STACK_SIZE=8MB
    --post-js ${CMAKE_SOURCE_DIR}/web/engine/thread-count.js)

target_link_options(kavo-tool PRIVATE ${KAVO_WEB_COMMON})

# The scripts the links take in.
set_property(TARGET kavo1 kavo2 kavo-tool APPEND PROPERTY LINK_DEPENDS
    ${CMAKE_SOURCE_DIR}/web/engine/environment.js ${CMAKE_SOURCE_DIR}/web/engine/wasm-file.js)
set_property(TARGET kavo1 kavo2 APPEND PROPERTY LINK_DEPENDS
    ${CMAKE_SOURCE_DIR}/web/engine/worker-glue.js)
set_property(TARGET kavo2 APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/engine/thread-count.js)
