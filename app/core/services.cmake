# Core services beside the application object: the shared conversion
# helpers as a library of their own; the settings, user records, languages
# and style, which join the application core; the files the program loads
# from its folder. Included from app/CMakeLists.txt.
add_library(ostrel_common STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Common.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Common.h
  ${CMAKE_CURRENT_LIST_DIR}/CrashPoint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CrashPoint.h
  ${CMAKE_CURRENT_LIST_DIR}/DurableFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DurableFile.h
  ${CMAKE_CURRENT_LIST_DIR}/LocalTimeReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LocalTimeReader.h
)
target_include_directories(ostrel_common PUBLIC ${CMAKE_CURRENT_LIST_DIR})
# The JPEG-to-NV16 helper decodes with the program's own decoder; durable
# file steps sync through the platform layer.
target_link_libraries(ostrel_common PUBLIC Qt5::Core PRIVATE ostrel_codec ostrel_platform_system)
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
  ${_core}/TServerLanguages.cpp
  ${_core}/UIRecord.cpp ${_core}/UIRecord.h
  ${_core}/UserDataRecord.cpp ${_core}/UserDataRecord.h
)
target_link_libraries(ostrel_core PUBLIC ostrel_common plexo ostrel_velkit)

# The main frame's style sheet, compiled into the core.
target_sources(ostrel_core PRIVATE ${CMAKE_SOURCE_DIR}/res/Qss/MainFrameStyle.qrc)
unset(_core)

# Translations: res/translations/Editor_<suffix>.ts built into
# bin/translations/. Only languages that carry texts are listed: an installed
# translation of bare ids would show users the ids.
find_package(Qt5 5.15 REQUIRED COMPONENTS LinguistTools)
set(OSTREL_TRANSLATIONS ${CMAKE_SOURCE_DIR}/res/translations/Editor_en.ts)
set_source_files_properties(${OSTREL_TRANSLATIONS} PROPERTIES OUTPUT_LOCATION ${CMAKE_BINARY_DIR}/bin/translations)
qt5_add_translation(OSTREL_QM_FILES ${OSTREL_TRANSLATIONS})
add_custom_target(ostrel_translations ALL DEPENDS ${OSTREL_QM_FILES})

# What the program loads from its folder at run time.
add_dependencies(ostrel_core ostrel_translations ostrel_velkit_rcc corvostyle)
