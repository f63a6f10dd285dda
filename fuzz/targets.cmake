# The fuzz targets and what each links, shared by the libFuzzer builds (fuzz/) and the corpus replays
# (tests/fuzz/). merovan_fuzz_window, the real window on the test platform, is made in tests/fuzz/.
set(merovan_fuzz_targets fuzz_receive_path fuzz_box_handlers fuzz_window_session fuzz_number_rules
  fuzz_sim_controller)
set(merovan_fuzz_receive_path_libs merovan_fuzz_window)
set(merovan_fuzz_box_handlers_libs merovan_fuzz_window)
set(merovan_fuzz_window_session_libs merovan_fuzz_window)
set(merovan_fuzz_number_rules_libs merovan_core merovan_motion)
set(merovan_fuzz_sim_controller_libs merovan_sim merovan_codec)
if(MEROVAN_ALPACA)
  list(APPEND merovan_fuzz_targets fuzz_alpaca_request)
  set(merovan_fuzz_alpaca_request_libs merovan_alpaca_rules)
endif()
