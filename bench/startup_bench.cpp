// Start-up to a mapped window, seen from the X server: spawn a program, wait for its window's MapNotify.
//
//   startup_bench RUNS [--ends-itself] PROGRAM [ARGUMENTS...]
//
// Prints "map_ms X" for each run. The spawn time goes to the program as MEROVAN_BENCH_SPAWNED_NS (steady
// clock nanoseconds), so that a program that reports its own phases (live_bench startup) measures them
// from the same origin. The program is sent SIGTERM once its window is mapped; with --ends-itself it is
// given ten seconds to end on its own first.
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

/// Waits for a top-level window to be mapped; its time, or nothing within the limit.
bool waitForMap(xcb_connection_t* connection, Clock::time_point deadline, Clock::time_point& mappedAt) {
  const int fd = xcb_get_file_descriptor(connection);
  while (Clock::now() < deadline) {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
      const bool isMap = (event->response_type & 0x7f) == XCB_MAP_NOTIFY &&
                         !reinterpret_cast<xcb_map_notify_event_t*>(event)->override_redirect;
      std::free(event);
      if (isMap) {
        mappedAt = Clock::now();
        return true;
      }
    }
    pollfd ready{fd, POLLIN, 0};
    ::poll(&ready, 1, 50);
  }
  return false;
}

bool exitedWithin(pid_t pid, std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  int status = 0;
  while (Clock::now() < deadline) {
    if (::waitpid(pid, &status, WNOHANG) == pid) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: startup_bench RUNS [--ends-itself] PROGRAM [ARGUMENTS...]\n");
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  const bool endsItself = std::string(argv[2]) == "--ends-itself";
  char** program = argv + (endsItself ? 3 : 2);
  if (*program == nullptr) return 2;
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection)) {
    std::fprintf(stderr, "startup_bench: no X display\n");
    return 2;
  }
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(connection, screen->root, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(connection);

  int failures = 0;
  for (int run = 0; run < runs; ++run) {
    const Clock::time_point spawnedAt = Clock::now();
    const std::string spawned = std::to_string(
        std::chrono::duration_cast<std::chrono::nanoseconds>(spawnedAt.time_since_epoch()).count());
    ::setenv("MEROVAN_BENCH_SPAWNED_NS", spawned.c_str(), 1);
    pid_t pid = -1;
    if (posix_spawn(&pid, program[0], nullptr, nullptr, program, environ) != 0) return 2;
    Clock::time_point mappedAt;
    if (waitForMap(connection, spawnedAt + std::chrono::seconds(20), mappedAt)) {
      std::printf("map_ms %.4f\n", std::chrono::duration<double, std::milli>(mappedAt - spawnedAt).count());
    } else {
      ++failures;
    }
    std::fflush(stdout);
    if (!endsItself || !exitedWithin(pid, std::chrono::seconds(10))) {
      ::kill(pid, SIGTERM);
      int status = 0;
      ::waitpid(pid, &status, 0);
    }
    // Unmaps and destroys of the window just ended are not the next run's map.
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) std::free(event);
  }
  xcb_disconnect(connection);
  return failures == 0 ? 0 : 1;
}
