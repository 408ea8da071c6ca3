# Opening Shape Shift and one pick at every state along the solutions of the four-chamber levels.
add_executable(classic_shape_modal_bench ${CMAKE_CURRENT_LIST_DIR}/classic_shape_modal.cpp)
target_link_libraries(classic_shape_modal_bench PRIVATE vellomar_classic_frontend
  benchmark::benchmark benchmark::benchmark_main)
