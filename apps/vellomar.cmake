# The adventure game program: a thin main over the adventure front-end.
set(VELLOMAR_APP_VERSION "0.1.0" CACHE STRING "Version string the game reports")
add_executable(vellomar ${CMAKE_CURRENT_LIST_DIR}/vellomar.cpp)
target_link_libraries(vellomar PRIVATE vellomar_adventure_frontend)
target_compile_definitions(vellomar PRIVATE VELLOMAR_APP_VERSION="${VELLOMAR_APP_VERSION}")
