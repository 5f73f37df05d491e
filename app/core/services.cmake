# Core services that stand beside the application object: the shared
# conversion helpers. Included from app/CMakeLists.txt.
add_library(ostrel_common STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Common.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Common.h
)
target_include_directories(ostrel_common PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(ostrel_common PUBLIC Qt5::Core)
ostrel_target_defaults(ostrel_common)
