# Linux programs for another processor, built here, run their tests under
# Debian's qemu-user. The emulator finds the libraries of a dynamic program
# (the test programs; the engines are static) in the cross toolchain's root
# through QEMU_LD_PREFIX, which, being in the environment, reaches every
# program a test starts as well. KAVO_ENGINE_RUNNER, the emulator alone,
# goes before the path of each program a test starts: the kernel here
# cannot start a foreign program by itself unless binfmt_misc is set up,
# which a container seldom has. Included before any target, so that every
# target carries the emulator.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(arm|ARM)")
  set(KAVO_QEMU_PROCESSOR arm)
else()
  set(KAVO_QEMU_PROCESSOR ${CMAKE_SYSTEM_PROCESSOR})
endif()
find_program(KAVO_QEMU NAMES qemu-${KAVO_QEMU_PROCESSOR} qemu-${KAVO_QEMU_PROCESSOR}-static)
if(NOT KAVO_QEMU)
  message(WARNING "qemu-${KAVO_QEMU_PROCESSOR} not found (Debian: qemu-user): the tests "
                  "cannot run here")
  return()
endif()
if(CMAKE_FIND_ROOT_PATH)
  list(GET CMAKE_FIND_ROOT_PATH 0 KAVO_QEMU_ROOT)
  set(CMAKE_CROSSCOMPILING_EMULATOR env QEMU_LD_PREFIX=${KAVO_QEMU_ROOT} ${KAVO_QEMU})
else()
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KAVO_QEMU})
endif()
set(KAVO_ENGINE_RUNNER ${KAVO_QEMU})
