# One play frame of the adventure front-end while a move animates: processing, recording and
# tessellating the scene.
add_executable(adventure_frame_bench ${CMAKE_CURRENT_LIST_DIR}/adventure_frame.cpp)
target_link_libraries(adventure_frame_bench PRIVATE vellomar_adventure_frontend benchmark::benchmark benchmark::benchmark_main)
