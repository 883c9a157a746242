# The headless match harness library, for the tests and the match benchmark (which builds it without the
# tests). Included from either; the first defines it.
if(NOT TARGET zg_match_harness)
  file(GLOB match_harness_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/Support/Match/*.cpp)
  add_library(zg_match_harness STATIC ${match_harness_sources})
  target_include_directories(zg_match_harness PUBLIC ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(zg_match_harness PUBLIC zorbs_game)
endif()
