# Core services beside the application object: the shared conversion
# helpers as a library of their own, and the settings and user records,
# which join the application core. Included from app/CMakeLists.txt.
add_library(ostrel_common STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Common.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Common.h
)
target_include_directories(ostrel_common PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(ostrel_common PUBLIC Qt5::Core)
ostrel_target_defaults(ostrel_common)

set(_core ${CMAKE_CURRENT_LIST_DIR})
target_sources(ostrel_core PRIVATE
  ${_core}/AccessibilitySetting.cpp ${_core}/AccessibilitySetting.h
  ${_core}/AppearanceSetting.cpp ${_core}/AppearanceSetting.h
  ${_core}/AppVersion.cpp ${_core}/AppVersion.h
  ${_core}/BaseRecord.cpp ${_core}/BaseRecord.h
  ${_core}/BaseSetting.cpp ${_core}/BaseSetting.h
  ${_core}/InternationalSetting.cpp ${_core}/InternationalSetting.h
  ${_core}/LocationsSetting.cpp ${_core}/LocationsSetting.h
  ${_core}/OperationRecord.cpp ${_core}/OperationRecord.h
  ${_core}/UIRecord.cpp ${_core}/UIRecord.h
  ${_core}/UserDataRecord.cpp ${_core}/UserDataRecord.h
)
target_link_libraries(ostrel_core PUBLIC ostrel_common plexo)
unset(_core)
