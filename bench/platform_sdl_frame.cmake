# One 1280x720 frame through the SDL back-end's render path: three surface layers and a palette
# layer, moving against still.
add_executable(platform_sdl_frame_bench ${CMAKE_CURRENT_LIST_DIR}/platform_sdl_frame.cpp)
target_link_libraries(platform_sdl_frame_bench PRIVATE vellomar_platform benchmark::benchmark)
