# The product's one version number: PROJECT_VERSION in the top CMakeLists.txt. Every format's
# metadata, the packages and the about screen read it from the generated header or from CMake.
math(EXPR QG_VENDOR_VERSION "${PROJECT_VERSION_MAJOR} * 1000 + ${PROJECT_VERSION_MINOR} * 100 + ${PROJECT_VERSION_PATCH}")
set(QG_VERSION_STRING "${PROJECT_VERSION}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/QgVersion.h.in ${CMAKE_BINARY_DIR}/generated/QgVersion.h @ONLY)
add_library(qg_version INTERFACE)
target_include_directories(qg_version INTERFACE ${CMAKE_BINARY_DIR}/generated)
