# The tutorial's work at the end of a move while a lesson is pending: the search for the next
# step, the save and the rebuild, in the room with the largest reachable state space.
add_executable(adventure_tutorial_bench ${CMAKE_CURRENT_LIST_DIR}/adventure_tutorial.cpp)
target_link_libraries(adventure_tutorial_bench PRIVATE vellomar_adventure_frontend benchmark::benchmark benchmark::benchmark_main)
