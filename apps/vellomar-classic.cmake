# The classic game: a thin main over the classic front-end library.
add_executable(vellomar-classic ${CMAKE_CURRENT_LIST_DIR}/vellomar_classic.cpp)
target_link_libraries(vellomar-classic PRIVATE vellomar_classic_frontend)
