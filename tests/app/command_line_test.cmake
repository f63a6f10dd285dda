# Runs the built merovan and merovan-sim with --version, --help and wrong arguments, with no display and
# no Qt platform chosen, and compares exit codes and both outputs with the expected ones.
# Run as: cmake -DMEROVAN=<merovan> -DMEROVAN_SIM=<merovan-sim> -DVERSION=<project version> -P command_line_test.cmake
# SPDX-License-Identifier: GPL-3.0-or-later
cmake_minimum_required(VERSION 3.25)

# Without these a window could not open: the answers must come before any display is needed.
unset(ENV{DISPLAY})
unset(ENV{WAYLAND_DISPLAY})
unset(ENV{QT_QPA_PLATFORM})

set(help "Usage: ${MEROVAN} [options]
Controls up to three motorised telescope focusers.

Options:
  -h, --help     Displays this help.
  -v, --version  Displays version information.
")
set(hint "Try 'merovan --help' for more information.\n")

set(faults "")
# check(PROGRAM EXIT_CODE STDOUT STDERR ARGUMENTS...)
function(check program code out err)
  execute_process(COMMAND ${program} ${ARGN} RESULT_VARIABLE got_code OUTPUT_VARIABLE got_out
                  ERROR_VARIABLE got_err TIMEOUT 30)
  get_filename_component(name ${program} NAME)
  if(NOT got_code STREQUAL code OR NOT got_out STREQUAL out OR NOT got_err STREQUAL err)
    string(APPEND faults "${name} ${ARGN}: exit code ${got_code} (expected ${code})\n"
                         "--- standard output:\n${got_out}--- expected:\n${out}"
                         "--- standard error:\n${got_err}--- expected:\n${err}---\n")
    set(faults "${faults}" PARENT_SCOPE)
  endif()
endfunction()

check(${MEROVAN} 0 "merovan ${VERSION}\n" "" --version)
check(${MEROVAN} 0 "merovan ${VERSION}\n" "" -v)
# Qt's own options are let through, with a value in either form.
check(${MEROVAN} 0 "merovan ${VERSION}\n" "" -platform offscreen -style=Fusion -reverse --version)
check(${MEROVAN} 0 "${help}" "" --help)
check(${MEROVAN} 0 "${help}" "" -h)
check(${MEROVAN} 0 "${help}" "" --platform offscreen -h)
check(${MEROVAN} 1 "" "merovan: Unknown option 'bogus'.\n${hint}" --bogus)
check(${MEROVAN} 1 "" "merovan: Unknown option 'bogus'.\n${hint}" --version --bogus)
check(${MEROVAN} 1 "" "merovan: Unexpected argument 'stray'.\n${hint}" stray)
check(${MEROVAN} 1 "" "merovan: Missing value after '-platform'.\n${hint}" -platform)
check(${MEROVAN_SIM} 0 "merovan-sim ${VERSION}\n" "" --version)

if(faults)
  message(FATAL_ERROR "The command line answers differ:\n${faults}")
endif()
message(STATUS "Every command line gave the expected answer")
