# The root's drawing of one play-screen frame: the heads-up display mid-roll, the Shape Shift rack
# and the win panel with its stars growing, each with and without larger text.
add_executable(classic_play_draw_bench ${CMAKE_CURRENT_LIST_DIR}/classic_play_draw.cpp)
target_link_libraries(classic_play_draw_bench PRIVATE vellomar_classic_frontend
  benchmark::benchmark benchmark::benchmark_main)
