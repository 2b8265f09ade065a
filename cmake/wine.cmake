# Windows programs built on Linux run their tests through Wine, quiet and in
# a prefix of the build's own, made once here so that parallel tests never
# race to create it. tools/wine-run starts each again when Wine failed to
# start it at all. Included before any target, so that every target carries
# the emulator; kavo_wine_fixture() is called once the tests are enabled.
find_program(KAVO_WINE wine)
if(NOT KAVO_WINE)
  return()
endif()
set(KAVO_WINE_ENV WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix WINEDEBUG=-all)
set(CMAKE_CROSSCOMPILING_EMULATOR env ${KAVO_WINE_ENV} sh ${CMAKE_SOURCE_DIR}/tools/wine-run
    ${KAVO_WINE})
if(NOT EXISTS ${CMAKE_BINARY_DIR}/wineprefix/system.reg)
  message(STATUS "Making the Wine prefix ${CMAKE_BINARY_DIR}/wineprefix")
  execute_process(COMMAND env ${KAVO_WINE_ENV} ${KAVO_WINE} wineboot --init OUTPUT_QUIET
                  ERROR_QUIET)
  execute_process(COMMAND env ${KAVO_WINE_ENV} wineserver --wait)
endif()

# The tests share one wineserver, kept alive from the first test to the
# last: one that exits between two tests resets the next one's connection.
# A server left by the build's test discovery, which stays a few seconds
# after its last program, is waited out first: a second one cannot start
# beside it. The server and Wine's own services, which the first program
# starts, live as long; their output goes elsewhere, or ctest would wait
# for them to close it. Sets KAVO_TEST_PROPERTIES, the properties of every
# other test.
macro(kavo_wine_fixture)
  find_program(KAVO_WINESERVER wineserver PATHS /usr/lib/wine REQUIRED)
  add_test(NAME WineServerStart COMMAND env ${KAVO_WINE_ENV} sh -c
           "exec </dev/null >/dev/null 2>&1; '${KAVO_WINESERVER}' -w && '${KAVO_WINESERVER}' -p &&
            '${KAVO_WINE}' wineboot")
  add_test(NAME WineServerStop COMMAND env ${KAVO_WINE_ENV} ${KAVO_WINESERVER} -k)
  set_tests_properties(WineServerStart PROPERTIES FIXTURES_SETUP Wine)
  set_tests_properties(WineServerStop PROPERTIES FIXTURES_CLEANUP Wine)
  set(KAVO_TEST_PROPERTIES FIXTURES_REQUIRED Wine)
endmacro()
