# The play aids inside a frame: the "shapes" modal's form queries and a route preview's start on
# the largest rooms, and the sound synthesis at start-up.
add_executable(adventure_play_aids_bench ${CMAKE_CURRENT_LIST_DIR}/adventure_play_aids.cpp)
target_link_libraries(adventure_play_aids_bench PRIVATE vellomar_adventure_frontend benchmark::benchmark benchmark::benchmark_main)
