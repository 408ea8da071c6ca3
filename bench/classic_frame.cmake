# One frame of the classic game with its painted world: at rest on the play screen, and during a
# paired screen shift with every world layer repainted.
add_executable(classic_frame_bench ${CMAKE_CURRENT_LIST_DIR}/classic_frame.cpp)
target_link_libraries(classic_frame_bench PRIVATE vellomar_classic_frontend benchmark::benchmark
  benchmark::benchmark_main)
