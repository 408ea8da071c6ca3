# Reading configuration text of many keys: time per key at 1,000 to 100,000 keys, and a file at
# the reader's size cap.
add_executable(config_load_bench ${CMAKE_CURRENT_LIST_DIR}/config_load.cpp)
target_link_libraries(config_load_bench PRIVATE vellomar_platform benchmark::benchmark
  benchmark::benchmark_main)
