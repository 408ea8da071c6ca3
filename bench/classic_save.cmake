# One classic save to disk: the whole file as text, written, flushed, renamed over the live file.
add_executable(classic_save_bench ${CMAKE_CURRENT_LIST_DIR}/classic_save.cpp)
target_link_libraries(classic_save_bench PRIVATE vellomar_classic_frontend benchmark::benchmark
  benchmark::benchmark_main)
