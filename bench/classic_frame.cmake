# Frames of the classic game: a frame mid-travel, the frame that stages a paired screen shift, and
# a home screen frame with the attract demo.
add_executable(classic_frame_bench ${CMAKE_CURRENT_LIST_DIR}/classic_frame.cpp)
target_link_libraries(classic_frame_bench PRIVATE vellomar_classic_frontend benchmark::benchmark
  benchmark::benchmark_main)
