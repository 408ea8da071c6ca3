# One 1280x720 frame through the SDL back-end's render path: three surface layers and a palette
# layer, moving against still; and a recorded play frame of each game presented.
add_executable(platform_sdl_frame_bench ${CMAKE_CURRENT_LIST_DIR}/platform_sdl_frame.cpp)
target_link_libraries(platform_sdl_frame_bench PRIVATE vellomar_platform vellomar_classic_frontend
  vellomar_adventure_frontend benchmark::benchmark)
