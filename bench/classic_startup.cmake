# The classic front-end's start-up on a headless app, up to its first recorded frame, and the first
# frame of play after the home screen's "Play".
add_executable(classic_startup_bench ${CMAKE_CURRENT_LIST_DIR}/classic_startup.cpp)
target_link_libraries(classic_startup_bench PRIVATE vellomar_classic_frontend vellomar_platform
  benchmark::benchmark
  benchmark::benchmark_main)
