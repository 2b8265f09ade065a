# The Debian package, made by `make deb` with CPack from the release build:
# kavo1, kavo2, kavo-tool and kavo-review in /usr/games, kavo-review's Dask
# client in /usr/share/kavo-ember, the manual pages (kavo2.6 and
# kavo-tool.6 are links to kavo1.6; kavo-review.6), the README, the Debian changelog, the
# copyright file and lintian's overrides. These rules belong to the
# package's component alone: a plain install (make install) leaves them
# out. The manual page, the README and the changelog are compressed here,
# at configuration, without names or times in them. The package's version
# is the project's and the Debian revision below ("-1"). KAVO_DEB_MAINTAINER
# is the maintainer field and the changelog's signature: lintian wants
# "Name <address>" there.
set(KAVO_DEB_MAINTAINER "Marrowby" CACHE STRING "Maintainer field of the Debian package")
set(KAVO_DEB_STAGE ${CMAKE_BINARY_DIR}/deb)
file(MAKE_DIRECTORY ${KAVO_DEB_STAGE})
configure_file(${CMAKE_SOURCE_DIR}/doc/changelog.in ${KAVO_DEB_STAGE}/changelog.Debian @ONLY)
function(kavo_deb_gzip from to)
  execute_process(COMMAND gzip -9 -n -c ${from} OUTPUT_FILE ${KAVO_DEB_STAGE}/${to}
                  COMMAND_ERROR_IS_FATAL ANY)
endfunction()
kavo_deb_gzip(${KAVO_MAN_DIR}/kavo1.6 kavo1.6.gz)
kavo_deb_gzip(${KAVO_MAN_DIR}/kavo-review.6 kavo-review.6.gz)
kavo_deb_gzip(${CMAKE_SOURCE_DIR}/README.md README.md.gz)
kavo_deb_gzip(${KAVO_DEB_STAGE}/changelog.Debian changelog.Debian.gz)
file(CREATE_LINK kavo1.6.gz ${KAVO_DEB_STAGE}/kavo2.6.gz SYMBOLIC)
file(CREATE_LINK kavo1.6.gz ${KAVO_DEB_STAGE}/kavo-tool.6.gz SYMBOLIC)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/README.md)

install(TARGETS kavo1 kavo2 kavo-tool kavo-review RUNTIME DESTINATION games COMPONENT deb
        EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_SOURCE_DIR}/src/review/kavo-review-dask.py DESTINATION share/kavo-ember
        COMPONENT deb EXCLUDE_FROM_ALL)
install(FILES ${KAVO_DEB_STAGE}/kavo1.6.gz ${KAVO_DEB_STAGE}/kavo2.6.gz
              ${KAVO_DEB_STAGE}/kavo-tool.6.gz ${KAVO_DEB_STAGE}/kavo-review.6.gz
        DESTINATION share/man/man6 COMPONENT deb EXCLUDE_FROM_ALL)
install(FILES ${KAVO_DEB_STAGE}/README.md.gz ${KAVO_DEB_STAGE}/changelog.Debian.gz
              ${CMAKE_SOURCE_DIR}/doc/copyright
        DESTINATION share/doc/kavo-ember COMPONENT deb EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_SOURCE_DIR}/doc/lintian-overrides DESTINATION share/lintian/overrides
        RENAME kavo-ember COMPONENT deb EXCLUDE_FROM_ALL)
# The package takes the programs as they are built: cpack builds nothing else.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kavo-ember)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL deb)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${KAVO_DEB_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# kavo-review --scheduler runs its client on Debian's Python with Dask.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS python3-distributed)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "UCI chess engine")
set(CPACK_PACKAGE_DESCRIPTION
    "Kavo Ember is a chess engine for UCI interfaces and tournament managers:
an alpha-beta search with a transposition table, null move, futility
pruning, reductions and extensions, an evaluation with endgame knowledge,
pawn structure, piece activity, king safety and passed pawns, and an
optional opening book in the common 16-byte format.

kavo2 searches with two threads, kavo1 with one; kavo-tool holds the
developer commands (perft, bench and others); kavo-review reviews every
game of a PGN file on every core, or on a Dask cluster, and writes it
annotated with evaluations, judgements, best lines and accuracies.")
include(CPack)
